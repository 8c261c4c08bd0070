#pragma once

#include "framework/dsp/SimpleCompressor.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin
{
/** The ducking compressor: an RMS follower (5 ms window) over the sum of the squares of all key
    channels drives the gain applied to every channel of the target. */
class SimpleCompRms : public SimpleCompressor
{
public:
    SimpleCompRms();
    virtual ~SimpleCompRms() = default;

    /** Sets the sample rate (the envelope and RMS state restart) and sizes the work buffer for
        blocks of up to maxBlockSize samples. */
    void prepare(double sampleRate, int maxBlockSize);

    /** Sets the rate, recomputes the coefficients and restarts the envelope and RMS state. */
    void setSampleRate(double sampleRate);

    /** Ducks the first count samples of target by the level of key's first keyChannels channels. */
    void process(juce::AudioBuffer<float>& target, int count, const juce::AudioBuffer<float>& key,
                 int keyChannels);

private:
    /** Runs the RMS follower over the key's powers; each becomes the follower's power where it is
        above the threshold, else 0. True when any is above. */
    bool followRms(float* powers, int count) noexcept;
    void processChunk(juce::AudioBuffer<float>& target, int start, int count,
                      const juce::AudioBuffer<float>& key, int keyChannels);

    float rmsEpsilon = 1.0e-25f;
    double rmsWindowMs = 5.0;
    double rmsCoefficient = coefficientFor(rmsWindowMs, 0.0);
    double rmsState = 1.0e-25;
    juce::AudioBuffer<float> work;
};
} // namespace quorin
