#pragma once

#include "product/editor/OrlamoLookAndFeel.h"

/** The delay's toggles, tabs and icon buttons in a fixed dark or light variant: a theme switch hands
    the controls the other instance instead of recolouring this one. */
class OrlamoTogglesLookAndFeel : public OrlamoLookAndFeel
{
public:
    explicit OrlamoTogglesLookAndFeel(bool dark);

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool isOver, bool isDown) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver, bool isDown) override;
    void drawFilledPathButton(juce::Graphics& g, juce::Button& button, quorin::FilledPathButtonPaths paths,
                              bool isOver, bool isDown, juce::BorderSize<int> insets) override;
};
