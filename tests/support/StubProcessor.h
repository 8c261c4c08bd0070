#pragma once

#include "framework/processor/PluginProcessor.h"

#include <atomic>
#include <vector>

namespace quorin::test
{
/** A processor on the framework base with nothing of its own: tests add parameters and record. */
class StubProcessor : public PluginProcessor
{
public:
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    int getProductYear() override { return 2024; }
    PluginEditor* createPluginEditor() override { return nullptr; }

    void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override { audioCalls.fetch_add(1); }
    void processMidi(juce::MidiBuffer&) override { midiCalls.fetch_add(1); }
    void parameterValueChanged(Param*, double, double, int source) override { lastSource.store(source); }

    /** Registers the processor with every parameter, as a product does. */
    void listenToParams()
    {
        for (int i = 0; i < paramSet.size(); ++i)
            paramRegistrations.push_back(paramSet.getParamAt(i)->addListener(this));
    }

    std::atomic<int> audioCalls{0};
    std::atomic<int> midiCalls{0};
    std::atomic<int> lastSource{-1};
    std::vector<ListenerRegistration> paramRegistrations;
};
} // namespace quorin::test
