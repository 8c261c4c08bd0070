#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrlamoAudioProcessor;
class OrlamoAudioProcessorEditor;

namespace quorin
{
class Fader;
}

/** The four ducking knobs with their captions, in a narrow outlined column; shown while ducking is
    on. Its faders belong to the editor's widget list. */
class OrlamoDuckingComp : public juce::Component
{
public:
    OrlamoDuckingComp(OrlamoAudioProcessorEditor& editor, OrlamoAudioProcessor& processor);
    ~OrlamoDuckingComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label duckingLabel, thresholdLabel, ratioLabel, attackLabel, releaseLabel;
    quorin::Fader *thresholdFader = nullptr, *ratioFader = nullptr, *attackFader = nullptr,
                  *releaseFader = nullptr;

private:
    OrlamoAudioProcessorEditor* const editor;
    OrlamoAudioProcessor* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoDuckingComp)
};
