#pragma once

#include <cmath>
#include <limits>

namespace quorin
{
/** A peak limiter: the gain falls toward 0.99 / peak by 1/64 of the remaining distance for every
    sample at or above the threshold, holds while the signal stays below it, and recovers by one
    step of (1 - gain) / 256 per further hold period of 4096 samples. The slow, stepped release
    is deliberate: it keeps a feedback loop from pumping.

    A sample that is not a finite number comes out as 0 and leaves the state alone, so that it
    never enters the loop that follows. */
class PeakLimiter
{
public:
    explicit PeakLimiter(float threshold = 1.0f);

    float processSample(float x) noexcept
    {
        const float a = std::abs(x);
        if (!(a <= std::numeric_limits<float>::max()))
            return 0.0f;

        if (a >= threshold)
        {
            holdCounter = 0;
            if (a > peak)
            {
                peak = a;
                targetGain = 0.99f / a;
            }
            step = (targetGain - currentGain) * attackCoefficient;
        }
        else if (currentGain == 1.0f)
        {
            step = (targetGain - currentGain) * attackCoefficient;
        }
        else if (++holdCounter >= holdLength)
        {
            peak = threshold;
            holdCounter = 0;
            targetGain = 1.0f;
            step = (1.0f - currentGain) * releaseCoefficient;
        }

        currentGain += step;
        const float y = x * currentGain;
        if (std::abs(currentGain - targetGain) <= 1.0e-4f)
            currentGain = targetGain;
        step = 0.0f;
        return y;
    }

    /** Back at rest: no reduction, nothing held. */
    void reset() noexcept
    {
        holdCounter = 0;
        targetGain = currentGain = 1.0f;
        step = 0.0f;
        peak = 0.0f;
    }

    /** processSample on every sample, in place. */
    void process(float* samples, int count) noexcept;

    float getThreshold() const noexcept { return threshold; }
    float getCurrentGain() const noexcept { return currentGain; }
    float getTargetGain() const noexcept { return targetGain; }

private:
    float threshold;
    int holdCounter = 0;
    int holdLength = 4096;
    float releaseCoefficient = 1.0f / 256.0f;
    float targetGain = 1.0f;
    float step = 0.0f;
    float currentGain = 1.0f;
    float peak = 0.0f;
    float attackCoefficient = 1.0f / 64.0f;
};
} // namespace quorin
