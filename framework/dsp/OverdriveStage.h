#pragma once

#include "framework/dsp/GainRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace quorin
{
/** The drive: output = (1 - d) x input + d x shape(shape(shape(4d x input))), where shape is a
    rational approximation of tanh and every gain glides with a GainRamp. */
class OverdriveStage
{
public:
    OverdriveStage();

    /** Sizes the work buffer for blocks of up to maxBlockSize samples. */
    void prepare(int maxBlockSize);

    void setDrive(float drive) noexcept
    {
        if (!std::isfinite(drive))
            return;
        drive = std::clamp(drive, 0.0f, 1.0f);
        if (drive == wetGain)
            return;
        wetGain = drive;
        preGain = drive * 4.0f;
        dryGain = 1.0f - drive;
    }

    /** Drives the first count samples of up to two channels in place. */
    void process(juce::AudioBuffer<float>& buffer, int count);

    /** One pass of the shaper; stays within (-1, 1). */
    float shape(float u) const noexcept
    {
        // Beyond this the curve is 1 in single precision; the limit keeps y finite.
        const float v = std::min(u * (u >= 0.0f ? positiveGain : negativeGain), 1.0e4f);
        const float y = v * (v * (v + 3.0f) + 6.0f);
        const float out = y / (y + 12.0f);
        return u >= 0.0f ? out : -out;
    }

private:
    void processChunk(juce::AudioBuffer<float>& buffer, int start, int count);

    float positiveGain = 1.99998f;
    float negativeGain = -2.00002f;
    GainRamp preRamp, dryRamp, wetRamp;
    juce::AudioBuffer<float> work;
    float wetGain = 0.0f;
    float dryGain = 1.0f;
    float preGain = 0.0f;
};
} // namespace quorin
