/*
 * Tests blocks of samples against bounds with SSE2, four lanes at a time, and then finishes the
 * last zero to three samples one by one. Lane results are ANDed into an all-ones mask and read
 * once with movemask, so one failing lane fails the block. Comparisons with NaN are false, so NaN
 * fails every bound.
 */
#include "framework/dsp/SampleChecks.h"

#include <cmath>

#include <emmintrin.h>

namespace quorin
{
namespace
{
__m128 magnitude(const float* x) noexcept
{
    // Clearing the sign bit gives |x| for four floats; the load is unaligned, so x needs no
    // alignment.
    return _mm_and_ps(_mm_loadu_ps(x), _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}
} // namespace

namespace
{
// Every |x| < bound (strict) or <= bound.
template <bool strict> bool allUnder(const float* x, int count, float bound) noexcept
{
    const __m128 b = _mm_set1_ps(bound);
    __m128 lanes = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int i = 0;
    for (; i + 4 <= count; i += 4)
        lanes =
            _mm_and_ps(lanes, strict ? _mm_cmplt_ps(magnitude(x + i), b) : _mm_cmple_ps(magnitude(x + i), b));
    // 0xf means all four lanes passed in every group.
    bool result = _mm_movemask_ps(lanes) == 0xf;
    for (; i < count; ++i)
        result &= strict ? std::abs(x[i]) < bound : std::abs(x[i]) <= bound;
    return result;
}
} // namespace

bool allWithin(const float* x, int count, float limit) noexcept
{
    return allUnder<false>(x, count, limit);
}

bool allBelow(const float* x, int count, float threshold) noexcept
{
    return allUnder<true>(x, count, threshold);
}

int lastAbove(const float* x, int count, float threshold, float limit) noexcept
{
    const __m128 above = _mm_set1_ps(threshold), bound = _mm_set1_ps(limit);
    __m128 within = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int last = -1;
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 a = magnitude(x + i);
        within = _mm_and_ps(within, _mm_cmple_ps(a, bound));
        if (const int loud = _mm_movemask_ps(_mm_cmpgt_ps(a, above)); loud != 0)
            last = i + (loud >= 8 ? 3 : loud >= 4 ? 2 : loud >= 2 ? 1 : 0);
    }
    bool finite = _mm_movemask_ps(within) == 0xf;
    for (; i < count; ++i)
    {
        const float a = std::abs(x[i]);
        finite &= a <= limit;
        if (a > threshold)
            last = i;
    }
    // A non-finite sample gives -2 even when a loud index was found.
    return finite ? last : -2;
}
} // namespace quorin
