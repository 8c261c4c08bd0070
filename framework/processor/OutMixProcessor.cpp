/*
 * Blends a block's dry and wet signals and applies the output gain, using linear gains that the
 * parameter listener keeps in atomics. Each block, pushDrySamples must run before mixWetSamples so
 * the mixer holds that block's dry input.
 */
#include "framework/processor/OutMixProcessor.h"

#include <cmath>

namespace quorin
{
OutMixProcessor::OutMixProcessor(Param& outputGainToUse, Param& mixToUse, double floorDbToUse)
    : floorDb(floorDbToUse), outputGainParam(&outputGainToUse), mixParam(&mixToUse)
{
    outputGainRegistration = outputGainParam->addListener(this);
    mixRegistration = mixParam->addListener(this);
}

OutMixProcessor::~OutMixProcessor() = default;

void OutMixProcessor::prepare(int numChannels, int maxBlockSize)
{
    mixer.prepare(numChannels, maxBlockSize);
    // Starting at the targets keeps the first block from gliding in from the default gains.
    mixer.resetGains(getDryMix(), getWetMix());
    outputRamp.setCurrentGain((float)getOutputGain());
}

void OutMixProcessor::pushDrySamples(const juce::AudioBuffer<float>& input, int count)
{
    mixer.pushDrySamples(input, count);
}

void OutMixProcessor::mixWetSamples(juce::AudioBuffer<float>& wet, int count)
{
    mixer.mixWetSamples(wet, count, getDryMix(), getWetMix());
    outputRamp.applyToBuffer(wet, count, (float)getOutputGain());
}

void OutMixProcessor::paramValueChanged(Param* param, double value, double normalisedValue, int)
{
    if (param == outputGainParam)
    {
        // Gains at or below floorDb become silence; -6 dB gives about 0.501.
        outputGain.store(juce::Decibels::decibelsToGain(value, floorDb));
    }
    else if (param == mixParam)
    {
        // Equal-power blend: at mix 0.5, wet and dry are each about 0.707, and their squares sum
        // to 1.
        wetMix.store((float)std::sqrt(normalisedValue));
        dryMix.store((float)std::sqrt(1.0 - normalisedValue));
    }
}
} // namespace quorin
