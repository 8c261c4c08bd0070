/*
 * Draws the tooltip bubble as a filled rounded box with an outline, both in the bubble's own
 * colours; the tip position is ignored, so no pointer is drawn.
 */
#include "framework/lookandfeel/TooltipBubbleLookAndFeel.h"

namespace quorin
{
void TooltipBubbleLookAndFeel::drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble,
                                          const juce::Point<float>&, const juce::Rectangle<float>& body)
{
    constexpr float corner = 3.0f;
    g.setColour(bubble.findColour(juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle(body, corner);
    g.setColour(bubble.findColour(juce::BubbleComponent::outlineColourId));
    // The half-pixel inset keeps the 1-pixel stroke inside body, and jmax keeps the size from
    // going negative.
    g.drawRoundedRectangle(body.getX() + 0.5f, body.getY() + 0.5f, juce::jmax(body.getWidth() - 1.0f, 0.0f),
                           juce::jmax(body.getHeight() - 1.0f, 0.0f), corner, 1.0f);
}
} // namespace quorin
