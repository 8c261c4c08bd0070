#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/core/PresetStateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
class PluginProcessor;

/** The parameter section for products whose parameters are JUCE parameters: reads and writes the
    processor's flat JUCE parameter list through its value-tree state. */
class ProcessorParamsSet : public PresetStateManager, public juce::AudioProcessorListener
{
public:
    ProcessorParamsSet(const juce::String& tag, PluginProcessor* processor);
    ~ProcessorParamsSet() override;

    void writeStateToXml(juce::XmlElement& element) override;
    void readStateFromXml(juce::XmlElement& element) override;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { sendStateChanged(); }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    void readPass(const juce::XmlElement& element, bool metaPass);

    PluginProcessor* const processor;
    ListenerRegistration processorRegistration;

    JUCE_DECLARE_NON_COPYABLE(ProcessorParamsSet)
};
} // namespace quorin
