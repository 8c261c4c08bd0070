/*
 * Holds a block's dry input across in-place processing and adds it back under the wet result.
 * pushDrySamples must come before mixWetSamples for each block: the push records in storedSamples
 * how many samples it copied, and the mix ramps both sides' gains, adds the dry copy and zeroes
 * storedSamples, so a mix with no push before it adds no dry signal.
 */
#include "framework/dsp/DrySignalMixer.h"

namespace quorin
{
void DrySignalMixer::prepare(int numChannels, int maxBlockSize)
{
    dry.setSize(juce::jmax(1, numChannels), juce::jmax(1, maxBlockSize), false, false, true);
    dry.clear();
    storedSamples = 0;
}

void DrySignalMixer::resetGains(float dryGain, float wetGain) noexcept
{
    dryRamp.setCurrentGain(dryGain);
    wetRamp.setCurrentGain(wetGain);
}

void DrySignalMixer::pushDrySamples(const juce::AudioBuffer<float>& input, int count)
{
    jassert(count <= dry.getNumSamples());
    // Clamped to both buffers: with a 512-sample dry copy, a 256-sample input and count 1024, 256
    // samples are stored.
    storedSamples = juce::jlimit(0, juce::jmin(dry.getNumSamples(), input.getNumSamples()), count);
    for (int ch = 0; ch < dry.getNumChannels(); ++ch)
    {
        if (ch < input.getNumChannels())
            dry.copyFrom(ch, 0, input, ch, 0, storedSamples);
        else
            dry.clear(ch, 0, storedSamples);
    }
}

void DrySignalMixer::mixWetSamples(juce::AudioBuffer<float>& wet, int count, float dryGain, float wetGain)
{
    count = juce::jlimit(0, wet.getNumSamples(), count);
    const int drySamples = juce::jmin(count, storedSamples);
    wetRamp.applyToBuffer(wet, count, wetGain);
    dryRamp.applyToBuffer(dry, drySamples, dryGain);
    // addFrom skips a dry copy marked clear and copies into a wet buffer marked clear.
    for (int ch = 0; ch < juce::jmin(wet.getNumChannels(), dry.getNumChannels()); ++ch)
        wet.addFrom(ch, 0, dry, ch, 0, drySamples);
    storedSamples = 0;
}
} // namespace quorin
