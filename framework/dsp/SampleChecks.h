#pragma once

namespace quorin
{
/** Checks over a block of samples, four at a time. A NaN fails every test. */

/** True when every |x| <= limit. */
bool allWithin(const float* x, int count, float limit) noexcept;

/** True when every |x| < threshold. */
bool allBelow(const float* x, int count, float threshold) noexcept;

/** The index of the last sample with |x| > threshold, -1 when there is none; -2 when a sample is
    not a number or has |x| > limit. */
int lastAbove(const float* x, int count, float threshold, float limit) noexcept;
} // namespace quorin
