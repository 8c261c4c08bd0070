/*
 * Draws the plugin's own windows, buttons, tick boxes, text fields, combo boxes, resizable frames
 * and document title bar in a light style whose focus and selection colours derive from one
 * accent. The constructor writes the palette once. Each draw override reads colours back through
 * findColour, so a colour set on the widget itself takes precedence. Two local helpers inset a
 * rectangle by half a pixel, so one-pixel strokes land on whole pixel rows, and stroke a rounded
 * outline one pixel wide. The tick box animates from the press and release values
 * ComponentMouseAnimator reports.
 */
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
namespace
{
using namespace ColourIds;
// One radius is shared by the window background, border, frame and title bar, so their rounded
// edges line up.
constexpr float windowCorner = 4.0f;

juce::Rectangle<float> insetByHalfPixel(float x, float y, float w, float h)
{
    // Width and height lose a pixel but never go below zero. For example, a width of 0.5 gives 0.
    return {x + 0.5f, y + 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f)};
}

void strokeRounded(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.drawRoundedRectangle(area, corner, 1.0f);
}
} // namespace

PluginWindowsLookAndFeel::PluginWindowsLookAndFeel()
{
    using namespace juce;
    // Colours derived from the accent are taken once, from the accent this style starts with.
    const auto accent = findColour(accentColourId);
    // One light field colour is shared by text editors, tree views and popup menus.
    const auto lightField = Colours::lightgrey.brighter(0.5f);
    const auto fieldOutline = Colours::lightgrey.darker(0.15f);

    setColour(Label::textColourId, Colours::black);
    setColour(TextButton::textColourOffId, Colours::white);
    setColour(TextButton::textColourOnId, Colours::white);
    setColour(TextButton::buttonColourId, Colours::darkgrey.darker(0.4f));
    setColour(TextEditor::outlineColourId, fieldOutline);
    setColour(TextEditor::focusedOutlineColourId, accent);
    setColour(ListBox::outlineColourId, fieldOutline);
    setColour(TextEditor::backgroundColourId, lightField);
    setColour(presetsTableBackgroundColourId, Colours::lightgrey);
    setColour(ListBox::backgroundColourId, Colours::transparentWhite);
    setColour(presetInfoBackgroundColourId, Colours::lightgrey);
    setColour(TreeView::backgroundColourId, lightField);
    setColour(TextEditor::highlightColourId, accent);
    setColour(TreeView::selectedItemBackgroundColourId, accent);
    setColour(DirectoryContentsDisplayComponent::highlightColourId, accent);
    setColour(presetsTableSelectedCellColourId, accent.brighter(0.3f));
    setColour(presetsTableSelectedRowColourId, accent);
    setColour(PopupMenu::backgroundColourId, lightField);
    setColour(PopupMenu::textColourId, Colours::darkgrey.darker(1.0f));
    setColour(PopupMenu::highlightedTextColourId, Colours::black);
    setColour(PopupMenu::highlightedBackgroundColourId, accent);
    setColour(ComboBox::arrowColourId, Colours::black);
    setColour(CaretComponent::caretColourId, Colours::grey);
    setColour(filledPathButtonOnColourId, accent.darker(0.4f));
    setColour(HyperlinkButton::textColourId, Colours::blue);
}

void PluginWindowsLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& colour, bool isOver, bool isDown)
{
    const float w = (float)button.getWidth(), h = (float)button.getHeight();
    // The corner grows with height. For example, a 24-pixel-high button gets round(4.8) = 5.
    const auto corner = (float)juce::roundToInt(0.2f * h);
    const auto bounds = insetByHalfPixel(0.0f, 0.0f, w, h);

    // Keyboard focus raises saturation by 1.3 and its absence lowers it by 0.9. After that, a
    // disabled button halves its alpha, and a press or hover pushes the colour away from itself,
    // the press more strongly.
    auto base = colour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f);
    if (!button.isEnabled())
        base = base.withMultipliedAlpha(0.5f);
    if (isDown)
        base = base.contrasting(0.2f);
    else if (isOver)
        base = base.contrasting(0.05f);
    g.setColour(base);

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    // A free-standing button is rounded on all four corners. A connected one keeps square corners
    // on each joined side, so neighbours meet flush.
    if (!left && !right)
    {
        g.fillRoundedRectangle(bounds, corner);
        return;
    }
    juce::Path shape;
    shape.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner,
                              corner, !left, !right, !left, !right);
    g.fillPath(shape);
}

