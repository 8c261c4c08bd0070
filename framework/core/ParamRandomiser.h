#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace quorin
{
/** Gives a processor's JUCE parameters random values, each within a normalised range that can be
    set per identifier, skipping excluded identifiers. Meta parameters are changed first. */
class ParamRandomiser
{
public:
    explicit ParamRandomiser(juce::AudioProcessor& processor);
    ParamRandomiser(juce::AudioProcessor& processor, juce::int64 seed);

    void randomiseAll();
    void randomiseParameter(juce::AudioProcessorParameterWithID& parameter);
    /** The stored range, else 0..1. */
    juce::NormalisableRange<float> getRange(const juce::String& id) const;

private:
    juce::AudioProcessor& processor;
    juce::Random random;

public:
    juce::StringArray excludedIds;
    std::map<juce::String, juce::NormalisableRange<float>> ranges;
};
} // namespace quorin
