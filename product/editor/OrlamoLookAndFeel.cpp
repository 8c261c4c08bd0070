/*
 * Draws the delay's knobs, labels and corner resizer, sizes its menu and bubble fonts, and holds
 * the light and dark colour table that every theme switch writes. applyThemeColours copies the
 * table into any look-and-feel, and isDark later reads the theme back from a single tooltip
 * colour, so that entry must differ between the two themes. drawRotarySlider takes its layout from
 * getKnobGeometry and its colours from the table, so it draws as intended only after the table has
 * been written, which the constructor does with the light theme.
 */
#include "product/editor/OrlamoLookAndFeel.h"

#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/lookandfeel/QuorinColours.h"

#include <cmath>

namespace
{
using namespace quorin::ColourIds;
using L = OrlamoLookAndFeel;

// One row of the theme table: a colour id with its light and dark values; setInDark false leaves
// the dark theme's value for that id untouched.
struct ThemeColour
{
    int id;
    juce::uint32 light;
    juce::uint32 dark;
    bool setInDark = true;
};

// The accents are shared by every entry that marks a value, a selection or an active state, so
// each theme's accent is changed in one place.
constexpr juce::uint32 lightAccent = 0xffb07200;
constexpr juce::uint32 darkAccent = 0xffa56b2a;
constexpr juce::uint32 lightGrey = 0xffd3d3d3;

// Written in this order, so that a theme always leaves the same table behind.
const ThemeColour themeTable[] = {
    {frozenAccentColourId, 0xff337cae, 0xff337cae},
    {L::backgroundAreaColourId, 0xffa2a2a2, 0xff161616},
    {L::backgroundStripColourId, 0xff333333, 0xff999999},
    {L::titleTextColourId, 0xffa4a4a4, 0xff121212},
    {juce::Slider::thumbColourId, 0xff353535, 0xff141414},
    {flatTrackColourId, 0xffa8a8a8, 0xff919191},
    {juce::Slider::textBoxHighlightColourId, lightAccent, darkAccent},
    {juce::Slider::rotarySliderFillColourId, lightAccent, darkAccent},
    {juce::Slider::textBoxTextColourId, 0xff222222, 0xffafafaf},
    {juce::TextButton::buttonColourId, 0x00000000, 0x00000000},
    {juce::TextButton::buttonOnColourId, 0x00000000, 0x00000000},
    {juce::TextButton::textColourOffId, 0xff222222, 0xffafafaf},
    {juce::TextButton::textColourOnId, lightAccent, darkAccent},
    {dropDownListButtonColourId, 0x00000000, 0x00000000},
    {dropDownListTextColourId, 0xff222222, 0xffafafaf},
    {L::lfoMarkColourId, 0xff626262, 0xff646464},
    {L::toggleBackgroundColourId, 0xff393939, 0xff222222},
    {L::controlAccentColourId, lightAccent, darkAccent},
    {L::controlTextColourId, lightGrey, 0xffafafaf},
    {L::toggleOverTextColourId, lightGrey, lightGrey},
    {L::separatorColourId, 0xff909090, 0xff303030},
    {L::sectionLineColourId, 0xff4a4a4a, 0xff8a8a8a},
    // Dark knobs are told from the panel by their outline and ring (3:1 at least on 0xff161616).
    {L::knobOutlineTopColourId, 0xff444444, 0xff8a8a8a},
    {L::wireColourId, 0xffaaaaaa, 0xff202020},
    {L::knobOutlineBottomColourId, 0xff404040, 0xff6a6a6a},
    {juce::Label::textColourId, 0xff222222, 0xffa8a8a8},
    {juce::Label::backgroundColourId, 0x00000000, 0x00000000},
    // The dark theme keeps whatever the light one (or the constructor) left here.
    {juce::Label::backgroundWhenEditingColourId, 0xff808080, 0xff808080, false},
    {juce::PopupMenu::backgroundColourId, 0xffa2a2a2, 0xff1a1a1a},
    {juce::PopupMenu::textColourId, 0xffaeaeae, 0xffaeaeae},
    {juce::PopupMenu::highlightedBackgroundColourId, 0xff262626, 0xff1a1a1a},
    {juce::PopupMenu::highlightedTextColourId, lightAccent, darkAccent},
    {juce::PopupMenu::headerTextColourId, 0xff262626, 0xff1a1a1a},
    {drawableMenuItemBackgroundColourId, 0xff232323, 0xff161616},
    {drawableMenuItemHighlightColourId, 0xff3c3c3c, 0xff555555},
    {juce::TooltipWindow::textColourId, 0xff000000, lightGrey},
    {juce::TooltipWindow::outlineColourId, 0xff484848, 0xff808080},
    {juce::TooltipWindow::backgroundColourId, 0xffbfbfbf, 0xff555555},
    {juce::BubbleComponent::backgroundColourId, 0xffbfbfbf, 0xff191919},
    {juce::BubbleComponent::outlineColourId, 0xff484848, 0xff808080},
    {filledPathButtonDownBackgroundColourId, 0x00000000, 0x00000000},
    {filledPathButtonBackgroundColourId, 0x00000000, 0x00000000},
    {filledPathButtonOverBackgroundColourId, 0x00000000, 0x00000000},
    {filledPathButtonOnColourId, lightAccent, darkAccent},
    {filledPathButtonOffColourId, 0xff222222, 0xffafafaf},
    {filledPathButtonOverColourId, 0xff555555, lightGrey},
    {widgetLearnActiveColourId, lightAccent, darkAccent},
    {widgetLearnColourId, 0xff4169dd, lightGrey},
    {headerIconDownColourId, lightAccent, darkAccent},
};

// Scales the colour's alpha by factor, rounding and clamping at 255; an opaque colour at 0.4 gets
// alpha 102, and a factor above 1 can never wrap past opaque.
juce::Colour withAlphaTimes(juce::Colour colour, float factor)
{
    return colour.withAlpha(
        (juce::uint8)juce::jmin(255, juce::roundToInt((float)colour.getAlpha() * factor)));
}
} // namespace

