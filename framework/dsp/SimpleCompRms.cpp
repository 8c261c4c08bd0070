#include "framework/dsp/SimpleCompRms.h"

#include "framework/dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

namespace quorin
{
// The work channel has room for a whole group of four beyond the block.
SimpleCompRms::SimpleCompRms() : work(1, 512 + 4) {}

void SimpleCompRms::prepare(double sampleRate, int maxBlockSize)
{
    setSampleRate(sampleRate);
    if (maxBlockSize + 4 > work.getNumSamples())
        work.setSize(1, maxBlockSize + 4, false, false, true);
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
    // Blocks beyond the prepared size run in pieces rather than growing the work buffer here.
    const int capacity = work.getNumSamples() - 4;
    for (int start = 0; start < count; start += capacity)
        processChunk(target, start, std::min(capacity, count - start), key, keyChannels);
}

// The follower, r = s + (r - s) x c, four samples at a time: the fourth sample's value follows from
// the first's by c^4 and the weighted inputs, so that the chain from one group to the next is one
// multiplication and one addition long. Inputs that are not finite take the step by step way, which
// restarts the follower from them.
bool SimpleCompRms::followRms(float* powers, int count) noexcept
{
    bool above = false;
    const double threshold = thresholdPower;
    const auto keep = [&](float& slot, double power)
    {
        const bool heard = power > threshold && power > 0.0;
        slot = heard ? (float)std::min(power, 1.0e30) : 0.0f;
        above |= heard;
    };
    const double c = rmsCoefficient, rest = 1.0 - c;
    double rms = rmsState;
    int i = 0;
    if (allWithin(powers, count, 3.4e38f))
    {
        const double c2 = c * c, c3 = c2 * c, c4 = c2 * c2;
        for (; i + 4 <= count; i += 4)
        {
            const double u0 = powers[i] * rest, u1 = powers[i + 1] * rest, u2 = powers[i + 2] * rest,
                         u3 = powers[i + 3] * rest;
            const double r1 = rms * c + u0;
            const double r2 = rms * c2 + (u0 * c + u1);
            const double r3 = rms * c3 + ((u0 * c2 + u1 * c) + u2);
            rms = rms * c4 + ((u0 * c3 + u1 * c2) + (u2 * c + u3));
            keep(powers[i], r1);
            keep(powers[i + 1], r2);
            keep(powers[i + 2], r3);
            keep(powers[i + 3], rms);
        }
    }
    for (; i < count; ++i)
    {
        const double s = powers[i];
        rms = s + (rms - s) * c;
        if (!std::isfinite(rms))
            rms = rmsEpsilon;
        keep(powers[i], rms);
    }
    rmsState = rms;
    return above;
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

    // In passes over the block, so that the two recurrences (the RMS follower and the envelope)
    // each run without waiting for the other, and the level in dB and the gain go four at once.
    // Below the threshold the level in dB is not needed (the excess is 0 either way): a power of 0
    // stands for it, whose floor of -100 dB leaves no excess either.
    const int padded = (count + 3) & ~3;
    std::fill(level + count, level + padded, 0.0f);
    const bool above = followRms(level, count);

    const __m128 floorDb = _mm_set1_ps(-100.0f);
    for (int i = 0; i < padded; i += 4)
        _mm_storeu_ps(level + i,
                      above ? _mm_max_ps(powersToDecibels(_mm_loadu_ps(level + i)), floorDb) : floorDb);

    const bool reduces = reductionsFor(level, count);
    std::fill(level + count, level + padded, 0.0f);
    if (reduces)
        for (int i = 0; i < padded; i += 4)
            _mm_storeu_ps(level + i, octavesToGains(_mm_loadu_ps(level + i)));

    // The target is not clear afterwards either way; a gain of 1 throughout changes nothing.
    for (int ch = 0; ch < target.getNumChannels(); ++ch)
    {
        float* samples = target.getWritePointer(ch, start);
        if (reduces)
            juce::FloatVectorOperations::multiply(samples, level, count);
    }
}
} // namespace quorin
