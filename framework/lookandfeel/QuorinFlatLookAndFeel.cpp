/*
 * Implements the flat drawing style. The constructor layers the flat colour table over the colours
 * already set. The overrides draw scrollbars, text and drawable buttons, tick boxes, linear and
 * rotary sliders with their text boxes, labels, tabs, the about layout and filled path buttons.
 * Hover, press and release values come from ComponentMouseAnimator, given the resting value as
 * fallback. A frozen FreezableParamView ancestor swaps the accent for frozenAccentColourId.
 * getSliderThumbRadius sizes the slider layout, track and thumbs, drawStateIndicator draws every
 * thumb and the knob's marker, and component properties such as "centered", "bold" and "rotate"
 * adjust several drawings.
 */
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/LabelEditorFactory.h"
#include "framework/lookandfeel/PresetNameTextButton.h"
#include "framework/lookandfeel/QuorinColours.h"
#include "framework/lookandfeel/SliderThumbTracker.h"

namespace quorin
{
namespace
{
using namespace ColourIds;

float hoverValue(const juce::Component& component, float fallback)
{
    // Callers pass as the fallback 1 for an enabled, hovered component and 0 otherwise.
    return ComponentMouseAnimator::getHoverValue(&component, fallback);
}

bool isHorizontal(juce::Slider::SliderStyle style)
{
    using S = juce::Slider;
    // LinearBar counts as horizontal and LinearBarVertical as vertical, so bar sliders take the
    // linear track and layout paths; the rotary styles are in neither set.
    return style == S::LinearHorizontal || style == S::LinearBar || style == S::TwoValueHorizontal ||
           style == S::ThreeValueHorizontal;
}

bool isVertical(juce::Slider::SliderStyle style)
{
    using S = juce::Slider;
    return style == S::LinearVertical || style == S::LinearBarVertical || style == S::TwoValueVertical ||
           style == S::ThreeValueVertical;
}

bool isRotary(juce::Slider::SliderStyle style)
{
    using S = juce::Slider;
    return style == S::Rotary || style == S::RotaryHorizontalDrag || style == S::RotaryVerticalDrag ||
           style == S::RotaryHorizontalVerticalDrag;
}

bool isBar(juce::Slider::SliderStyle style)
{
    // The two bar styles, which get a text box over the whole component and a transparent text-box
    // background.
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

bool isPresetNameButton(const juce::Button& button)
{
    // dynamic_cast also matches classes derived from PresetNameTextButton, so these get the same
    // height-only font and one-line text.
    return dynamic_cast<const PresetNameTextButton*>(&button) != nullptr;
}

bool isInsideTwoValueFader(const juce::Component& component)
{
    // findParentComponentOfClass starts from the parent, so only an enclosing fader counts;
    // sliders inside one get a doubled thumb radius.
    return component.findParentComponentOfClass<TwoValueFaderView>() != nullptr;
}

// The thumb of a slider under the pointer, or -1 when the slider does not track it.
int thumbUnderMouseOf(const juce::Component& component)
{
    if (auto* tracker = dynamic_cast<const SliderThumbTracker*>(&component))
        return tracker->getThumbUnderMouse();
    return -1;
}

juce::Rectangle<int> nonNegative(int x, int y, int w, int h)
{
    // Clamps width and height at 0, so pieces computed from a thumb position past the track's end
    // come out empty instead of negative: p = 10 with the track starting at tx = 12 gives a width
    // of -2, drawn as 0.
    return {x, y, juce::jmax(0, w), juce::jmax(0, h)};
}
} // namespace

//==================================================================================================
juce::Colour QuorinFlatLookAndFeel::alphaSet(juce::Colour colour, float a)
{
    // Sets the alpha outright instead of multiplying it, mapping 0..1 to 0..255: a = 0.5 gives
    // 128, and values outside the range, such as an overshooting animation value, are held at 0 or
    // 255.
    return colour.withAlpha((juce::uint8)juce::jlimit(0, 255, juce::roundToInt(a * 255.0f)));
}

QuorinFlatLookAndFeel::QuorinFlatLookAndFeel()
{
    // Pairs of the flat table replace whatever colours the same ids held before, e.g.
    // accentColourId and TextButton::buttonColourId; ids the table does not name keep their
    // earlier colours.
    QuorinColours::applyTable(*this, QuorinColours::getFlatTable());
}

QuorinFlatLookAndFeel::~QuorinFlatLookAndFeel() = default;

bool QuorinFlatLookAndFeel::isFrozen(const juce::Component& component)
{
    // Only the nearest FreezableParamView ancestor is asked, and only about its first parameter; a
    // control with no such ancestor is never frozen.
    if (auto* widget = component.findParentComponentOfClass<FreezableParamView>())
        return widget->isFirstParamFrozen();
    return false;
}

//==================================================================================================
void QuorinFlatLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                          int height, bool isVertical, int thumbStart, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    // The track background is filled even when there is no thumb to draw.
    g.fillAll(bar.findColour(juce::ScrollBar::backgroundColourId, true));
    if (thumbSize <= 0)
        return;

    // The thumb is inset by a quarter of the bar's thickness on every side, and its corner radius
    // is half the thickness left, which gives round ends: a vertical bar 12 wide gets inset 3, a
    // thumb 6 wide and corner 3.
    const int inset = juce::roundToInt(0.25f * (float)(isVertical ? width : height));
    juce::Rectangle<float> thumb;
    float corner;
    if (isVertical)
    {
        thumb = {(float)(x + inset), (float)(thumbStart + inset), (float)(width - 2 * inset),
                 (float)(thumbSize - 2 * inset)};
        corner = (float)(width - 2 * inset) / 2.0f;
    }
    else
    {
        thumb = {(float)(thumbStart + inset), (float)(y + inset), (float)(thumbSize - 2 * inset),
                 (float)(height - 2 * inset)};
        corner = (float)(height - 2 * inset) / 2.0f;
    }

