#include "framework/dsp/SimpleCompRms.h"

#include <cmath>

namespace quorin
{
SimpleCompRms::SimpleCompRms() : work(1, 512) {}

void SimpleCompRms::prepare(double sampleRate, int maxBlockSize)
{
    setSampleRate(sampleRate);
    if (maxBlockSize > work.getNumSamples())
        work.setSize(1, maxBlockSize, false, false, true);
}

void SimpleCompRms::setSampleRate(double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return;
    AttackReleaseEnvelope::setSampleRate(sampleRate);
    rmsCoefficient = coefficientFor(rmsWindowMs, sampleRate);
    rmsState = rmsEpsilon;
}

void SimpleCompRms::process(juce::AudioBuffer<float>& target, int count, const juce::AudioBuffer<float>& key,
                            int keyChannels)
{
    count = std::min({count, target.getNumSamples(), key.getNumSamples()});
    keyChannels = std::min(keyChannels, key.getNumChannels());
    if (count <= 0)
        return;
    const juce::ScopedNoDenormals noDenormals;
    // Blocks beyond the prepared size run in pieces rather than growing the work buffer here.
    const int capacity = work.getNumSamples();
    for (int start = 0; start < count; start += capacity)
        processChunk(target, start, std::min(capacity, count - start), key, keyChannels);
}

void SimpleCompRms::processChunk(juce::AudioBuffer<float>& target, int start, int count,
                                 const juce::AudioBuffer<float>& key, int keyChannels)
{
    float* level = work.getWritePointer(0);
    juce::FloatVectorOperations::fill(level, rmsEpsilon, count);
    if (!key.hasBeenCleared())
    {
        for (int ch = 0; ch < keyChannels; ++ch)
        {
            const float* k = key.getReadPointer(ch, start);
            juce::FloatVectorOperations::addWithMultiply(level, k, k, count);
        }
    }

    // Below the threshold the level in dB is not needed: the excess is 0 either way.
    const double skipBelow = thresholdDb >= -100.0 ? std::pow(10.0, thresholdDb * 0.1) : -1.0;
    for (int i = 0; i < count; ++i)
    {
        const double s = level[i];
        rmsState = s + (rmsState - s) * rmsCoefficient;
        if (!std::isfinite(rmsState))
            rmsState = rmsEpsilon;

        double levelDb = -100.0;
        if (rmsState <= skipBelow)
            levelDb = thresholdDb;
        else if (rmsState > 0.0)
            levelDb = std::max(-100.0, powerToDecibels(rmsState)); // 20 log10 of the RMS
        level[i] = gainForLevel(levelDb);
    }

    for (int ch = 0; ch < target.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply(target.getWritePointer(ch, start), level, count);
}
} // namespace quorin
