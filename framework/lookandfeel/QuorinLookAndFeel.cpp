/*
 * Supplies the framework's drawing style: at construction it loads the colour table, the header
 * defaults and the folder icons, and it binds the embedded fonts. getTypefaceForFont then maps
 * every font family JUCE asks for onto an embedded face, a wrapped system face or a sans fallback.
 * The line helpers scale their thickness through getLineWidth, so all hairlines follow
 * hiResDrawing. Button, tick-box, caret, label and slider drawing read the current regularFont,
 * boldFont and monoFont, so fonts a product swaps in take effect at the next paint.
 */
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/FallbackTypeface.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinColours.h"
#include "resources/icons/QuorinIconData.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
namespace
{
/** Whether a face draws from a font of its own. On Linux JUCE's face for a family the system lacks
    has no font and no name: it measures and draws every character through JUCE's fallback face,
    which JUCE looks up through its typeface cache and the default look-and-feel, that is, through
    this look-up. Measuring such a face here would re-enter the cache while it is filling the
    entry, find a stale face there, and have JUCE keep the empty face as its fallback: from then on
    every face that lacks a character draws nothing. So the test asks nothing of the face. */
bool hasOwnFace(const juce::Typeface::Ptr& face)
{
    // A null pointer counts as having no face of its own.
    return face != nullptr && face->getName().isNotEmpty();
}

// JUCE's isEnabled already returns false when any parent is disabled, so one call covers the whole
// ancestry.
bool isAnyAncestorDisabled(const juce::Component& component)
{
    return !component.isEnabled();
}
} // namespace

QuorinLookAndFeel::QuorinLookAndFeel()
    : defaultRegularFont(embeddedTypefaces->regular), defaultBoldFont(embeddedTypefaces->bold),
      defaultMonoFont(embeddedTypefaces->mono)
{
    // The base table goes first so that the two header colours set just below override its entries
    // for those ids.
    QuorinColours::applyTable(*this, QuorinColours::getBaseTable());
    // Light defaults of the presets table's header; colour sets replace them.
    setColour(juce::TableHeaderComponent::backgroundColourId, juce::Colour(0xFFBFBFBF));
    setColour(juce::TableHeaderComponent::textColourId, juce::Colour(0xFF353535));
    // This is a process-wide JUCE setting, not one for this look-and-feel: every font created
    // afterwards may shrink text to 70% of its width before truncating it.
    juce::Font::setDefaultMinimumHorizontalScaleFactor(0.7f);

    // Decoded here, not through juce::ImageCache: the look-and-feel keeps the images, and the
    // cache's timer would run until JUCE shuts down, which a plug-in's host may do on a thread
    // JUCE does not take for its message thread.
    for (int slot = 0; slot < (int)folderIcons.size() && slot < IconData::numImages; ++slot)
        folderIcons[(size_t)slot] =
            juce::ImageFileFormat::loadFrom(IconData::images[slot].data, (size_t)IconData::images[slot].size);

    // Until a product replaces them, the working fonts start out as the embedded ones.
    regularFont = defaultRegularFont;
    boldFont = defaultBoldFont;
    monoFont = defaultMonoFont;
}

QuorinLookAndFeel::~QuorinLookAndFeel() = default;

