#pragma once

#include "framework/lookandfeel/QuorinLookAndFeel.h"

/** A text button followed by a small down arrow: the filter-type list's button. */
class ArrowTextButtonLookAndFeel : public quorin::QuorinLookAndFeel
{
public:
    ArrowTextButtonLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool isOver, bool isDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override;

    /** A triangle pointing down, its top edge at y. */
    virtual void drawArrow(juce::Graphics& g, float x, float y, float width, float height,
                           juce::Colour colour);
};
