#pragma once

#include "framework/dsp/GainRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin
{
/** Keeps a copy of a block's dry signal while the block is processed in place, then mixes it back
    under the processed (wet) signal, each side with its own click-free gain. */
class DrySignalMixer
{
public:
    /** Sizes the dry copy; the only step that allocates. */
    void prepare(int numChannels, int maxBlockSize);

    /** Both gains jump to these values: the next mix starts there without a ramp. */
    void resetGains(float dryGain, float wetGain) noexcept;

    /** Copies the first count samples of the input (channels it lacks are silent). Blocks longer
        than the prepared size keep only the prepared size: the rest mixes without dry signal. */
    void pushDrySamples(const juce::AudioBuffer<float>& input, int count);

    /** wet = wet x wetGain + dry x dryGain over the first count samples, the gains gliding toward
        their new values by the GainRamp rule. */
    void mixWetSamples(juce::AudioBuffer<float>& wet, int count, float dryGain, float wetGain);

    int getMaxBlockSize() const noexcept { return dry.getNumSamples(); }

private:
    GainRamp dryRamp, wetRamp;
    juce::AudioBuffer<float> dry;
    int storedSamples = 0;
};
} // namespace quorin