//==================================================================================================
float QuorinLookAndFeel::getEditorRelativeSize(const juce::Component& component, float proportion,
                                               float minimum, float fallback)
{
    // Example: an editor 600 high with proportion 0.05 and minimum 12 gives max(12, 30) = 30.
    if (auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return juce::jmax(minimum, (float)editor->getHeight() * proportion);
    return fallback;
}

void QuorinLookAndFeel::makeDefault(juce::LookAndFeel* lookAndFeel)
{
    // The order matters: clearing the cache before switching would let the next draw refill it
    // from the outgoing look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel);
    // As JUCE does when a look-and-feel's default face changes; the glyph cache goes with it.
    juce::Typeface::clearTypefaceCache();
}

int QuorinLookAndFeel::fitFontHeightToWidth(juce::Font font, int width, int height, const juce::String& text)
{
    // The font arrives by value, so the caller's font is untouched. The scale is reset to 1 so the
    // measurement is of unsqueezed text.
    font.setHeight((float)height);
    font.setHorizontalScale(1.0f);
    const auto textWidth = (int)std::ceil(font.getStringWidthFloat(text));
    // A zero width (for example empty text) keeps the height rather than dividing by zero.
    if (textWidth <= width || textWidth <= 0)
        return height;
    // The height shrinks in proportion to the overflow. Example: height 20, width 100, text 160
    // wide gives 20 * 100 / 160 = 12.
    return (int)((float)height * (float)width / (float)textWidth);
}

void QuorinLookAndFeel::drawHiResVerticalLine(juce::Graphics& g, int x, float top, float bottom) const
{
    // An empty or inverted span draws nothing.
    if (top < bottom)
        g.fillRect(juce::Rectangle<float>((float)x, top, getLineWidth(), bottom - top));
}

void QuorinLookAndFeel::drawHiResHorizontalLine(juce::Graphics& g, int y, float left, float right,
                                                bool alignToTop) const
{
    if (left < right)
    {
        // With half-pixel lines, a line not aligned to the top is moved to the lower half of pixel
        // row y.
        const float d = hiResDrawing && !alignToTop ? 0.5f : 0.0f;
        g.fillRect(juce::Rectangle<float>(left, (float)y + d, right - left, getLineWidth()));
    }
}

void QuorinLookAndFeel::drawRoundedOutline(juce::Graphics& g, juce::Rectangle<float> area,
                                           float cornerSize) const
{
    const auto line = getLineWidth();
    // A stroke is centred on its path, so insetting by half the line width keeps the whole outline
    // inside area.
    auto inset = area.reduced(line * 0.5f);
    // An area thinner than one line would give a negative size after the inset; it is clamped to
    // zero.
    inset.setSize(juce::jmax(0.0f, inset.getWidth()), juce::jmax(0.0f, inset.getHeight()));
    g.drawRoundedRectangle(inset, cornerSize, line);
}

void QuorinLookAndFeel::drawRoundedOutlineRightCorners(juce::Graphics& g, juce::Rectangle<float> area,
                                                       float cornerX, float cornerY) const
{
    const auto line = getLineWidth();
    auto inset = area.reduced(line * 0.5f);
    inset.setSize(juce::jmax(0.0f, inset.getWidth()), juce::jmax(0.0f, inset.getHeight()));
    juce::Path outline;
    // The four flags round only the top-right and bottom-right corners; the left side stays
    // square.
    outline.addRoundedRectangle(inset.getX(), inset.getY(), inset.getWidth(), inset.getHeight(), cornerX,
                                cornerY, false, true, false, true);
    g.strokePath(outline, juce::PathStrokeType(line));
}

void QuorinLookAndFeel::drawRectOutline(juce::Graphics& g, juce::Rectangle<float> area) const
{
    g.drawRect(area, getLineWidth());
}

bool QuorinLookAndFeel::isUsedBy(const juce::Component& component)
{
    // dynamic_cast also accepts any subclass of this look-and-feel.
    return dynamic_cast<const QuorinLookAndFeel*>(&component.getLookAndFeel()) != nullptr;
}

std::unique_ptr<AnimatedDrawableButton>
QuorinLookAndFeel::createIconButton(juce::Component& parent, const juce::Path& path, juce::Colour colour)
{
    // The lambda captures path by reference; that is valid because it runs only inside this call.
    auto makeImage = [&path](juce::Colour fill)
    {
        auto image = std::make_unique<juce::DrawablePath>();
        image->setPath(path);
        image->setFill(fill);
        return image;
    };
    // A parent built before it has one of ours gets a button in the one colour, replaced later.
    const bool ownLookAndFeel = isUsedBy(parent);
    auto normal = makeImage(colour);
    auto over = makeImage(ownLookAndFeel ? parent.findColour(ColourIds::headerIconOverColourId) : colour);
    auto down = makeImage(ownLookAndFeel ? parent.findColour(ColourIds::headerIconDownColourId) : colour);

    auto button = std::make_unique<AnimatedDrawableButton>(juce::String());
    button->animator.attachTo(button.get(), 180);
    button->animator.setPhaseTiming(ComponentMouseAnimator::hoverIn, 90, 90);
    parent.addAndMakeVisible(*button);
    // JUCE's DrawableButton::setImages copies the drawables, so the local images may be destroyed
    // on return. The toggled-on state reuses the down image, and there is no disabled image.
    button->setImages(normal.get(), over.get(), down.get(), nullptr, down.get());
    // Triggering on mouse-down makes the button act on press rather than on release.
    button->setTriggeredOnMouseDown(true);
    return button;
}

void QuorinLookAndFeel::setAccentColour(juce::Colour colour)
{
    QuorinColours::setAccentColour(*this, colour);
}

juce::Colour QuorinLookAndFeel::getTableColour(int colourId) const
{
    return QuorinColours::findTableColour(*this, colourId);
}

juce::Image QuorinLookAndFeel::getFolderImage(int folderStyle) const
{
    // Styles map to slots out of order (1→3, 2→1, 3→2). Any other value, negatives included, gets
    // slot 0. A slot whose icon failed to load holds an invalid image.
    switch (folderStyle)
    {
        case 1:
            return folderIcons[3];
        case 2:
            return folderIcons[1];
        case 3:
            return folderIcons[2];
        default:
            return folderIcons[0];
    }
}

//==================================================================================================
juce::Typeface::Ptr QuorinLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    const auto& faces = *embeddedTypefaces;
    const auto name = font.getTypefaceName();
    const bool bold = font.isBold();
    auto sans = [&] { return bold ? faces.sansBoldTypeface : faces.sansTypeface; };

    // Embedded families are tried first. The mono family has one face, so its bold flag is
    // ignored.
    if (name == faces.getRegularFamily())
        return (bold ? faces.bold : faces.regular).getTypefacePtr();
    if (name == faces.getMonoFamily())
        return faces.mono.getTypefacePtr();
    auto isStandInFamily = [](const juce::String& family)
    { return family.equalsIgnoreCase("Verdana") || family.equalsIgnoreCase("Arial"); };
    // Verdana and Arial are always drawn with the embedded sans faces, never with the system's
    // faces.
    if (isStandInFamily(name))
        return sans();

    // The default face set on this look-and-feel (the editor frame once named "Verdana"), else the
    // system's face for the family or placeholder.
    juce::Typeface::Ptr face = name == juce::Font::getDefaultSansSerifFontName()
                                   ? juce::LookAndFeel::getTypefaceForFont(font)
                                   : juce::Font::getDefaultTypefaceForFont(font);
    // A system face is accepted only if it has a font of its own and does not itself resolve to
    // Verdana or Arial; it is then wrapped in FallbackTypeface.
    if (hasOwnFace(face) && !isStandInFamily(face->getName()))
        return FallbackTypeface::wrap(face);
    // When no usable system face exists, the monospaced placeholder falls back to the embedded
    // mono face and every other name to sans.
    if (name == juce::Font::getDefaultMonospacedFontName())
        return faces.mono.getTypefacePtr();
    return sans();
}

