#pragma once

#include "framework/dsp/GainRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

    /** Every gain stands at its value at once, without a glide. */
    void settle() noexcept
    {
        preRamp.setCurrentGain(preGain);
        dryRamp.setCurrentGain(dryGain);
        wetRamp.setCurrentGain(wetGain);
    }

    /** Drives the first count samples of up to two channels in place. */
    void process(juce::AudioBuffer<float>& buffer, int count);

    /** One pass of the shaper; stays within (-1, 1). */
    float shape(float u) const noexcept { return shape(u, positiveGain, -negativeGain); }

    /** The shaper with its two gains (both positive). Its choices are made on the bits, which
        the compiler turns into selects (float comparisons may trap), so that loops vectorise. */
    static float shape(float u, float positive, float negative) noexcept
    {
        const auto bits = std::bit_cast<std::uint32_t>(u);
        const float gain = (bits & 0x80000000u) != 0 ? negative : positive;
        // Beyond the cap the curve is 1 in single precision; the cap keeps y finite. Positive
        // floats order like their bit patterns.
        constexpr auto capBits = std::bit_cast<std::uint32_t>(1.0e4f);
        const auto scaledBits = std::bit_cast<std::uint32_t>(std::abs(u) * gain);
        const float v = std::bit_cast<float>(scaledBits < capBits ? scaledBits : capBits);
        const float y = v * (v * (v + 3.0f) + 6.0f);
        return std::copysign(y / (y + 12.0f), u);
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
