#pragma once

#include "product/editor/OrlamoLookAndFeel.h"

/** Item buttons of the synced-time lists, drawn as plain text over no background of their own. */
class OrlamoTransparentButtonLookAndFeel : public OrlamoLookAndFeel
{
public:
    OrlamoTransparentButtonLookAndFeel() = default;

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool isOver, bool isDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override;
    /** The grid of note values opens over the panel: its own shade and a frame tell it from the
        sections it covers. */
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
};