const juce::Path& QuorinLookAndFeel::getCachedTickShape(float height)
{
    // The tick is built once and normalised to fit a 2 × 1 box; only the scaled copy depends on
    // height.
    if (tickShape.isEmpty())
    {
        tickShape = IconPaths::tickPath();
        tickShape.applyTransform(tickShape.getTransformToScaleToFit(0.0f, 0.0f, 2.0f, 1.0f, true));
    }
    // scaledTickHeight starts at -1, so the first call always builds the copy. A returned
    // reference stays valid only until a call with another height.
    if (height == scaledTickHeight)
        return scaledTickShape;
    scaledTickShape = tickShape;
    scaledTickHeight = height;
    const auto bounds = scaledTickShape.getBounds();
    // A degenerate outline is left unscaled rather than mapped through a singular transform.
    if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        scaledTickShape.applyTransform(juce::AffineTransform::fromTargetPoints(
            bounds.getTopLeft(), {0.1f * height, 0.15f * height}, bounds.getTopRight(),
            {0.9f * height, 0.15f * height}, bounds.getBottomLeft(), {0.1f * height, 0.85f * height}));
    return scaledTickShape;
}

juce::Path QuorinLookAndFeel::getTickShape(float height)
{
    // This returns a copy; internal drawing uses getCachedTickShape to avoid it.
    return getCachedTickShape(height);
}