    auto colour = bar.findColour(juce::ScrollBar::thumbColourId, true);
    if (isMouseOver || isMouseDown)
    {
        const float v = hoverValue(bar, bar.isEnabled() && isMouseOver ? 1.0f : 0.0f);
        colour = colour.withMultipliedAlpha(3.0f * (0.9f + 0.1f * v));
    }
    g.setColour(colour);
    g.fillRoundedRectangle(thumb, corner);
}

void QuorinFlatLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool isOver, bool isDown)
{
    // A GenericComponentAnimator button whose timer still runs keeps being drawn after the pointer
    // leaves, so its hover fade-out can finish; any other button draws a background only while
    // hovered.
    auto* animated = dynamic_cast<GenericComponentAnimator*>(&button);
    const bool animating = animated != nullptr && animated->animator.isTimerRunning();
    if (!button.isMouseOver() && !animating)
        return;

    // A transparent buttonColourId means no background at all. The flat table makes it
    // transparent, so a text button draws a background only when another colour is set on the
    // button itself.
    const auto base = button.findColour(juce::TextButton::buttonColourId);
    if (base.getAlpha() == 0)
        return;

    const auto area = button.getLocalBounds().toFloat();
    // The corner radius is a quarter of the height but at most 3: height 8 gives 2, height 20
    // gives 3.
    const float corner = juce::jmin(0.25f * area.getHeight(), 3.0f);
    // Fill and outline both take the hover value as their alpha, so they fade in together; a
    // pressed button gets a smaller contrast step for both.
    const float v = hoverValue(button, button.isEnabled() && isOver ? 1.0f : 0.0f);

    g.setColour(alphaSet(base.contrasting(isDown ? 0.01f : 0.02f), v));
    g.fillRoundedRectangle(area, corner);
    g.setColour(alphaSet(base.contrasting(isDown ? 0.13f : 0.18f), v));
    drawRoundedOutline(g, area, corner);
}

juce::Font QuorinFlatLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    // Preset-name buttons take 80% of the button height, at least 8, whatever their text; names
    // too long for the button are left to drawButtonText's single line.
    if (isPresetNameButton(button))
        return regularFont.withHeight(juce::jmax(8.0f, 0.8f * (float)buttonHeight));

    // Other buttons measure their text at the full button height. When it is wider than the
    // button, the height shrinks in proportion using integer division: height 20, text 100 wide
    // and button 50 wide give height 10 and a font of max(8, 8) = 8.
    const auto measuring = regularFont.withHeight((float)buttonHeight).withHorizontalScale(1.0f);
    const int textWidth = (int)std::ceil(measuring.getStringWidthFloat(button.getButtonText()));
    // A text wider than the button shrinks the font with it; an empty text leaves the height as it is.
    const int height =
        button.getWidth() >= textWidth ? buttonHeight : (buttonHeight * button.getWidth()) / textWidth;
    return regularFont.withHeight(juce::jmax(8.0f, 0.8f * (float)height));
}

void QuorinFlatLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver,
                                           bool isDown)
{
    juce::Colour colour;
    // Toggled or held buttons take the on colour, and the off colour brightens on hover; a
    // disabled button halves the alpha of either.
    if (button.getToggleState() || isDown)
        colour = button.findColour(juce::TextButton::textColourOnId, true);
    else
    {
        colour = button.findColour(juce::TextButton::textColourOffId, true);
        if (isOver)
            colour = colour.brighter(0.4f);
    }
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.5f);

    g.setColour(colour);
    g.setFont(getTextButtonFont(button, button.getHeight()));
    // A preset name keeps its font and one line: a name too long for it ends in an ellipsis
    // instead of being split mid-word over two lines at half the height.
    const int maximumLines = isPresetNameButton(button) ? 1 : 2;
    // A minimum horizontal scale of 1 stops drawFittedText from squashing the glyphs, so text that
    // does not fit wraps onto the allowed lines or is cut short.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred,
                     maximumLines, 1.0f);
}

void QuorinFlatLookAndFeel::drawDrawableButton(juce::Graphics& g, juce::DrawableButton& button, bool isOver,
                                               bool isDown)
{
    // The background is drawn through the button's own look-and-feel, which need not be this one,
    // with the on colour while the button is pressed or toggled.
    const bool on = isDown || button.getToggleState();
    const auto background = button.findColour(on ? juce::DrawableButton::backgroundOnColourId
                                                 : juce::DrawableButton::backgroundColourId);
    button.getLookAndFeel().drawButtonBackground(g, button, background, isOver, isDown);

    // Only the ImageAboveTextLabel style gets a caption here, drawn along the bottom edge with 2
    // px side margins and 1 px above the edge.
    if (button.getStyle() != juce::DrawableButton::ImageAboveTextLabel)
        return;
    // The caption is a quarter of the button's height, capped at 16: height 40 gives 10 and height
    // 100 gives 16, while a height so small that it rounds to 0 draws no caption.
    const int textHeight = juce::jmin(16, juce::roundToInt(0.25f * (float)button.getHeight()));
    if (textHeight < 1)
        return;

    // The text colour follows the toggle state alone, not the press, unlike the background above.
    auto colour = button.findColour(button.getToggleState() ? juce::DrawableButton::textColourOnId
                                                            : juce::DrawableButton::textColourId);
    if (!button.isEnabled())
        colour = colour.withMultipliedAlpha(0.4f);
    g.setColour(colour);
    g.setFont((float)textHeight);
    g.drawFittedText(button.getButtonText(), 2, button.getHeight() - textHeight - 1, button.getWidth() - 4,
                     textHeight, juce::Justification::centred, 1);
}

void QuorinFlatLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y,
                                        float w, float h, bool ticked, bool, bool isHighlighted, bool isDown)
{
    // The isEnabled argument is not used: drawTickBoxInArea reads the component's own enabled
    // state and takes this look-and-feel as its colour source.
    drawTickBoxInArea(g, component, {x, y, w, h}, *this, isHighlighted, ticked, isDown);
}

void QuorinFlatLookAndFeel::drawTickBoxInArea(juce::Graphics& g, juce::Component& component,
                                              juce::Rectangle<float> area, juce::LookAndFeel& colourSource,
                                              bool isHighlighted, bool isTicked, bool isDown)
{
    const bool enabled = component.isEnabled();
    const float a = enabled ? 1.0f : 0.5f;
    const bool frozen = isFrozen(component);
    // A frozen control draws its frame and mark in frozenAccentColourId, and a disabled one halves
    // the alpha of every layer except the ring.
    const auto frame =
        alphaSet(colourSource.findColour(frozen ? frozenAccentColourId : flatTrackColourId), a);
    // Highlighting fills the well with the track colour instead of the well colour.
    const auto well = isHighlighted ? alphaSet(colourSource.findColour(flatTrackColourId), a)
                                    : alphaSet(colourSource.findColour(flatTickBoxWellColourId), a);
    const auto ring = colourSource.findColour(flatIndicatorColourId);
    auto mark = alphaSet(colourSource.findColour(frozen ? frozenAccentColourId : accentColourId), a);

    // Three nested rounded rectangles are built from one step m, an eighth of the width. A 16 wide
    // box gives m = 2: the frame is inset by 1, the ring by 2 and the well by 4, which leaves an 8
    // by 8 well with corner 4.
    const float m = area.getWidth() / 8.0f;
    const float corner = 2.0f * m;
    g.setColour(frame);
    g.fillRoundedRectangle(area.reduced(m / 2.0f), corner);
    g.setColour(ring);
    g.fillRoundedRectangle(area.reduced(m), corner);
    const auto wellArea = area.reduced(2.0f * m);
    g.setColour(well);
    g.fillRoundedRectangle(wellArea, corner);

    auto* button = dynamic_cast<juce::Button*>(&component);
    float p;
    // Buttons triggered on mouse down animate from the press value and all others from the release
    // value, so the mark follows the edge of the click that toggles them.
    if (button != nullptr && button->getTriggeredOnMouseDown())
        p = ComponentMouseAnimator::getPressValue(&component, enabled && isDown ? 1.0f : 0.0f);
    else
        p = ComponentMouseAnimator::getReleaseValue(&component, enabled && isDown ? 0.0f : 1.0f);

    float scale;
    // The mark's size follows the animation. A ticked mark grows with p. An unticked mark shrinks
    // as 1 - p and is not drawn once p passes 0.8; e.g. p = 0.3 leaves it at 70% of the well.
    if (isTicked)
        scale = p;
    else if (p <= 0.8f)
        scale = 1.0f - p;
    else
        return;

    if (isHighlighted && enabled)
        mark = mark.brighter(0.4f);
    g.setColour(mark);
    g.fillRoundedRectangle(
        wellArea.withSizeKeepingCentre(wellArea.getWidth() * scale, wellArea.getHeight() * scale), corner);
}

void QuorinFlatLookAndFeel::drawStateIndicator(juce::Graphics& g, juce::Rectangle<float> area,
                                               juce::Component& component, int thumbIndex)
{
    // d is half the shorter side: a 20 by 20 area gives d = 10, an outer disc about 16.6 across in
    // the indicator colour and an accent dot 11 across.
    const float d = juce::jmin(area.getWidth(), area.getHeight()) / 2.0f;
    const bool enabled = component.isEnabled();
    const float a = enabled ? 1.0f : 0.5f;

    g.setColour(component.findColour(flatIndicatorColourId));
    g.fillEllipse(area.reduced(0.17f * d));

    auto dot = alphaSet(component.findColour(isFrozen(component) ? frozenAccentColourId : accentColourId), a);
    // The dot brightens only when a SliderThumbTracker reports this very thumb under the pointer.
    // Any other component reports -1, which matches none of the indices 0, 1 and 2 passed in this
    // file, so its dot never brightens.
    if (enabled && component.isMouseOver(true) && thumbUnderMouseOf(component) == thumbIndex)
        dot = dot.brighter(0.4f);
    g.setColour(dot);
    g.fillEllipse(area.reduced(0.45f * d));
}

//==================================================================================================
juce::Font QuorinFlatLookAndFeel::getLabelFont(juce::Label& label)
{
    // Reads three optional properties: fontScale multiplies every height, vertical sizes a
    // slider's text from the label's width, and bold picks the bold font for ordinary labels.
    const auto& properties = label.getProperties();
    const float scale = (float)properties.getWithDefault("fontScale", 1.0);
    const float height = (float)label.getHeight();

    // Labels inside a slider or a TooltipDisplayView keep their own typeface and change only their
    // height. Other labels switch to the regular or bold font at 70% of their height; e.g. height
    // 20 with fontScale 1.5 gives 21.
    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
    {
        const bool vertical = properties.getWithDefault("vertical", false);
        return label.getFont().withHeight(0.7f * (vertical ? (float)label.getWidth() : height) * scale);
    }
    if (label.findParentComponentOfClass<TooltipDisplayView>() != nullptr)
        return label.getFont().withHeight(0.6f * height * scale);

    const bool bold = properties.getWithDefault("bold", false);
    return (bold ? boldFont : regularFont).withHeight(0.7f * height * scale);
}

void QuorinFlatLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));
    const auto bounds = label.getLocalBounds().toFloat();

    // While a label is being edited its editor shows the text, so the label draws only its
    // outline, and only when enabled.
    if (!label.isBeingEdited())
    {
        const float f = label.isEnabled() ? 1.0f : 0.4f;
        const auto font = getLabelFont(label);
        const auto area = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // A table cell (a preset's name or bank) keeps its font on one line: a text too long for
        // it ends in an ellipsis instead of being split over two lines at half the height.
        const bool cell = label.findParentComponentOfClass<juce::TableListBox>() != nullptr;
        // Outside a table the text may take as many lines as the font fits, and at least two: an
        // area 40 high with a 14 high font gives 2, and one 60 high gives 4.
        const int lines = cell ? 1 : juce::jmax(2, (int)((float)area.getHeight() / font.getHeight()));
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(f));
        g.setFont(font);
        g.drawFittedText(label.getText(), area, label.getJustificationType(), lines, 1.0f);
        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(f));
        g.drawRect(bounds, 1.0f);
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
        g.drawRect(bounds, 1.0f);
    }
}

//==================================================================================================
int QuorinFlatLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    // The radius is a tenth of the shorter side for vertical styles and a fifth for all others,
    // doubled inside a TwoValueFaderView and always made odd. A horizontal 200 by 30 slider gives
    // 6, returned as 7, and a size that rounds to 0 still returns 1.
    float f = isVertical(slider.getSliderStyle()) ? 0.1f : 0.2f;
    if (isInsideTwoValueFader(slider))
        f *= 2.0f;
    const int r = juce::roundToInt(juce::jmin((float)slider.getWidth() * f, (float)slider.getHeight() * f));
    return r % 2 == 0 ? r + 1 : r;
}

void QuorinFlatLookAndFeel::drawLinearSliderBackground(juce::Graphics& g, int x, int y, int width, int height,
                                                       float sliderPos, float minSliderPos,
                                                       float maxSliderPos, juce::Slider::SliderStyle style,
                                                       juce::Slider& slider)
{
    using S = juce::Slider;
    // The track thickness t is 22% of the thumb radius, truncated and made odd, and u is half of
    // it: radius 7 gives t = 1, and radius 21 gives 4, which becomes 5.
    int t = (int)(0.22f * (float)getSliderThumbRadius(slider));
    if (t % 2 == 0)
        ++t;
    const float u = (float)t / 2.0f;
    const float a = slider.isEnabled() ? 1.0f : 0.5f;
    const auto trackColour = alphaSet(slider.findColour(flatTrackColourId), a);
    const auto valueColour =
        alphaSet(slider.findColour(isFrozen(slider) ? frozenAccentColourId : accentColourId), a);

    juce::Rectangle<float> trackArea;
    if (isHorizontal(style))
    {
        // The centre line lies at half the height, moved up half a pixel for an even height;
        // drawLinearSliderThumb uses the same formula, so thumb and track share one centre.
        const float cy = (float)y + (float)height / 2.0f - (height % 2 == 0 ? 0.5f : 0.0f);
        // The track reaches u past each end position, half its thickness, so it extends beyond a
        // thumb at either extreme.
        trackArea = {(float)x - u, cy - u, (float)(width + t), (float)t};
    }
    else
    {
        const float cx = (float)x + (float)width / 2.0f - (width % 2 == 0 ? 0.5f : 0.0f);
        trackArea = {cx - u, (float)y - u, (float)t, (float)(height + t)};
    }
    const auto track = trackArea.getSmallestIntegerContainer();
    const int tx = track.getX(), ty = track.getY(), tw = track.getWidth(), th = track.getHeight();
    const int p = juce::roundToInt(sliderPos), p1 = juce::roundToInt(minSliderPos),
              p2 = juce::roundToInt(maxSliderPos);

    auto fill = [&g](juce::Colour colour, juce::Rectangle<int> piece)
    {
        g.setColour(colour);
        g.fillRect(piece);
    };

    const auto& properties = slider.getProperties();
    if (style == S::LinearHorizontal || style == S::LinearBar)
    {
        // "centered" fills between the position of the double-click return value and the thumb, on
        // whichever side the thumb lies. "reversed" fills from the thumb to the right end, and
        // "thumbOnly" shows the bare track; otherwise the value fills from the left end to the
        // thumb.
        if (properties.getWithDefault("centered", false))
        {
            fill(trackColour, track);
            const auto q = (float)slider.valueToProportionOfLength(slider.getDoubleClickReturnValue());
            const int c = tx + (int)((float)tw * q);
            fill(valueColour, c > p ? nonNegative(p, ty, c - p, th) : nonNegative(c, ty, p - c, th));
        }
        else if (properties.getWithDefault("reversed", false))
        {
            fill(trackColour, nonNegative(tx, ty, p - tx, th));
            fill(valueColour, nonNegative(p, ty, tx + tw - p, th));
        }
        else if (properties.getWithDefault("thumbOnly", false))
            fill(trackColour, track);
        else
        {
            fill(trackColour, nonNegative(p, ty, tx + tw - p, th));
            fill(valueColour, nonNegative(tx, ty, p - tx, th));
        }
    }
    else if (style == S::TwoValueHorizontal || style == S::ThreeValueHorizontal)
    {
        // Two- and three-value styles fill only between the min and max thumbs; a three-value
        // slider's middle value does not affect the fill.
        fill(trackColour, nonNegative(tx, ty, p1 - tx, th));
        fill(trackColour, nonNegative(p2, ty, tx + tw - p2, th));
        fill(valueColour, nonNegative(p1, ty, p2 - p1, th));
    }
    else if (style == S::LinearVertical || style == S::LinearBarVertical)
    {
        // Vertical positions grow downwards, so the value fills from the thumb to the bottom; with
        // two values, the max thumb p2 lies above the min thumb p1.
        fill(trackColour, nonNegative(tx, ty, tw, p - ty));
        fill(valueColour, nonNegative(tx, p, tw, ty + th - p));
    }
    else if (style == S::TwoValueVertical || style == S::ThreeValueVertical)
    {
        fill(trackColour, nonNegative(tx, ty, tw, p2 - ty));
        fill(trackColour, nonNegative(tx, p1, tw, ty + th - p1));
        fill(valueColour, nonNegative(tx, p2, tw, p1 - p2));
    }
}

void QuorinFlatLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float minSliderPos, float maxSliderPos,
                                                  juce::Slider::SliderStyle style, juce::Slider& slider)
{
    using S = juce::Slider;
    const float r = (float)getSliderThumbRadius(slider);
    // Hover grows a thumb by up to 10% of its radius.
    const float v = hoverValue(slider, slider.isEnabled() && slider.isMouseOver() ? 1.0f : 0.0f);
    const float cy = (float)y + (float)height / 2.0f - (height % 2 == 0 ? 0.5f : 0.0f);
    const float cx = (float)x + (float)width / 2.0f - (width % 2 == 0 ? 0.5f : 0.0f);
    const bool horizontal = isHorizontal(style);

    auto thumbAt = [&](float position, float radius, int index)
    {
        const auto centre = horizontal ? juce::Point<float>(position, cy) : juce::Point<float>(cx, position);
        drawStateIndicator(g, juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre), slider,
                           index);
    };

    // Only the single- and two-value linear styles get thumbs here; bar and three-value styles
    // draw none.
    if (style == S::LinearHorizontal || style == S::LinearVertical)
        thumbAt(sliderPos, r * (1.0f + 0.1f * v), 0);
    else if (style == S::TwoValueHorizontal || style == S::TwoValueVertical)
    {
        // Thumbs 1 (min) and 2 (max) both grow when the slider reports no thumb under the pointer,
        // as every slider without a SliderThumbTracker does; otherwise only the reported thumb
        // grows.
        const int underMouse = thumbUnderMouseOf(slider);
        for (int index : {1, 2})
        {
            const bool grows = underMouse < 0 || underMouse == index;
            thumbAt(index == 1 ? minSliderPos : maxSliderPos, grows ? r * (1.0f + 0.1f * v) : r, index);
        }
    }
}

void QuorinFlatLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float startAngle, float endAngle,
                                             juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const float a = enabled ? 1.0f : 0.5f;
    const float o = enabled && slider.isMouseOver() ? 1.0f : 0.0f;
    const auto ringColour = alphaSet(slider.findColour(flatTrackColourId), a);
    const auto valueColour =
        alphaSet(slider.findColour(isFrozen(slider) ? frozenAccentColourId : accentColourId), a);

    const float angle = startAngle + sliderPos * (endAngle - startAngle);
    // The hover value adds up to one pixel to the knob's diameter.
    const float d = (float)juce::jmin(width, height) - 1.0f + hoverValue(slider, o);
    // A knob without room has no ring whose proportions could be taken.
    if (d <= 0.0f)
        return;
    // Radius and ring thickness scale with d. A 100 by 100 knob at rest has d = 99, a radius of
    // about 44.6, a thickness of about 2.6 and an inner proportion of about 0.94 for
    // addPieSegment.
    const float radius = 0.45f * d;
    const float ring = 0.026f * d;
    const juce::Point<float> centre((float)x + (float)width / 2.0f, (float)y + (float)height / 2.0f);
    const auto bounds = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);
    const float inner = (radius - ring) / radius;

    juce::Path ringPath;
    // The full arc is drawn in the track colour, then the arc from the start angle to the value in
    // the accent colour.
    ringPath.addPieSegment(bounds, startAngle, endAngle, inner);
    g.setColour(ringColour);
    g.fillPath(ringPath);

    juce::Path valuePath;
    valuePath.addPieSegment(bounds, startAngle, angle, inner);
    g.setColour(valueColour);
    g.fillPath(valuePath);

    // The marker sits at the ring's mid-radius at the value angle and is rotated with it. Angles
    // run clockwise from twelve o'clock, hence sin for x and -cos for y. Its half size s is three
    // ring thicknesses rounded, 8 for the 100 by 100 example.
    const float s = (float)juce::roundToInt(3.0f * ring);
    const float middle = radius - ring / 2.0f;
    // The saved state undoes the transform when the function returns.
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::rotation(angle).translated(
        centre + juce::Point<float>(middle * std::sin(angle), -middle * std::cos(angle))));
    drawStateIndicator(g, {-s, -s, 2.0f * s, 2.0f * s}, slider, 0);
}

