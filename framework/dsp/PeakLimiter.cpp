/*
 * Runs processSample over a block in place, with denormals off for the length of the loop.
 */
#include "framework/dsp/PeakLimiter.h"

#include "framework/dsp/ScopedDenormalsOff.h"

namespace quorin
{
PeakLimiter::PeakLimiter(float thresholdLevel) : threshold(thresholdLevel) {}

void PeakLimiter::process(float* samples, int count) noexcept
{
    const ScopedDenormalsOff denormalsOff;
    for (int i = 0; i < count; ++i)
        samples[i] = processSample(samples[i]);
}
} // namespace quorin
