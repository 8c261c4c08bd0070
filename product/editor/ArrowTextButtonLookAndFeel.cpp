/*
 * Draws text buttons with a downward-pointing triangle just after their centred label. The
 * background is a rounded fill, outlined when enabled and not pressed. The text and arrow colour
 * depends on toggle state, press and hover, turns to the opposite hue when the button's parameter
 * is frozen, and is halved in alpha when disabled.
 */
#include "product/editor/ArrowTextButtonLookAndFeel.h"

#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

void ArrowTextButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                      const juce::Colour&, bool isOver, bool isDown)
{
    const auto colour = button.findColour(juce::TextButton::buttonColourId, true);
    const auto area = button.getLocalBounds().toFloat();
    g.setColour(colour);
    g.fillRoundedRectangle(area, 4.0f);

    if (!isDown && button.isEnabled())
    {
        g.setColour(isOver ? colour.brighter(0.2f) : colour.brighter(0.4f));
        drawRoundedOutline(g, area, 4.0f);
    }
}

void ArrowTextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver,
                                                bool isDown)
{
    const bool on = button.getToggleState();
    // Reduces to on or isDown, so an off button held down already shows the on colour, and the
    // hover colour appears only for an off, unpressed button.
    const int id = (on || isDown != on) ? juce::TextButton::textColourOnId
                   : isOver             ? (int)quorin::ColourIds::arrowButtonOverTextColourId
                                        : juce::TextButton::textColourOffId;
    auto colour = button.findColour(id, true);
    const float enablement = button.isEnabled() ? 1.0f : 0.5f;
    // A frozen parameter shows its choice in the opposite hue.
    if (quorin::QuorinFlatLookAndFeel::isFrozen(button))
        colour = colour.withRotatedHue(0.5f);
    colour = colour.withMultipliedAlpha(enablement);

    const float width = (float)button.getWidth(), height = (float)button.getHeight();
    // For a 20 px button: font 17.6, arrow 10.56 by 5.28.
    const juce::Font font(0.88f * height, juce::Font::plain);
    const float arrowWidth = 0.6f * font.getHeight();
    const float arrowHeight = 0.5f * arrowWidth;
    const auto text = button.getButtonText();

    // Half of (text width plus button width) is the right edge of text centred in the button, so
    // the arrow starts there, slightly above the middle.
    drawArrow(g, 0.5f * (font.getStringWidthFloat(text) + width), 0.5f * height - 0.3f * arrowHeight,
              arrowWidth, arrowHeight, colour);

    g.setColour(colour);
    g.setFont(font);
    // The text is shifted left by the arrow's height so that text and arrow together sit nearer
    // the centre.
    g.drawFittedText(text, juce::roundToInt(-arrowHeight), 0, button.getWidth(), button.getHeight(),
                     juce::Justification::centred, 1);
}

void ArrowTextButtonLookAndFeel::drawArrow(juce::Graphics& g, float x, float y, float width, float height,
                                           juce::Colour colour)
{
    juce::Path arrow;
    arrow.addTriangle(x, y, x + width, y, x + 0.5f * width, y + height);
    g.setColour(colour);
    g.fillPath(arrow);
}
