#pragma once

#include "framework/dsp/AttackReleaseEnvelope.h"

#include <algorithm>
#include <cmath>

namespace quorin
{
/** The gain computer of a downward compressor: the level above the threshold, followed with
    attack and release in dB, reduced by the ratio. */
class SimpleCompressor : public AttackReleaseEnvelope
{
public:
    /** A threshold that is not a finite number is ignored. */
    void setThreshold(double dB);

    /** Ratios below 1 (or not finite) count as 1: the compressor never expands. */
    void setRatio(double newRatio);

    double getThreshold() const noexcept { return thresholdDb; }
    double getRatio() const noexcept { return ratio; }

protected:
    /** The linear gain for a level in dB, moving the envelope by one sample. */
    float gainForLevel(double levelDb) noexcept
    {
        const double over = std::max(0.0, levelDb - thresholdDb) + epsilon;
        const double reductionDb = (follow(over) - epsilon) * slope;
        if (reductionDb == 0.0)
            return 1.0f;
        if (reductionDb <= -100.0)
            return 0.0f;
        // In single precision, as the gain is applied: the double's exp costs twice as much here.
        return std::exp((float)(reductionDb * decibelsToNepers));
    }

    /** 10 log10 of a power, in single precision (within 1e-4 dB up to 300 dB), whose logarithm
        costs much less than the double's; powers beyond 1e30 count as 1e30 (300 dB). */
    static double powerToDecibels(double power) noexcept
    {
        return (double)(4.3429448f * std::log((float)std::min(power, 1.0e30)));
    }

    static constexpr double decibelsToNepers = 0.11512925464970229; // ln(10) / 20

    float epsilon = 1.0e-25f;
    double thresholdDb = 0.0;
    double ratio = 1.0;
    double slope = 0.0; // 1 / ratio - 1
};
} // namespace quorin