juce::Font PluginWindowsLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    // Button text is three quarters of the button height.
    return regularFont.withHeight(0.75f * (float)buttonHeight);
}

void PluginWindowsLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isOver,
                                                bool isDown)
{
    const float h = (float)button.getHeight();
    // The box is 0.9 of the font size, centred vertically and set in by a third of the font size.
    // For example, height 20 gives font 15, box 14, top 3 and left 5.
    const float fontSize = 0.75f * h;
    const int tick = juce::roundToInt(0.9f * fontSize);
    const int tickY = juce::roundToInt(((float)button.getHeight() - (float)tick) * 0.5f);
    drawTickBox(g, button, fontSize / 3.0f, (float)tickY, (float)tick, (float)tick, button.getToggleState(),
                button.isEnabled(), isOver, isDown);

    // With no text, only the box is drawn.
    if (button.getButtonText().isEmpty())
        return;
    g.setColour(button.findColour(juce::ToggleButton::textColourId));
    if (!button.isEnabled())
        g.setOpacity(0.5f);
    g.setFont(regularFont.withHeight(fontSize));
    // Text starts half a font size past the box's width and may wrap onto as many as 10 lines.
    const int textX = tick + juce::roundToInt(0.5f * fontSize);
    g.drawFittedText(button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                     juce::Justification::centredLeft, 10);
}

void PluginWindowsLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y,
                                           float w, float h, bool ticked, bool isEnabled, bool isOver,
                                           bool isDown)
{
    using namespace juce;
    // A box without size has nothing to show, and its gradient would have no length.
    if (w <= 0.0f || h <= 0.0f)
        return;
    const bool enabled = component.isEnabled();
    // The factor a halves every derived colour's alpha when the component is disabled.
    const float a = enabled ? 1.0f : 0.5f;
    // m, an eighth of the box height, sets the inner inset and the gradient depth, and twice m
    // sets the corner.
    const float m = h / 8.0f;
    const float corner = 2.0f * m;
    const Rectangle<float> box(x, y, w, h);

    // Saturation rises while the mouse is held on the component.
    auto accent = alphaSet(component.findColour(accentColourId), a)
                      .withMultipliedSaturation(component.isMouseButtonDown() ? 1.5f : 1.0f);
    auto* button = dynamic_cast<Button*>(&component);

    if (ticked)
    {
        // A ticked radio button does not brighten on hover, while any other ticked box does.
        const bool inRadioGroup = button != nullptr && button->getRadioGroupId() != 0;
        g.setColour(isOver && !inRadioGroup ? accent.brighter(0.2f) : accent);
    }
    else
    {
        const auto light = alphaSet(Colours::lightgrey.brighter(isOver ? 0.8f : 0.4f), a);
        // The unticked fill darkens at the top and fades to light over the first m pixels.
        g.setGradientFill(ColourGradient(light.darker(0.2f), 0.0f, y, light, 0.0f, y + m, false));
    }
    g.fillRoundedRectangle(box, corner);

    // There are three outline cases: an unticked, unpressed box gets a grey outline; a ticked box
    // gets the darkened accent; an unticked, pressed box gets a darkened-accent stroke inset by
    // half a pixel.
    if (!ticked && !isDown)
    {
        g.setColour(alphaSet(Colours::grey.darker(0.15f), a));
        drawRoundedOutline(g, box, corner);
    }
    else if (ticked)
    {
        g.setColour(accent.darker(0.4f));
        drawRoundedOutline(g, box, corner);
    }
    else
    {
        g.setColour(accent.darker(0.4f));
        strokeRounded(g, insetByHalfPixel(x, y, w, h), corner);
    }

    float p;
    // Without an animator a mouse-down button counts its press as finished, so a ticked box shows its tick.
    if (button != nullptr && button->getTriggeredOnMouseDown())
        p = ComponentMouseAnimator::getPressValue(&component, 1.0f);
    else
        p = ComponentMouseAnimator::getReleaseValue(&component, enabled && isDown ? 0.0f : 1.0f);
    // An unticked box hides its tick once p passes 0.8.
    if (!ticked && p > 0.8f)
        return;

    // k sizes the tick. A ticked box grows it with p, and an unticked one shrinks it as p rises.
    // For example, unticked with p at 0.5 draws it at half the inner area.
    const float k = ticked ? p : 1.0f - p;
    // The inner area is the box inset by m on each side, clamped at zero.
    const Rectangle<float> inner(x + m, y + m, jmax(w - 2.0f * m, 0.0f), jmax(h - 2.0f * m, 0.0f));
    const auto tickArea = inner.withSizeKeepingCentre(inner.getWidth() * k, inner.getHeight() * k);
    // A tick shrunk to nothing is not drawn: scaling into an empty area would draw it unscaled.
    if (tickArea.isEmpty())
        return;
    const auto& tick = getCachedTickShape(1.0f);
    g.setColour(isEnabled ? Colours::black : Colours::grey);
    g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
}

void PluginWindowsLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                        juce::TextEditor& editor)
{
    // The rounded fill leaves the corners unpainted, so the field must not claim to be opaque.
    editor.setOpaque(false);
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)width, (float)height, 3.0f);
}

void PluginWindowsLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& editor)
{
    // Disabled fields draw no outline.
    if (!editor.isEnabled())
        return;
    // A read-only field never shows the focused colour.
    const bool focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    const auto colour = editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                                  : juce::TextEditor::outlineColourId);
    g.setColour(colour);
    drawRoundedOutline(g, {0.0f, 0.0f, (float)width, (float)height}, 3.0f);
    // With hiResDrawing, a brighter second ring half a pixel inside thickens the focus outline.
    if (focused && hiResDrawing)
    {
        g.setColour(colour.brighter(0.4f));
        drawRoundedOutline(g, insetByHalfPixel(0.0f, 0.0f, (float)width, (float)height), 3.0f);
    }
}

void PluginWindowsLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int buttonX,
                                            int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    using namespace juce;
    const bool enabled = box.isEnabled();
    const float a = enabled ? 1.0f : 0.5f;
    const float fw = (float)width, fh = (float)height;
    // The corner is 0.2 of the height, capped at 4. For example, a 30-pixel box gets 4 and a
    // 15-pixel box gets 3.
    const float corner = jmin(0.2f * fh, 4.0f);
    const bool over = box.isMouseOver(true);

    g.setColour(alphaSet(Colours::lightgrey.brighter(over ? 0.8f : 0.4f), a));
    // The body stops a pixel short of the bottom, which leaves room for the light rim.
    g.fillRoundedRectangle(0.0f, 0.0f, fw, fh - 1.0f, corner);

    const auto frame = alphaSet(Colours::grey.darker(0.15f), a);
    if (enabled)
    {
        // A light line that shows just below the frame.
        g.setColour(frame.brighter(1.5f));
        // Only enabled boxes get the rim. It reaches half a pixel below the frame with
        // hiResDrawing and a full pixel without it.
        drawRoundedOutline(g, {0.0f, 0.0f, fw, hiResDrawing ? fh - 0.5f : fh}, corner);
    }
    g.setColour(frame);
    drawRoundedOutline(g, {0.0f, 0.0f, fw, fh - 1.0f}, corner);

    const auto accent = box.findColour(accentColourId);
    g.setColour(alphaSet(accent.darker(0.4f), a));
    // The accent outline encloses the button area at the right edge, rounded on its right corners.
    drawRoundedOutlineRightCorners(g, {fw - (float)buttonW, 0.0f, (float)buttonW, fh - 1.0f}, corner, corner);

    g.setColour(alphaSet(over ? accent.brighter(0.2f) : accent, a));
    Path buttonShape;
    // The button fill is rounded only on the right, so it stays flush with the text area on its
    // left.
    buttonShape.addRoundedRectangle((float)buttonX + 0.5f, (float)buttonY + 0.5f, (float)buttonW - 1.0f,
                                    (float)buttonH - 2.0f, corner, corner, false, true, false, true);
    g.fillPath(buttonShape);

    const float bx = (float)buttonX, by = (float)buttonY, bw = (float)buttonW, bh = (float)buttonH - 1.0f;
    Path arrows;
    // Two triangles point up and down, leaving a gap between 0.45 and 0.55 of the height.
    arrows.addTriangle(bx + 0.5f * bw, by + 0.24999999f * bh, bx + 0.7f * bw, by + 0.45f * bh, bx + 0.3f * bw,
                       by + 0.45f * bh);
    arrows.addTriangle(bx + 0.5f * bw, by + 0.75f * bh, bx + 0.7f * bw, by + 0.55f * bh, bx + 0.3f * bw,
                       by + 0.55f * bh);
    // Disabled arrows drop to 0.3 alpha rather than the 0.5 used for the body.
    g.setColour(box.findColour(ComboBox::arrowColourId).withMultipliedAlpha(enabled ? 1.0f : 0.3f));
    g.fillPath(arrows);
}

void PluginWindowsLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // For example, a 100×24 box places its label at (1,1) with a size of 79×21.
    label.setBounds(1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 3);
    label.setFont(getComboBoxFont(box));
}

void PluginWindowsLookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver,
                                                 bool isMouseDragging)
{
    const float fw = (float)w, fh = (float)h;
    juce::Path triangle;
    // The triangle fills the bottom-right corner, from (w,4) down to (4,h).
    triangle.addTriangle(fw, 4.0f, fw, fh, 4.0f, fh);
    // Hover or dragging brightens the triangle, and its alpha stays 0.1.
    g.setColour(alphaSet(
        juce::Colours::transparentBlack.brighter(isMouseOver || isMouseDragging ? 0.2f : 0.0f), 0.1f));
    g.fillPath(triangle);
    g.setColour(juce::Colour(0x1A000000));
    // A diagonal line runs half a pixel outside the triangle's long edge.
    g.drawLine(3.5f, fh, fw, 3.5f, 1.0f);
}

void PluginWindowsLookAndFeel::drawResizableFrame(juce::Graphics& g, int w, int h,
                                                  const juce::BorderSize<int>& border)
{
    // Without any border, there is no frame to draw.
    if (border.getTopAndBottom() + border.getLeftAndRight() == 0)
        return;
    const float fw = (float)w, fh = (float)h;
    const auto content = border.subtractedFrom(juce::Rectangle<int>(w, h));

    juce::Graphics::ScopedSaveState state(g);
    // The content is clipped out so the rings touch only the border. ScopedSaveState restores the
    // clip on return.
    g.excludeClipRegion(content);
    g.setColour(juce::Colour(0x4CFFFFFF));
    // Three rings are drawn: a light one inset at the outer edge, a dark one on the edge itself,
    // and a light one just outside the content area.
    strokeRounded(g, insetByHalfPixel(0.0f, 0.0f, fw, fh), windowCorner);
    g.setColour(juce::Colour(0x4C000000));
    drawRoundedOutline(g, {0.0f, 0.0f, fw, fh}, windowCorner);
    g.setColour(juce::Colour(0x4CFFFFFF));
    drawRoundedOutline(g,
                       {(float)border.getLeft() - 1.0f, (float)border.getTop() - 1.0f,
                        juce::jmax((float)content.getWidth() + 2.0f, 0.0f),
                        juce::jmax((float)content.getHeight() + 2.0f, 0.0f)},
                       windowCorner);
}