//==================================================================================================
OrlamoLookAndFeel::KnobGeometry OrlamoLookAndFeel::getKnobGeometry(int width, int height)
{
    // Worked for 60 x 60: side 60, thickness ceil(2.4) = 3, gap ceil(4.8) = 5, so the ring sits at
    // (4.5, 4.5) with side 51 and the knob body at (8, 8) with side 44.
    KnobGeometry k;
    k.side = (float)juce::jmin(width, height);
    // Thickness grows with the height at one pixel per 25, is held to 1..4 and is rounded up to
    // whole pixels.
    k.thickness = std::ceil(juce::jlimit(1.0f, 4.0f, (float)height / 25.0f));
    const float gap = std::ceil(0.08f * k.side);
    // Both sides are clamped at zero, so a very small slider yields empty rectangles instead of
    // negative ones.
    const float ringSide = juce::jmax(0.0f, k.side - 3.0f * k.thickness);
    const float knobSide = juce::jmax(0.0f, k.side - 2.0f * (k.thickness + gap));
    k.ring = {1.5f * k.thickness, 1.5f * k.thickness, ringSide, ringSide};
    k.knob = {k.thickness + gap, k.thickness + gap, knobSide, knobSide};
    return k;
}

OrlamoLookAndFeel::OrlamoLookAndFeel()
{
    // Starts every instance on the light table, so every id in it has a colour before anything
    // paints; a dark editor writes the dark table afterwards.
    setThemeColours(true);
}

void OrlamoLookAndFeel::applyThemeColours(juce::LookAndFeel& target, bool light)
{
    // Entries are written in table order; in the dark theme the entries with setInDark false are
    // skipped, so they keep whatever an earlier light pass or the constructor left.
    for (const auto& entry : themeTable)
        if (light || entry.setInDark)
            target.setColour(entry.id, juce::Colour(light ? entry.light : entry.dark));
}

bool OrlamoLookAndFeel::isDark(const juce::LookAndFeel& lookAndFeel)
{
    // Relies on the table giving TooltipWindow::textColourId lightGrey only in the dark theme; a
    // look-and-feel whose table was never written, or that was given another tooltip colour, reads
    // as light.
    return quorin::QuorinColours::findTableColour(lookAndFeel, juce::TooltipWindow::textColourId) ==
           juce::Colour(lightGrey);
}

//==================================================================================================
juce::Font OrlamoLookAndFeel::getPopupMenuFont()
{
    // The height follows the editor, a fiftieth of its height but never under 11; a 700-pixel-high
    // editor gives 14.
    return monoFont.withHeight(juce::jmax(11.0f, (float)editorHeight / 50.0f));
}

