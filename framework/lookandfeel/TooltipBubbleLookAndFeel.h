#pragma once

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
/** The hover bubble of a parameter-bound widget: a plain rounded box, no pointer towards the widget.
    Its colours are the ones the owning widget copies into it. */
class TooltipBubbleLookAndFeel : public QuorinLookAndFeel
{
public:
    void drawBubble(juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& positionOfTip,
                    const juce::Rectangle<float>& body) override;
};
} // namespace quorin
