#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace quorin
{
/** A click-free gain change: a new gain is reached linearly within one ramp length (256 samples
    by default) when blocks are at least that long; shorter blocks each cover their share of the
    remaining distance. Also a per-sample dry/wet mix whose weight approaches its target by one
    ramp length's share of the remaining distance per sample. */
class GainRamp
{
public:
    explicit GainRamp(int rampLength = 256, float initialGain = 1.0f);

    void setRampLength(int samples);
    int getRampLength() const noexcept { return rampLength; }
    float getCurrentGain() const noexcept { return currentGain; }
    void setCurrentGain(float gain) noexcept;

    /** Applies a gain moving from the current gain toward newGain to the first count samples of
        every channel; a buffer marked clear is left alone. Returns true when newGain was reached. */
    bool applyToBuffer(juce::AudioBuffer<float>& buffer, int count, float newGain);
    bool applyToBuffer(juce::AudioBuffer<float>& buffer, int startSample, int count, float newGain);

    /** The same on one channel. */
    bool applyToChannel(juce::AudioBuffer<float>& buffer, int channel, int count, float newGain);

    /** Moves the gain as applyToBuffer would, without touching any samples. */
    bool advance(int count, float newGain);

    /** wet becomes wet x g + dry x (1 - g), with g moving linearly toward targetMix. */
    bool crossfadeBuffers(const float* dry, float* wet, int count, float targetMix);

    /** One sample of a dry/wet mix whose weight approaches targetMix. */
    float mixSample(float dry, float wet, float targetMix) noexcept
    {
        if (targetMix == currentGain)
            return dry + (wet - dry) * targetMix;
        if (!std::isfinite(targetMix))
            return dry + (wet - dry) * currentGain;
        const float g = currentGain + (targetMix - currentGain) * inverseLength;
        currentGain = std::abs(g - targetMix) <= snapDistance ? targetMix : g;
        return dry + (wet - dry) * g;
    }

private:
    struct Plan
    {
        float startGain, rampEndGain;
        int rampSamples;
        float restGain;
        int restSamples;

        void apply(float* samples) const;
    };

    Plan plan(int count, float newGain, bool& reached);

    static constexpr float snapDistance = 1.0e-5f;

    int rampLength;
    float inverseLength;
    float currentGain;
};
} // namespace quorin