//==================================================================================================
void QuorinLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool isHighlighted,
                                             bool isDown)
{
    const bool enabled = button.isEnabled();
    // t is the outline thickness: 0.4 when disabled, 1.2 when pressed or hovered, 0.7 otherwise.
    const float t = !enabled ? 0.4f : (isDown || isHighlighted ? 1.2f : 0.7f);
    // An edge joined to a neighbour is inset only 0.1, so adjacent outlines meet. A free edge is
    // inset half the thickness so the stroke stays inside the button.
    const float left = button.isConnectedOnLeft() ? 0.1f : t * 0.5f;
    const float right = button.isConnectedOnRight() ? 0.1f : t * 0.5f;
    const float top = button.isConnectedOnTop() ? 0.1f : t * 0.5f;
    const float bottom = button.isConnectedOnBottom() ? 0.1f : t * 0.5f;

    // Keyboard focus within the button raises saturation; otherwise it is slightly muted.
    auto base = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f);
    if (isDown)
        base = base.contrasting(0.2f);
    else if (isHighlighted)
        base = base.contrasting(0.1f);
    base = base.withMultipliedAlpha(enabled ? 1.0f : 0.5f);

    // fillAll changes only the fill: the outline keeps the context's current colour.
    g.saveState();
    g.setColour(base);
    g.fillAll();
    g.restoreState();
    // Example: a 100 × 30 unconnected button at rest gives a rectangle at 0.35, 0.35 of size 99.3
    // × 29.3 with thickness 0.7.
    g.drawRect(juce::Rectangle<float>(left, top, (float)button.getWidth() - left - right,
                                      (float)button.getHeight() - top - bottom),
               t);
}

juce::Font QuorinLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Example: a height of 20 gives 12, while a height of 30 would give 18 and is capped at 15.
    return regularFont.withHeight(juce::jmin(0.6f * (float)buttonHeight, 15.0f));
}

void QuorinLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    auto colour = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId);
    g.setColour(colour.withMultipliedAlpha(isAnyAncestorDisabled(button) ? 0.5f : 1.0f));

    const int width = button.getWidth(), height = button.getHeight();
    // Example for an 80 × 24 button: yIndent = min(4, 7) = 4, c = 12, a font of 14.4 gives f = 9,
    // and leftIndent = min(9, 12 / 2 + 2) = 8.
    const int yIndent = juce::jmin(4, juce::roundToInt(0.3f * (float)height));
    const int c = juce::jmin(width, height) / 2;
    const int f = juce::roundToInt(0.6f * font.getHeight());
    // A side connected to a neighbour gets half the usual margin.
    const int leftIndent = juce::jmin(f, c / (button.isConnectedOnLeft() ? 4 : 2) + 2);
    const int rightIndent = juce::jmin(f, c / (button.isConnectedOnRight() ? 4 : 2) + 2);
    // Text may wrap onto at most two lines before it is squeezed.
    g.drawFittedText(button.getButtonText(), leftIndent, yIndent, width - leftIndent - rightIndent,
                     height - 2 * yIndent, juce::Justification::centred, 2);
}

void QuorinLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                         bool isDown)
{
    // The hover value comes from the button's mouse animator and eases toward 1 only when the
    // button is enabled and highlighted.
    const float p =
        ComponentMouseAnimator::getHoverValue(&button, button.isEnabled() && isHighlighted ? 1.0f : 0.0f);
    // grow ranges over 0.95–1.0, so the box swells slightly on hover.
    const float grow = 0.95f + 0.05f * p;
    const float width = (float)button.getWidth(), height = (float)button.getHeight();

    if (button.getButtonText().isEmpty())
    {
        // With no text, the box is centred and takes 85% of the smaller side.
        const float s = juce::jmin(width, height) * 0.85f * grow;
        drawTickBox(g, button, (width - s) * 0.5f, (height - s) * 0.5f, s, s, button.getToggleState(),
                    button.isEnabled(), isHighlighted, isDown);
        return;
    }

    // Example: a height of 20 gives a font of 10, a box of 11, and text starting at min(width - 2,
    // 20).
    const float fontSize = (float)juce::roundToInt(0.5f * height);
    const float tickWidth = 1.1f * fontSize;
    const float s = tickWidth * grow;
    drawTickBox(g, button, 4.0f, (height - s) * 0.5f, s, s, button.getToggleState(), button.isEnabled(),
                isHighlighted, isDown);

    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    g.setFont(fontSize);
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    // The text position uses tickWidth, not the animated s, so the label does not move while the
    // box grows.
    const int x = (int)juce::jmin(width - 2.0f, 4.0f + tickWidth + 5.0f);
    g.drawFittedText(button.getButtonText(), x, 0, button.getWidth() - x - 2, button.getHeight(),
                     juce::Justification::centredLeft, 10);
}

void QuorinLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool isEnabled, bool, bool isButtonDown)
{
    // The box is designed on a 9 × 9 grid and scaled into w × h at (x, y); the grid's 6 × 6 box
    // sits 1.5 down.
    const auto toBox = juce::AffineTransform::scale(w / 9.0f, h / 9.0f).translated(x, y);
    juce::Path box;
    box.addRoundedRectangle(0.0f, 1.5f, 6.0f, 6.0f, 1.0f);
    box.applyTransform(toBox);

    // The fill is translucent: alpha 77 while pressed, 26 otherwise. Hover is ignored here.
    g.setColour(isEnabled ? juce::Colour(0xFF0000FF).withAlpha((juce::uint8)(isButtonDown ? 77 : 26))
                          : juce::Colour(0xFFD3D3D3).withAlpha((juce::uint8)26));
    g.fillPath(box);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8)0x99));
    g.strokePath(box, juce::PathStrokeType(0.9f * w / 9.0f));

    if (ticked)
    {
        // The tick is drawn as a cross from corner to corner of the box, stroked 2.5 grid units
        // wide.
        juce::Path cross;
        cross.startNewSubPath(0.0f, 1.5f);
        cross.lineTo(6.0f, 7.5f);
        cross.startNewSubPath(0.0f, 7.5f);
        cross.lineTo(6.0f, 1.5f);
        cross.applyTransform(toBox);
        g.setColour(isEnabled ? juce::Colours::black : juce::Colour(0xFF808080));
        g.strokePath(cross, juce::PathStrokeType(2.5f * w / 9.0f));
    }
}

//==================================================================================================
QuorinLookAndFeel::MyCaretComponent::MyCaretComponent(juce::Component* keyFocusOwner)
    : juce::CaretComponent(keyFocusOwner)
{
}

void QuorinLookAndFeel::MyCaretComponent::setCaretPosition(const juce::Rectangle<int>& area)
{
    // The base call positions the caret first; the bounds are then narrowed, since the reverse
    // order would let the base restore the full width.
    juce::CaretComponent::setCaretPosition(area);
    setBounds(area.withWidth(1));
}

juce::CaretComponent* QuorinLookAndFeel::createCaretComponent(juce::Component* keyFocusOwner)
{
    // The TextEditor that requested the caret takes ownership of it.
    return new MyCaretComponent(keyFocusOwner);
}

juce::Font QuorinLookAndFeel::getLabelFont(juce::Label& label)
{
    const auto height = label.getFont().getHeight();
    // Labels inside a slider (its value box) use mono and take priority over the "bold" property.
    // Every branch keeps the label's own height.
    if (label.findParentComponentOfClass<juce::Slider>() != nullptr)
        return monoFont.withHeight(height);
    if ((bool)label.getProperties().getWithDefault("bold", false))
        return boldFont.withHeight(height);
    return regularFont.withHeight(height);
}

juce::Font QuorinLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    // Example: an editor 700 high gives 20. The default editorHeight of 100 gives about 2.9, which
    // is raised to 11.
    return monoFont.withHeight(juce::jmax(11.0f, (float)editorHeight / 35.0f));
}
} // namespace quorin
