#pragma once

#include "framework/processor/PluginProcessor.h"

namespace quorin::test
{
/** The framework's processor base with the product's duties done by nothing: no audio, no editor,
    no reaction to parameter changes. Test processors add parameters and override what they record. */
class TestProcessorBase : public PluginProcessor
{
public:
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool hasEditor() const override { return false; }
    PluginEditor* createPluginEditor() override { return nullptr; }
    int getProductYear() override { return 2024; }
    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    void parameterValueChanged(Param*, double, double, int) override {}
};
} // namespace quorin::test