juce::Label* QuorinFlatLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // JUCE's Slider takes ownership of the label returned here.
    auto* label = new SliderLabelComp();
    // Only the monospaced typeface lasts: when drawing, getLabelFont keeps a slider label's
    // typeface but replaces its height.
    label->setFont(monoFont.withHeight((float)slider.getHeight()));
    label->setJustificationType(isHorizontal(slider.getSliderStyle()) ? juce::Justification::centredRight
                                                                      : juce::Justification::centred);
    label->setKeyboardType(juce::TextInputTarget::decimalKeyboard);
    label->setBorderSize(juce::BorderSize<int>(0));

    const auto text = slider.findColour(juce::Slider::textBoxTextColourId);
    // Bar sliders get a transparent background so the bar shows behind the value; while editing,
    // every style uses the text-box background.
    const auto background = isBar(slider.getSliderStyle())
                                ? juce::Colours::transparentBlack
                                : slider.findColour(juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour(juce::Slider::textBoxOutlineColourId);
    label->setColour(juce::Label::textColourId, text);
    label->setColour(juce::Label::backgroundColourId, background);
    label->setColour(juce::Label::outlineColourId, outline);
    label->setColour(juce::TextEditor::textColourId, text);
    label->setColour(juce::Label::backgroundWhenEditingColourId,
                     slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::TextEditor::outlineColourId, outline);
    label->setColour(juce::TextEditor::highlightColourId,
                     slider.findColour(juce::Slider::textBoxHighlightColourId));
    return label;
}

juce::Slider::SliderLayout QuorinFlatLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    using S = juce::Slider;
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto style = slider.getSliderStyle();
    const auto position = slider.getTextBoxPosition();
    S::SliderLayout layout;

    // For rotary styles the knob takes the whole component, and the text box sits centred over it
    // at 80% of the width and 25% of the height: 100 by 80 gives an 80 by 20 box at (10, 30).
    if (isRotary(style))
    {
        layout.sliderBounds = {0, 0, w, h};
        if (position != S::NoTextBox)
        {
            const int tw = juce::roundToInt(0.8f * (float)w), th = juce::roundToInt(0.25f * (float)h);
            layout.textBoxBounds = {(w - tw) / 2, (h - th) / 2, tw, th};
        }
        return layout;
    }

    const bool horizontal = isHorizontal(style);
    // Horizontal text boxes take 35% of the width and half the height; vertical ones take the
    // whole width and 15% of the height.
    const int tw = juce::roundToInt((float)w * (horizontal ? 0.35f : 1.0f));
    const int th = juce::roundToInt((float)h * (horizontal ? 0.5f : 0.15f));

    // Bars put the text box over the whole component and inset the bar by one pixel.
    if (isBar(style))
    {
        if (position != S::NoTextBox)
            layout.textBoxBounds = {0, 0, w, h};
        layout.sliderBounds = {1, 1, w - 2, h - 2};
        return layout;
    }

    juce::Rectangle<int> bounds(0, 0, w, h);
    // Left, right and above all take a strip off the top, so the text sits over the track rather
    // than beside it. Below takes the strip off the bottom. A two- or three-value horizontal
    // slider with no text box still gives up the bottom strip.
    const int cut = juce::jmin(h, th);
    switch (position)
    {
        case S::TextBoxLeft:
            layout.textBoxBounds = {0, 0, tw, th};
            bounds.removeFromTop(cut);
            break;
        case S::TextBoxRight:
            layout.textBoxBounds = {w - tw, 0, tw, th};
            bounds.removeFromTop(cut);
            break;
        case S::TextBoxAbove:
            layout.textBoxBounds = {(w - tw) / 2, 0, tw, th};
            bounds.removeFromTop(cut);
            break;
        case S::TextBoxBelow:
            layout.textBoxBounds = {(w - tw) / 2, h - th, tw, th};
            bounds.removeFromBottom(cut);
            break;
        case S::NoTextBox:
            if (style == S::TwoValueHorizontal || style == S::ThreeValueHorizontal)
                bounds.removeFromBottom(cut);
            break;
    }

    // The track shrinks by the thumb radius at both ends of its axis, so a thumb at either extreme
    // stays inside. A horizontal 200 by 40 slider with TextBoxLeft gives a 70 by 20 text box,
    // radius 9 and slider bounds (9, 20, 182, 20).
    const int r = getSliderThumbRadius(slider);
    if (horizontal)
        bounds = nonNegative(bounds.getX() + r, bounds.getY(), bounds.getWidth() - 2 * r, bounds.getHeight());
    else if (isVertical(style))
        bounds = nonNegative(bounds.getX(), bounds.getY() + r, bounds.getWidth(), bounds.getHeight() - 2 * r);
    layout.sliderBounds = bounds;
    return layout;
}

//==================================================================================================
QuorinFlatLookAndFeel::SliderLabelComp::SliderLabelComp() : juce::Label({}, {}) {}

juce::Slider* QuorinFlatLookAndFeel::SliderLabelComp::findRotaryParent() const
{
    // Only a rotary slider ancestor counts; below a slider of any other style, the handlers that
    // follow forward nothing.
    auto* slider = findParentComponentOfClass<juce::Slider>();
    return slider != nullptr && isRotary(slider->getSliderStyle()) ? slider : nullptr;
}

void QuorinFlatLookAndFeel::SliderLabelComp::mouseDown(const juce::MouseEvent& event)
{
    // Forwarding with coordinates converted to the slider's space lets a press, drag or wheel over
    // a knob's centred text box turn the knob.
    if (auto* slider = findRotaryParent())
        slider->mouseDown(event.getEventRelativeTo(slider));
}

void QuorinFlatLookAndFeel::SliderLabelComp::mouseDrag(const juce::MouseEvent& event)
{
    if (auto* slider = findRotaryParent())
        slider->mouseDrag(event.getEventRelativeTo(slider));
}

void QuorinFlatLookAndFeel::SliderLabelComp::mouseUp(const juce::MouseEvent& event)
{
    // The label's own mouseUp runs first, so its click handling happens before the slider sees the
    // release.
    juce::Label::mouseUp(event);
    if (auto* slider = findRotaryParent())
        slider->mouseUp(event.getEventRelativeTo(slider));
}

