#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin::host
{
/** Generated inputs for renders; every channel carries the same signal. */
class TestSignal
{
public:
    static juce::AudioBuffer<float> silence(int channels, int numSamples);
    /** One sample of the given amplitude at the given position, zero elsewhere. */
    static juce::AudioBuffer<float> impulse(int channels, int numSamples, int position = 0,
                                            float amplitude = 1.0f);
    static juce::AudioBuffer<float> sine(int channels, int numSamples, double sampleRate, double frequency,
                                         float amplitude = 0.5f);
    /** Uniform white noise, the same for the same seed. */
    static juce::AudioBuffer<float> noise(int channels, int numSamples, float amplitude = 0.5f,
                                          juce::int64 seed = 1);
};
} // namespace quorin::host
