#pragma once

#include "framework/dsp/QuorinFilter.h"

#include <cmath>

namespace quorin
{
/** Band-pass resonator: a complex one-pole z' = R z + x, R = radius x e^(i omega), whose
    imaginary part is the output. The bandwidth value sets radius = exp(-bandwidth / sampleRate);
    passing the bandwidth in Hz times pi gives a -3 dB width of about that many Hz. */
class FS1Filter final : public QuorinFilter
{
public:
    FS1Filter();

    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock(float* samples, int count) override;
    void processBlockPair(QuorinFilter& other, float* samples, float* otherSamples, int count) override;

    float processSample(float x) override
    {
        const float re = stateReal, im = stateImag;
        const float newImag = rotationImag * re + rotationReal * im;
        const float newReal = rotationReal * re - rotationImag * im + previousInput;
        if (!(std::abs(newImag + newReal) <= 3.4e38f))
        {
            reset();
            return 0.0f;
        }
        previousInput = x * gain;
        stateReal = newReal;
        stateImag = newImag;
        return newImag * outputGain;
    }

    /** Centre frequencies above half the sample rate are clamped to it. */
    void setCentreFrequency(float hz) noexcept
    {
        if (hz == effectiveFrequency || !std::isfinite(hz))
            return;
        requestedFrequency = hz;
        effectiveFrequency = std::min(halfSampleRate(), hz);
        omega = effectiveFrequency * radiansPerHz;
        updateRotation();
    }

    /** Negative values count as 0; unchanged values are skipped unless force is set. */
    void setBandwidth(float value, bool force = false) noexcept;

    float getSampleRate() const noexcept { return sampleRate; }
    float getRequestedFrequency() const noexcept { return requestedFrequency; }
    float getEffectiveFrequency() const noexcept { return effectiveFrequency; }
    float getBandwidth() const noexcept { return bandwidthValue; }
    float getRadius() const noexcept { return radius; }
    float getOutputGain() const noexcept { return outputGain; }
    float getGain() const noexcept { return gain; }

private:
    /** processSample of this filter on l and of other on r, in lanes, up to the first sample whose
        new state is not finite; returns that sample's index (count when there is none). */
    int processLanes(FS1Filter& other, float* l, float* r, int count) noexcept;

    float halfSampleRate() const noexcept { return sampleRate * 0.5f; }

    void updateRotation() noexcept
    {
        rotationReal = std::cos(omega) * radius;
        rotationImag = std::sin(omega) * radius;
    }

    bool prepared = false;
    float sampleRate = -1.0f;
    float radiansPerHz = 0.0f;
    float requestedFrequency = 100.0f;
    float effectiveFrequency = 100.0f;
    float bandwidthValue = 5000.0f;
    float gain = 1.0f;
    float stateReal = 0.0f, stateImag = 0.0f;
    float previousInput = 0.0f;
    float omega = 0.0f;
    float radius = 0.0f;
    float radiusFactor = 0.0f;
    float outputGain = 0.0f;
    float rotationReal = 0.0f, rotationImag = 0.0f;
};
} // namespace quorin