void PluginWindowsLookAndFeel::fillResizableWindowBackground(juce::Graphics& g, int w, int h,
                                                             const juce::BorderSize<int>&,
                                                             juce::ResizableWindow& window)
{
    // The background is rounded to the same radius as the border, so the corners outside it stay
    // unpainted.
    g.setColour(window.findColour(juce::ResizableWindow::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, windowCorner);
}

void PluginWindowsLookAndFeel::drawResizableWindowBorder(juce::Graphics& g, int w, int h,
                                                         const juce::BorderSize<int>&,
                                                         juce::ResizableWindow& window)
{
    g.setColour(window.findColour(juce::ResizableWindow::backgroundColourId));
    // A background-coloured inner ring sits under a grey outer edge.
    strokeRounded(g, insetByHalfPixel(0.0f, 0.0f, (float)w, (float)h), windowCorner);
    g.setColour(juce::Colours::grey);
    drawRoundedOutline(g, {0.0f, 0.0f, (float)w, (float)h}, windowCorner);
}

void PluginWindowsLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g,
                                                          int w, int h, int titleSpaceX, int titleSpaceW,
                                                          const juce::Image* icon, bool drawTitleTextOnLeft)
{
    using namespace juce;
    // An empty bar has nothing to draw.
    if (w == 0 || h == 0)
        return;
    const bool active = window.isActiveWindow();
    const auto background = window.findColour(ResizableWindow::backgroundColourId);

    Path bar;
    // Only the top corners are rounded, so the bar sits flush on the window body.
    bar.addRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, windowCorner, windowCorner, true, true, false,
                            false);
    // The gradient moves further from the background in an active window.
    g.setGradientFill(ColourGradient(background, 0.0f, 0.0f, background.contrasting(active ? 0.11f : 0.05f),
                                     0.0f, (float)h, false));
    g.fillPath(bar);

    const auto font = regularFont.withHeight(0.65f * (float)h);
    int textWidth = (int)std::ceil(font.getStringWidthFloat(window.getName()));

    // An icon without height has no width to keep in proportion: it is left out.
    const bool withIcon = icon != nullptr && icon->getHeight() > 0;
    const int iconHeight = withIcon ? (int)font.getHeight() : 0;
    // The icon keeps its proportions at the font's height, plus a 4-pixel gap. For example, a
    // 20-pixel bar gives height 13, and a 32×16 icon then takes 30.
    const int iconWidth = withIcon ? iconHeight * icon->getWidth() / icon->getHeight() + 4 : 0;

    // Text and icon together are clamped to the title space. They are centred unless drawn on the
    // left, never start before titleSpaceX, and are pulled back if they would run past its right
    // end.
    textWidth = jmin(titleSpaceW, textWidth + iconWidth);
    int textX = drawTitleTextOnLeft ? titleSpaceX : jmax(titleSpaceX, (w - textWidth) / 2);
    if (textX + textWidth > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textWidth;

    if (withIcon)
    {
        g.setOpacity(active ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, textX, (h - iconHeight) / 2, iconWidth, iconHeight,
                          RectanglePlacement::centred, false);
        textX += iconWidth;
        textWidth -= iconWidth;
    }

    // An explicit text colour on the window or on this look-and-feel wins. Otherwise the text
    // contrasts with the background, more strongly when the window is active.
    if (window.isColourSpecified(DocumentWindow::textColourId) ||
        isColourSpecified(DocumentWindow::textColourId))
        g.setColour(window.findColour(DocumentWindow::textColourId));
    else
        g.setColour(background.contrasting(active ? 0.7f : 0.4f));
    g.setFont(font);
    // The text uses the width left after the icon and ends with an ellipsis if it does not fit.
    g.drawText(window.getName(), textX, 0, textWidth, h, Justification::centredLeft, true);
}
} // namespace quorin
