/*
 * Draws plain text buttons with no face of their own, plus a framed popup background. An opaque
 * button colour still gets a fill. Text indents shrink on connected sides, so joined items sit
 * closer together.
 */
#include "product/editor/OrlamoTransparentButtonLookAndFeel.h"

void OrlamoTransparentButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button&,
                                                              const juce::Colour& colour, bool, bool)
{
    // A transparent button colour leaves whatever lies beneath visible.
    if (!colour.isTransparent())
        g.fillAll(colour);
}

void OrlamoTransparentButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button,
                                                        bool isOver, bool isDown)
{
    const int width = button.getWidth(), height = button.getHeight();
    // The mono font is set to 90% of the button height.
    const auto font = monoFont.withHeight(0.9f * (float)height);

    const bool on = button.getToggleState();
    // As in the toggles look: the "on" text colour shows while the button is toggled or pressed,
    // and the icon-hover colour shows on hover.
    const int id = (on || isDown != on) ? juce::TextButton::textColourOnId
                   : isOver             ? (int)quorin::ColourIds::filledPathButtonOverColourId
                                        : juce::TextButton::textColourOffId;
    g.setColour(button.findColour(id).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.setFont(font);

    const int yIndent = juce::jmin(4, juce::roundToInt(0.3f * (float)height));
    const int corner = juce::jmin(width, height) / 4;
    const int fontHeight = juce::roundToInt(0.6f * font.getHeight());
    // The indent is 2 px plus half the corner (a quarter of it on a connected side), capped at 60%
    // of the font height. For 40 × 20: corner 5, font height 11, indent 4, or 3 when connected.
    const int leftIndent = juce::jmin(fontHeight, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin(fontHeight, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    g.drawFittedText(button.getButtonText(), leftIndent, yIndent + 1, width - leftIndent - rightIndent,
                     height - 2 * yIndent, juce::Justification::centred, 2);
}

void OrlamoTransparentButtonLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(getTableColour(juce::BubbleComponent::backgroundColourId));
    g.setColour(getTableColour(juce::BubbleComponent::outlineColourId));
    // The 2-px frame is drawn inside the menu's bounds.
    g.drawRect(0, 0, width, height, 2);
}
