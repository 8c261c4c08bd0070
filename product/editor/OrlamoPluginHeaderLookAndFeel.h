#pragma once

#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"

/** The framework header and footer with the delay's logo placement. */
class OrlamoPluginHeaderLookAndFeel : public quorin::PluginHeaderLookAndFeel
{
public:
    OrlamoPluginHeaderLookAndFeel() = default;

    /** The framework layout, with the product logo moved half again as far from the top. */
    void layoutPluginHeader(juce::Component& header, juce::Component& leftLogo, juce::Component& rightLogo,
                            juce::Component& presetName, juce::Component& previous, juce::Component& next,
                            juce::Component& undo, juce::Component& redo, juce::Component& stateA,
                            juce::Component& stateB, juce::Component& copyState,
                            juce::Component* randomize) override;
};
