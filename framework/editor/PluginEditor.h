#pragma once

#include "framework/processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
/** Base of every product editor. The processor creates one through createPluginEditor and then
    completes it with initialise, once the product editor is fully constructed. */
class PluginEditor : public juce::AudioProcessorEditor
{
public:
    explicit PluginEditor(PluginProcessor& processorToEdit) : juce::AudioProcessorEditor(processorToEdit) {}

    /** Called exactly once, by PluginProcessor::createEditor. */
    virtual void initialise() = 0;
};
} // namespace quorin
