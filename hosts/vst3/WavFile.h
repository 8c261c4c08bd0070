#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace quorin::host
{
/** Reads and writes WAV files; each returns an error text, empty on success. */
class WavFile
{
public:
    static juce::String read(const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);
    /** 32 bits are written as floating point, so levels above full scale survive. */
    static juce::String write(const juce::File& file, const juce::AudioBuffer<float>& buffer,
                              double sampleRate, int bitsPerSample = 32);
};
} // namespace quorin::host