juce::Font OrlamoLookAndFeel::getPopupBubbleFont(juce::Component&, juce::Component& owner)
{
    // The bubble floats on the desktop, so the editor is found above the control it belongs to.
    return monoFont.withHeight(getEditorRelativeSize(owner, 1.0f / 60.0f, 11.0f, 20.0f));
}

void OrlamoLookAndFeel::drawCornerResizer(juce::Graphics& g, int width, int height, bool isMouseOver,
                                          bool isMouseDragging)
{
    // Derived from the header background, so the resizer follows the header's colour; hovering or
    // dragging brightens it further.
    const auto base = getTableColour(headerBackgroundColourId).contrasting(0.1f);
    g.setColour(base.brighter(isMouseOver || isMouseDragging ? 0.3f : 0.2f));
    juce::Path triangle;
    // Fills the lower-right half of the resizer's square, from the top-right corner down to the
    // bottom-left.
    triangle.addTriangle((float)width, 0.0f, (float)width, (float)height, 0.0f, (float)height);
    g.fillPath(triangle);
}

void OrlamoLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    const auto bounds = label.getLocalBounds().toFloat();

    // While the text editor is open, only the outline is drawn, and only for an enabled label.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour(label.findColour(juce::Label::outlineColourId));
            g.drawRect(bounds, 1.0f);
        }
        return;
    }

    // Disabled labels draw their text and outline at 40% of their alpha.
    const float alpha = label.isEnabled() ? 1.0f : 0.4f;
    // Labels inside a tooltip display get a font of 60% of their height instead of 70%; the
    // fontScale property multiplies either.
    const bool inTooltipArea = label.findParentComponentOfClass<quorin::TooltipDisplayComponent>() != nullptr;
    const float scale = (float)label.getProperties().getWithDefault("fontScale", 1.0);
    const auto& face = label.getFont().isBold() ? boldFont : regularFont;
    const auto font = face.withHeight((inTooltipArea ? 0.6f : 0.7f) * (float)label.getHeight() * scale);

    // Labels with the title property take the title colour, looked up through their parents,
    // instead of their own text colour.
    const bool title = label.getProperties().getWithDefault("title", false);
    const auto text =
        title ? label.findColour(titleTextColourId, true) : label.findColour(juce::Label::textColourId);
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    // At least two lines are allowed, or as many whole font heights as fit in the area, so a long
    // text can wrap before drawFittedText squeezes it.
    const int lines = juce::jmax(2, (int)((float)area.getHeight() / font.getHeight()));

    g.setColour(withAlphaTimes(text, alpha));
    g.setFont(font);
    g.drawFittedText(label.getText(), area, label.getJustificationType(), lines);

    g.setColour(withAlphaTimes(label.findColour(juce::Label::outlineColourId), alpha));
    g.drawRect(bounds, 1.0f);
}

