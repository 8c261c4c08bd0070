/*
 * Moves a stored gain toward a target without clicks, either applied to buffers or as a dry/wet
 * weight. The buffer paths (applyToBuffer, applyToChannel and advance) go through plan. From
 * currentGain and the block length, plan builds a Plan: a linear ramp over part of the block, then
 * a constant gain over the rest. It also moves currentGain to where the block ends, and
 * Plan::apply writes that shape into each channel. crossfadeBuffers uses the same slope to weight
 * wet against dry. currentGain is the only state carried between calls, so each call continues
 * where the last one stopped.
 */
#include "framework/dsp/GainRamp.h"

#include <algorithm>

namespace quorin
{
namespace
{
// A gain of 1 or an empty range leaves samples untouched. A gain of 0 clears them instead of
// multiplying, so an infinite or NaN sample becomes 0 rather than NaN.
void applyConstant(float* samples, int count, float gain)
{
    if (count <= 0 || gain == 1.0f)
        return;
    if (gain == 0.0f)
        juce::FloatVectorOperations::clear(samples, count);
    else
        juce::FloatVectorOperations::multiply(samples, gain, count);
}

// Sample j gets start + j x (end - start) / count; written from the index so that it vectorises.
void applyRamp(float* samples, int count, float start, float end)
{
    // The last sample gets start + (count - 1) / count of the way, leaving end itself to the next
    // block. For example, start 0, end 1 and count 4 give 0, 0.25, 0.5 and 0.75.
    const float increment = (end - start) / (float)count;
    for (int j = 0; j < count; ++j)
        samples[j] *= start + increment * (float)j;
}
} // namespace

GainRamp::GainRamp(int length, float initialGain) : currentGain(initialGain)
{
    setRampLength(length);
}

void GainRamp::setRampLength(int samples)
{
    // The length is at least one sample, so inverseLength stays finite and a zero or negative
    // length jumps at once.
    rampLength = std::max(1, samples);
    inverseLength = 1.0f / (float)rampLength;
}

void GainRamp::setCurrentGain(float gain) noexcept
{
    // A non-finite gain is ignored and the old gain kept.
    if (std::isfinite(gain))
        currentGain = gain;
}

void GainRamp::Plan::apply(float* samples) const
{
    if (startGain == rampEndGain)
        applyConstant(samples, rampSamples, startGain);
    else
        applyRamp(samples, rampSamples, startGain, rampEndGain);
    // With restSamples 0, applyConstant returns at once.
    applyConstant(samples + rampSamples, restSamples, restGain);
}

GainRamp::Plan GainRamp::plan(int count, float newGain, bool& reached)
{
    count = std::max(0, count);
    if (!std::isfinite(newGain))
        newGain = currentGain;
    const float g0 = currentGain;
    // A block shorter than the ramp covers count / rampLength of the remaining distance. With
    // rampLength 256, count 64 and a move from 0 to 1, the block ends at 0.25 and the next such
    // block at 0.4375.
    if (count < rampLength)
    {
        const float gb = g0 + ((float)count * inverseLength) * (newGain - g0);
        // reached tests the starting gain g0, so it turns true, and the gain snaps to newGain,
        // only once a block begins within snapDistance of it.
        reached = std::abs(g0 - newGain) <= snapDistance;
        currentGain = reached ? newGain : gb;
        return {g0, gb, count, gb, 0};
    }
    // A block at least one ramp long always arrives: it ramps over rampLength samples, then holds
    // newGain.
    reached = true;
    currentGain = newGain;
    if (g0 == newGain)
        return {g0, g0, count, g0, 0};
    return {g0, newGain, rampLength, newGain, count - rampLength};
}

bool GainRamp::applyToBuffer(juce::AudioBuffer<float>& buffer, int count, float newGain)
{
    return applyToBuffer(buffer, 0, count, newGain);
}

bool GainRamp::applyToBuffer(juce::AudioBuffer<float>& buffer, int startSample, int count, float newGain)
{
    count = std::min(count, buffer.getNumSamples() - startSample);
    // A NaN newGain fails this test and reaches plan, which then holds the current gain.
    if (newGain == currentGain)
    {
        // At rest: what the plan would come to, without working it out.
        if (!buffer.hasBeenCleared())
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                applyConstant(buffer.getWritePointer(ch, startSample), count, newGain);
        return true;
    }
    bool reached = false;
    const auto p = plan(count, newGain, reached);
    // The gain advances even when the buffer is marked clear, so the ramp keeps pace with time.
    if (!buffer.hasBeenCleared())
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            p.apply(buffer.getWritePointer(ch, startSample));
    return reached;
}

bool GainRamp::applyToChannel(juce::AudioBuffer<float>& buffer, int channel, int count, float newGain)
{
    count = std::min(count, buffer.getNumSamples());
    if (newGain == currentGain)
    {
        if (!buffer.hasBeenCleared() && channel >= 0 && channel < buffer.getNumChannels())
            applyConstant(buffer.getWritePointer(channel), count, newGain);
        return true;
    }
    bool reached = false;
    const auto p = plan(count, newGain, reached);
    // An out-of-range channel, like a cleared buffer, leaves the samples alone while the gain
    // still advances.
    if (!buffer.hasBeenCleared() && channel >= 0 && channel < buffer.getNumChannels())
        p.apply(buffer.getWritePointer(channel));
    return reached;
}

bool GainRamp::advance(int count, float newGain)
{
    if (newGain == currentGain)
        return true;
    bool reached = false;
    plan(count, newGain, reached);
    return reached;
}

bool GainRamp::crossfadeBuffers(const float* dry, float* wet, int count, float targetMix)
{
    count = std::max(0, count);
    if (!std::isfinite(targetMix))
        targetMix = currentGain;

    // g is the wet weight: 1 leaves wet as it is, and 0 copies dry over it.
    auto mixAt = [dry, wet](int from, int to, float g)
    {
        if (g == 1.0f)
            return;
        if (g == 0.0f)
            std::copy(dry + from, dry + to, wet + from);
        else
            for (int j = from; j < to; ++j)
                wet[j] = wet[j] * g + dry[j] * (1.0f - g);
    };

    if (targetMix == currentGain)
    {
        mixAt(0, count, targetMix);
        return true;
    }

    const float g0 = currentGain;
    // The weight moves by (target - g0) / rampLength per sample, the same slope plan's ramps take.
    // Going from 0 to 1 with rampLength 128 and count 32 uses weights 0 to 31/128 and leaves
    // currentGain at 0.25.
    const float step = (targetMix - g0) * inverseLength;
    const int rampSamples = std::min(count, rampLength);
    for (int j = 0; j < rampSamples; ++j)
    {
        const float g = g0 + step * (float)j;
        wet[j] = wet[j] * g + dry[j] * (1.0f - g);
    }

    if (count < rampLength)
    {
        const float g = g0 + step * (float)rampSamples;
        // Unlike plan, reached here tests the weight at the block's end.
        const bool reached = std::abs(g - targetMix) <= snapDistance;
        currentGain = reached ? targetMix : g;
        return reached;
    }
    currentGain = targetMix;
    mixAt(rampLength, count, targetMix);
    return true;
}
} // namespace quorin
