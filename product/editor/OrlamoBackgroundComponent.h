#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrlamoAudioProcessor;
class OrlamoAudioProcessorEditor;

/** Everything of the delay's face that is not a control: section areas, titles, captions, wires. */
class OrlamoBackgroundComponent : public juce::Component
{
public:
    OrlamoBackgroundComponent(OrlamoAudioProcessorEditor& editor, OrlamoAudioProcessor& processor);

    void paint(juce::Graphics& g) override;

private:
    OrlamoAudioProcessorEditor* const editor;
    OrlamoAudioProcessor* const processor;
};
