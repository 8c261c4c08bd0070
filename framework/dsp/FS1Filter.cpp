/*
 * Runs a complex one-pole band-pass resonator, either one filter alone or two side by side.
 * prepare and setBandwidth derive the radius, output gain and rotation from the sample rate,
 * bandwidth and centre frequency. processBlock and processBlockPair run on local copies and write
 * the state back afterwards. The pair path keeps both filters in SIMD lanes until a state turns
 * non-finite, then finishes sample by sample, where processSample resets the filter at that
 * sample.
 */
#include "framework/dsp/FS1Filter.h"

#include "framework/dsp/ScopedDenormalsOff.h"
#include "framework/dsp/StereoLanes.h"

namespace quorin
{
FS1Filter::FS1Filter()
{
    prepare(44100.0, 0);
}

void FS1Filter::prepare(double newSampleRate, int)
{
    // A rate that is not positive or is NaN, or one that is unchanged, leaves the coefficients and
    // state as they are.
    if (!(newSampleRate > 0.0) || (float)newSampleRate == sampleRate)
        return;
    sampleRate = (float)newSampleRate;
    radiansPerHz = 6.2831855f / sampleRate;
    // Forced, since the radius depends on the rate even when the bandwidth value is unchanged.
    setBandwidth(bandwidthValue, true);
    // Re-clamps the stored request: 30000 Hz gives 22050 at a 44100 Hz rate but stays 30000 at
    // 96000 Hz.
    effectiveFrequency = std::min(halfSampleRate(), requestedFrequency);
    omega = effectiveFrequency * radiansPerHz;
    updateRotation();
    reset();
    prepared = true;
}

void FS1Filter::reset()
{
    stateReal = stateImag = 0.0f;
    previousInput = 0.0f;
}

void FS1Filter::processBlock(float* samples, int count)
{
    if (!prepared)
        return;
    const ScopedDenormalsOff denormalsOff;
    // A local copy: its state can stay in registers, since no store to samples can reach it.
    FS1Filter local = *this;
    // The qualified call skips virtual dispatch.
    for (int i = 0; i < count; ++i)
        samples[i] = local.FS1Filter::processSample(samples[i]);
    *this = local;
}

void FS1Filter::processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count)
{
    auto* partner = asKind<FS1Filter>(other);
    if (partner == nullptr || !prepared || !partner->prepared)
    {
        QuorinFilter::processBlockPair(other, samples, otherSamples, count);
        return;
    }
    const ScopedDenormalsOff denormalsOff;
    FS1Filter first = *this, second = *partner;
    // Both in the two lanes of one register as long as every state stays finite; from a sample
    // where one does not, one by one, which resets the filter there.
    for (int i = first.processLanes(second, samples, otherSamples, count); i < count; ++i)
    {
        samples[i] = first.FS1Filter::processSample(samples[i]);
        otherSamples[i] = second.FS1Filter::processSample(otherSamples[i]);
    }
    *this = first;
    *partner = second;
}

int FS1Filter::processLanes(FS1Filter& other, float* l, float* r, int count) noexcept
{
    using Lanes = StereoLanes;
    const Lanes rotationRe = Lanes::of(rotationReal, other.rotationReal);
    const Lanes rotationIm = Lanes::of(rotationImag, other.rotationImag);
    const Lanes inputGain = Lanes::of(gain, other.gain), outGain = Lanes::of(outputGain, other.outputGain);
    Lanes re = Lanes::of(stateReal, other.stateReal), im = Lanes::of(stateImag, other.stateImag);
    Lanes previous = Lanes::of(previousInput, other.previousInput);
    int i = 0;
    for (; i < count; ++i)
    {
        const Lanes newImag = rotationIm * re + rotationRe * im;
        const Lanes newReal = rotationRe * re - rotationIm * im + previous;
        // Breaks before sample i touches the state or the output, leaving that sample to the
        // scalar loop.
        if (!(newImag + newReal).finite())
            break;
        previous = Lanes::load(l + i, r + i) * inputGain;
        re = newReal;
        im = newImag;
        (newImag * outGain).store(l + i, r + i);
    }
    stateReal = re.first(), other.stateReal = re.second();
    stateImag = im.first(), other.stateImag = im.second();
    previousInput = previous.first(), other.previousInput = previous.second();
    return i;
}

void FS1Filter::setBandwidth(float value, bool force) noexcept
{
    if ((value == bandwidthValue && !force) || std::isnan(value))
        return;
    value = std::max(value, 0.0f);
    bandwidthValue = value;
    // Bandwidth 5000 at 44100 Hz gives a radius of about 0.893 and a radiusFactor of about 0.227;
    // bandwidth 0 gives radius 1, radiusFactor 0 and so a silent output.
    radius = std::exp(-value / sampleRate);
    // A near-zero radius would make the division below blow up, so all three values are zeroed.
    if (radius <= 1.0e-6f)
    {
        radius = radiusFactor = outputGain = 0.0f;
    }
    else
    {
        radiusFactor = (1.0f - radius * radius) / radius;
        outputGain = radiusFactor * gain;
    }
    updateRotation();
}
} // namespace quorin