void QuorinFlatLookAndFeel::SliderLabelComp::mouseWheelMove(const juce::MouseEvent& event,
                                                            const juce::MouseWheelDetails& wheel)
{
    if (auto* slider = findRotaryParent())
        slider->mouseWheelMove(event.getEventRelativeTo(slider), wheel);
}

juce::TextEditor* QuorinFlatLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* editor = LabelEditorFactory::createFor(*this);
    editor->setBorder(juce::BorderSize<int>(0));
    editor->setJustification(getJustificationType());
    const float fontHeight = getLookAndFeel().getLabelFont(*this).getHeight();
    // The vertical indent centres one line of the painted font height: a 20 high label with a 14
    // high font gets 3. The font comes from the label's look-and-feel, so the edited text matches
    // the drawn text.
    editor->setIndents(4, juce::roundToInt(((float)getHeight() - fontHeight) / 2.0f));
    return editor;
}

//==================================================================================================
void QuorinFlatLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w,
                                                         int h)
{
    const float lw = getLineWidth();
    const float fw = (float)w, fh = (float)h;
    g.setColour(bar.findColour(juce::TabbedButtonBar::tabOutlineColourId));
    // Draws one line along the edge of the bar that faces the content: the bottom edge for tabs at
    // the top, the right edge for tabs at the left, and so on.
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:
            g.fillRect(0.0f, fh - lw, fw, lw);
            break;
        case juce::TabbedButtonBar::TabsAtBottom:
            g.fillRect(0.0f, 0.0f, fw, lw);
            break;
        case juce::TabbedButtonBar::TabsAtLeft:
            g.fillRect(fw - lw, 0.0f, lw, fh);
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            g.fillRect(0.0f, 0.0f, lw, fh);
            break;
    }
}

void QuorinFlatLookAndFeel::drawTabOutline(juce::Graphics& g, juce::TabBarButton& button, bool withLeftSide)
{
    using Bar = juce::TabbedButtonBar;
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const float lw = getLineWidth();
    auto area = button.getActiveArea().toFloat();
    g.setColour(button.findColour(Bar::tabOutlineColourId));
    // Each tab outlines every side except the one facing the content. Each strip is capped at what
    // is left of the area, so a tab thinner than the line width gets no negative strip.
    if (orientation != Bar::TabsAtBottom)
        g.fillRect(area.removeFromTop(juce::jmin(lw, area.getHeight())));
    if (orientation != Bar::TabsAtTop)
        g.fillRect(area.removeFromBottom(juce::jmin(lw, area.getHeight())));
    if (withLeftSide && orientation != Bar::TabsAtRight)
        g.fillRect(area.removeFromLeft(juce::jmin(lw, area.getWidth())));
    if (orientation != Bar::TabsAtLeft)
        g.fillRect(area.removeFromRight(juce::jmin(lw, area.getWidth())));
}

juce::Colour QuorinFlatLookAndFeel::findTabTextColour(juce::TabBarButton& button, juce::Colour fallback)
{
    using Bar = juce::TabbedButtonBar;
    // Lookup order: a colour set on the bar, then one set on this look-and-feel, then the caller's
    // fallback. The base table sets both tab text ids, so where that table was applied the
    // fallback is reached only if they were removed.
    const int id = button.isFrontTab() ? Bar::frontTextColourId : Bar::tabTextColourId;
    auto& bar = button.getTabbedButtonBar();
    if (bar.isColourSpecified(id))
        return bar.findColour(id);
    if (isColourSpecified(id))
        return findColour(id);
    return fallback;
}

void QuorinFlatLookAndFeel::drawTabButtonText(juce::TabBarButton& button, juce::Graphics& g,
                                              juce::Colour colour)
{
    using Bar = juce::TabbedButtonBar;
    const auto area = button.getTextArea().toFloat();
    float length = area.getWidth(), depth = area.getHeight();
    // For side tabs the text runs along the tab's height, so length and depth swap before the font
    // is sized from the depth.
    if (button.getTabbedButtonBar().isVertical())
        std::swap(length, depth);

    auto font = getTabButtonFont(button, depth);
    font.setUnderline(button.hasKeyboardFocus(false));

    juce::AffineTransform transform;
    // Left tabs turn a quarter anticlockwise about the area's bottom-left corner, so their text
    // reads upwards; right tabs turn clockwise about the top-right corner.
    switch (button.getTabbedButtonBar().getOrientation())
    {
        case Bar::TabsAtLeft:
            transform = transform.rotated(-juce::MathConstants<float>::halfPi)
                            .translated(area.getX(), area.getBottom());
            break;
        case Bar::TabsAtRight:
            transform = transform.rotated(juce::MathConstants<float>::halfPi)
                            .translated(area.getRight(), area.getY());
            break;
        case Bar::TabsAtTop:
        case Bar::TabsAtBottom:
            transform = transform.translated(area.getX(), area.getY());
            break;
    }

    juce::Graphics::ScopedSaveState state(g);
    g.setColour(colour);
    g.setFont(font);
    g.addTransform(transform);
    // Allows one line per 12 pixels of depth and at least one: a depth of 30 allows 2.
    g.drawFittedText(button.getButtonText().trim(), 0, 0, (int)length, (int)depth,
                     juce::Justification::centred, juce::jmax(1, (int)depth / 12));
}

void QuorinFlatLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isOver,
                                          bool isDown)
{
    const auto area = button.getActiveArea();
    auto background = button.getTabBackgroundColour();
    float v = 0.0f;
    // Only background tabs react to hover, brightening by up to 20%; the front tab keeps v at 0,
    // so its text is not darkened either.
    if (!button.isFrontTab())
    {
        v = hoverValue(button, button.isEnabled() && isOver ? 1.0f : 0.0f);
        background = background.brighter(0.2f * v);
    }
    g.setColour(background);
    g.fillRect(area);

    drawTabOutline(g, button, true);

    // Text alpha is 0.3 when disabled, full while hovered or pressed, and 0.8 otherwise.
    const float f = !button.isEnabled() ? 0.3f : (isOver || isDown ? 1.0f : 0.8f);
    const auto colour = findTabTextColour(button, background.contrasting().withMultipliedAlpha(f));
    drawTabButtonText(button, g, colour.darker(0.5f * v).withMultipliedAlpha(f));
}

//==================================================================================================
void QuorinFlatLookAndFeel::layoutAboutComponent(juce::Component& about, juce::Label& first,
                                                 juce::Component& second, juce::Component&, juce::Component&,
                                                 juce::Component&, juce::Label& last)
{
    // The three unnamed middle components are not positioned here.
    const int w = about.getWidth(), h = about.getHeight();
    // Margins are 2.86% of the width and 8% of the height. A band along the bottom holds the last
    // and second components, and the first fills the rest. For 700 by 400 the inner area is (20,
    // 32, 660, 336) and the band is 96 high. First gets (20, 32, 660, 240) with font 32, last (20,
    // 348, 660, 20) with font 18, and second (20, 272, 660, 40).
    const int mx = juce::roundToInt(0.0286f * (float)w), my = juce::roundToInt(0.08f * (float)h);
    auto inner = nonNegative(mx, my, w - 2 * mx, h - 2 * my);

    const int band = juce::jmin(inner.getHeight(), juce::roundToInt(0.24f * (float)h));
    auto bandArea = inner.removeFromBottom(band);
    first.setBounds(inner);
    first.setFont(juce::Font((float)(band / 3)));

    const int l = juce::jmin(band, juce::roundToInt(0.05f * (float)h));
    last.setBounds(bandArea.removeFromBottom(l));
    last.setFont(juce::Font((float)juce::roundToInt(0.9f * (float)l)));

    second.setBounds(bandArea.withHeight(juce::jmin(band - l, juce::roundToInt(0.1f * (float)h))));
}

void QuorinFlatLookAndFeel::drawFilledPathButton(juce::Graphics& g, juce::Button& button,
                                                 FilledPathButtonPaths paths, bool isOver, bool isDown,
                                                 juce::BorderSize<int> insets)
{
    const int w = button.getWidth(), h = button.getHeight();
    const bool enabled = button.isEnabled();
    const bool over = isOver && enabled;
    // The margin is 10% of each side capped at 3 pixels, followed by the caller's insets; at rest
    // the area is 90% of that and grows to full size with the hover value.
    const int mx = juce::jmin(3, juce::roundToInt(0.1f * (float)w));
    const int my = juce::jmin(3, juce::roundToInt(0.1f * (float)h));
    auto area = juce::Rectangle<float>((float)(mx + insets.getLeft()), (float)(my + insets.getTop()),
                                       (float)(juce::jmax(0, w - 2 * mx) - insets.getLeftAndRight()),
                                       (float)(juce::jmax(0, h - 2 * my) - insets.getTopAndBottom()));

    const float v = hoverValue(button, over ? 1.0f : 0.0f);
    if (v != 1.0f)
        area = area.withSizeKeepingCentre(area.getWidth() * (0.9f + 0.1f * v),
                                          area.getHeight() * (0.9f + 0.1f * v));

    // Scaling into an empty area would leave the path at its own, unscaled size.
    if (area.isEmpty())
        return;

    // Buttons triggered on mouse down look on from their toggle state alone; others also look on
    // while held down.
    const bool on =
        button.getTriggeredOnMouseDown() ? button.getToggleState() : (button.getToggleState() || isDown);

    juce::Colour colour;
    // Off colours blend from the off to the over colour by v while v lies within 0..1; outside
    // that range one of the two is picked outright.
    if (on)
        colour = button.findColour(isFrozen(button) ? frozenAccentColourId : filledPathButtonOnColourId);
    else if (v >= 0.0f && v <= 1.0f)
        colour = button.findColour(filledPathButtonOffColourId)
                     .interpolatedWith(button.findColour(filledPathButtonOverColourId), v);
    else
        colour = button.findColour(over ? filledPathButtonOverColourId : filledPathButtonOffColourId);
    if (!enabled)
        colour = colour.withMultipliedAlpha(0.5f);

    // The path swaps to overPath as soon as the pointer enters, while the colour and size follow
    // the animated value.
    const auto& path = on ? paths.downPath : (over ? paths.overPath : paths.normalPath);
    auto transform = path.getTransformToScaleToFit(area, true);

    // "rotate" is given in turns: 0.5 with a full animation value gives half a turn about the
    // area's centre. "animateOnMouseDown" takes the press value instead of the hover value.
    const double turns = button.getProperties().getWithDefault("rotate", 0.0);
    if (turns != 0.0)
    {
        const bool onPress = button.getProperties().getWithDefault("animateOnMouseDown", false);
        const float amount = onPress ? ComponentMouseAnimator::getPressValue(&button, 1.0f)
                                     : ComponentMouseAnimator::getHoverValue(&button, 1.0f);
        transform = transform.rotated(amount * (float)turns * juce::MathConstants<float>::twoPi,
                                      area.getCentreX(), area.getCentreY());
    }

    g.setColour(colour);
    g.fillPath(path, transform);
    // A button that is on also gets a thin 0.5 outline stroked over its fill.
    if (on)
        g.strokePath(path,
                     juce::PathStrokeType(0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                     transform);
}

void QuorinFlatLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& editor)
{
    LabelEditorFactory::drawOutlineOnlyWhenSigned(g, width, height, editor);
}
} // namespace quorin
