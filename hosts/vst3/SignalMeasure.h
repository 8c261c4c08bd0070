#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace quorin::host
{
/** Measurements on rendered buffers. Ranges are clipped to the buffer; a length of -1 means "to the end". */
class SignalMeasure
{
public:
    /** The first sample at or after `from` whose magnitude reaches the threshold; -1 if none. */
    static int firstAbove(const juce::AudioBuffer<float>& buffer, int channel, float threshold, int from = 0);
    static float peak(const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);
    static float rms(const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1);

    /** Positions of local magnitude maxima that reach the threshold, at least minSpacing apart
        (the larger one wins): the arrivals of echoes in an impulse response. */
    static std::vector<int> peaks(const juce::AudioBuffer<float>& buffer, int channel, float threshold,
                                  int minSpacing);

    /** |sum x[n] e^(-i w n)| over the range at the given frequency: for an impulse response this is
        the gain at that frequency; for a sine of amplitude A over N samples it is about A * N / 2. */
    static double magnitudeAt(const juce::AudioBuffer<float>& buffer, int channel, double frequency,
                              double sampleRate, int start = 0, int length = -1);

    static float toDecibels(float gain) { return juce::Decibels::gainToDecibels(gain, -200.0f); }
};
} // namespace quorin::host
