#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OrlamoAudioProcessor;
struct OrlamoLayout;

namespace quorin
{
class Fader;
class PluginEditor;
} // namespace quorin

/** The four ducking knobs with their captions, in a narrow outlined column; shown while ducking is
    on. Its faders belong to the frame's widget list and show their value bubbles over the frame. */
class OrlamoDuckingComp : public juce::Component
{
public:
    OrlamoDuckingComp(quorin::PluginEditor& frame, OrlamoAudioProcessor& processor,
                      const OrlamoLayout& layout);
    ~OrlamoDuckingComp() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    const OrlamoLayout& layout;
    juce::Label duckingLabel, thresholdLabel, ratioLabel, attackLabel, releaseLabel;
    quorin::Fader *thresholdFader = nullptr, *ratioFader = nullptr, *attackFader = nullptr,
                  *releaseFader = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrlamoDuckingComp)
};