//==================================================================================================
void OrlamoLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float startAngle, float endAngle,
                                         juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const bool hover = slider.isMouseOverOrDragging() && enabled;
    const float alpha = enabled ? 1.0f : 0.5f;
    // The theme is read from the table on each paint, so a theme switch shows on the next repaint
    // without any stored flag.
    const bool dark = isDark();

    const auto k = getKnobGeometry(width, height);
    const float m = k.side, t = k.thickness, r = 0.5f * m;
    const float cx = (float)x + r, cy = (float)y + r;

    // sliderPos is a 0..1 proportion, so the value angle is interpolated between the end angles;
    // the double-click return value goes through the same mapping to place the return dot and a
    // centred arc's start.
    const float valueAngle = startAngle + sliderPos * (endAngle - startAngle);
    const auto returnProportion = (float)slider.valueToProportionOfLength(slider.getDoubleClickReturnValue());
    const float returnAngle = startAngle + returnProportion * (endAngle - startAngle);

    const auto accent = withAlphaTimes(getTableColour(juce::Slider::textBoxHighlightColourId), alpha);
    // When isFrozen reports the slider as frozen, the value arc is drawn in the frozen accent
    // instead of the theme accent.
    const auto valueColour = isFrozen(slider) ? getTableColour(frozenAccentColourId) : accent;
    const auto base = juce::Colour(dark ? 0xff111111 : 0xff555555);
    const auto trackColour = slider.findColour(flatTrackColourId);

    // The return dot shows only while the mouse is over an enabled slider that has a double-click
    // return value; it is a dot of the ring's thickness at the return angle.
    if (slider.isDoubleClickReturnEnabled() && hover)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::rotation(returnAngle, cx, cy));
        g.setColour(dark ? trackColour : base.darker(1.0f));
        // On a square slider the dot's top touches the slider's top edge before the rotation is
        // applied.
        const float distance = 0.5f * ((float)height - t);
        g.fillEllipse(cx - 0.5f * t, cy - distance - 0.5f * t, t, t);
    }

    juce::Path ring;
    // A pie segment with inner proportion 0.8 gives a ring whose hole is 80% of its size, spanning
    // the slider's full travel.
    ring.addPieSegment(k.ring, startAngle, endAngle, 0.8f);
    // The dark theme's ring takes the outline's lower shade: a ring as dark as the body left the
    // knob invisible on the panel. The light theme's is a dark groove: its grey ring and the accent
    // on it hardly stood out from the light panel (1.2:1 and 1.6:1); the groove stands out from the
    // panel and the accent from the groove, both by 3:1 at least.
    const auto ringColour =
        withAlphaTimes(dark ? getTableColour(knobOutlineBottomColourId) : base.darker(1.0f), alpha);
    g.setColour(ringColour);
    g.fillPath(ring);
    if (dark)
    {
        g.setColour(ringColour.brighter(hover ? 0.08f : 0.02f));
        g.strokePath(ring, juce::PathStrokeType(0.5f));
    }

    const auto& properties = slider.getProperties();
    // The arc starts at the return value for centred sliders, at the end angle for reversed ones
    // and otherwise at the start angle; centred wins when both properties are set.
    const float arcStart = properties.getWithDefault("centered", false)  ? returnAngle
                           : properties.getWithDefault("reverse", false) ? endAngle
                                                                         : startAngle;
    juce::Path arc;
    arc.addPieSegment(k.ring, arcStart, valueAngle, 0.8f);
    g.setColour(hover ? valueColour.brighter(0.1f) : valueColour);
    g.fillPath(arc);
    if (!dark)
    {
        // The groove's edge runs round the accent too, so the accent never meets the light panel.
        g.setColour(ringColour);
        g.strokePath(ring, juce::PathStrokeType(1.0f));
    }

    const auto thumb = getTableColour(juce::Slider::thumbColourId);
    auto lowerThumb = thumb;
    // The gradient's lower stop is lightened slightly when disabled and brightened by 7% (capped
    // at 1) on hover; otherwise both stops share the thumb colour apart from the small
    // brighter(0.03) on the lower one.
    if (!enabled)
        lowerThumb = thumb.interpolatedWith(juce::Colours::white, dark ? 0.01f : 0.05f);
    else if (hover)
        lowerThumb = thumb.withBrightness(juce::jmin(1.0f, 1.07f * thumb.getBrightness()));
    g.setGradientFill(
        juce::ColourGradient(thumb, 0.0f, 0.0f, lowerThumb.brighter(0.03f), 0.0f, (float)height, false));
    g.fillEllipse(k.knob);

    // The outline runs from the lower shade at the bottom of the square to the upper shade at its
    // top.
    g.setGradientFill(
        juce::ColourGradient(withAlphaTimes(getTableColour(knobOutlineBottomColourId), alpha), r, m,
                             withAlphaTimes(getTableColour(knobOutlineTopColourId), alpha), r, 0.0f, false));
    // Dark knobs get a thicker outline set further in than light ones.
    const float inset = dark ? 1.0f : 0.25f;
    g.drawEllipse(k.knob.reduced(inset), dark ? 1.0f : 0.5f);

    auto pointer = withAlphaTimes(trackColour, alpha);
    if (hover)
        pointer = pointer.brighter(0.5f);
    // The rotation is applied about the origin and then translated to the centre, so the pointer
    // below is given relative to the knob's centre and points up at zero angle; the transform
    // stays on the context, so the pointer must be drawn last.
    g.addTransform(juce::AffineTransform::rotation(valueAngle).translated(cx, cy));
    g.setColour(pointer);
    // The pointer is a thirtieth of the side wide, centred on the axis, an eighth of the side
    // long, and its far end lies 0.38 of the side minus one thickness from the centre.
    g.fillRoundedRectangle(-m / 60.0f, t - 0.38f * m, m / 30.0f, 0.125f * m, 1.0f);
}
