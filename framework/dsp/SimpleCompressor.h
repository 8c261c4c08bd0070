#pragma once

#include "framework/dsp/AttackReleaseEnvelope.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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
    /** Turns levels in dB into gain reductions, moving the envelope sample by sample: each the
        exponent of its gain in octaves (the gain is 2 to its power), and noGain for a reduction of
        100 dB or more, which is no gain at all. True when any reduction is not 0. */
    bool reductionsFor(float* levelsDb, int count) noexcept;

    /** 10 log10 of four powers (finite and above 1e-38; 0 gives -382), within 1e-4 dB of the
        double's up to 300 dB. A polynomial over the mantissa, so that four go at once. */
    static __m128 powersToDecibels(__m128 power) noexcept
    {
        // power = 2^e x m with m in [sqrt(1/2), sqrt(2)); 0 gives e = -127, m = 1.
        const __m128i bits = _mm_castps_si128(power);
        const __m128i e = _mm_srai_epi32(_mm_sub_epi32(bits, _mm_set1_epi32(0x3f3504f3)), 23);
        const __m128 m = _mm_castsi128_ps(_mm_sub_epi32(bits, _mm_slli_epi32(e, 23)));
        // ln m = 2 atanh t, t = (m - 1) / (m + 1), |t| < 0.1716: four terms leave 3e-8.
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 t = _mm_div_ps(_mm_sub_ps(m, one), _mm_add_ps(m, one));
        const __m128 t2 = _mm_mul_ps(t, t);
        __m128 series = _mm_add_ps(_mm_mul_ps(t2, _mm_set1_ps(1.0f / 7.0f)), _mm_set1_ps(1.0f / 5.0f));
        series = _mm_add_ps(_mm_mul_ps(t2, series), _mm_set1_ps(1.0f / 3.0f));
        series = _mm_add_ps(_mm_mul_ps(t2, series), one);
        const __m128 mantissaDb = _mm_mul_ps(_mm_mul_ps(t, series), _mm_set1_ps(8.6858896f)); // 20 / ln 10
        const __m128 exponentDb = _mm_mul_ps(_mm_cvtepi32_ps(e), _mm_set1_ps(3.0103f));
        return _mm_add_ps(exponentDb, mantissaDb);
    }

    /** 2 to the power of four exponents (reductionFor's), within 1.2e-6 of the exact gains, so
        within 1e-5 dB; an exponent of 0 gives exactly 1, noGain gives 0. */
    static __m128 octavesToGains(__m128 x) noexcept
    {
        // 2^x = 2^n x 2^f with n the nearest integer and |f| <= 1/2: the series of e^(f ln 2)
        // to its seventh term leaves 1.7e-7.
        const __m128i n = _mm_cvtps_epi32(x);
        const __m128 g = _mm_mul_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(n)), _mm_set1_ps(0.69314718f));
        const auto term = [g](__m128 series, float c)
        { return _mm_add_ps(_mm_mul_ps(series, g), _mm_set1_ps(c)); };
        __m128 series = term(_mm_set1_ps(1.0f / 720.0f), 1.0f / 120.0f);
        series = term(term(term(series, 1.0f / 24.0f), 1.0f / 6.0f), 0.5f);
        series = term(term(series, 1.0f), 1.0f);
        const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23));
        const __m128 audible = _mm_cmpgt_ps(x, _mm_set1_ps(noGain * 0.5f));
        return _mm_and_ps(_mm_mul_ps(series, scale), audible);
    }

    /** One power's level in dB (powers beyond 1e30 count as 1e30, 300 dB). */
    static double powerToDecibels(double power) noexcept
    {
        return (double)_mm_cvtss_f32(powersToDecibels(_mm_set1_ps((float)std::min(power, 1.0e30))));
    }

    /** One gain in dB's linear gain, as the compressor computes it; 0 at -100 dB and below. */
    static float decibelsToGain(double reductionDb) noexcept
    {
        return _mm_cvtss_f32(octavesToGains(_mm_set1_ps(octavesOf(reductionDb))));
    }

    static float octavesOf(double reductionDb) noexcept
    {
        return reductionDb <= -100.0 ? noGain : (float)(reductionDb * decibelsToOctaves);
    }

    static constexpr double decibelsToOctaves = 0.16609640474436813; // log2(10) / 20
    static constexpr float noGain = -64.0f; // below any reduction short of 100 dB (-16.6 octaves)

    float epsilon = 1.0e-25f;
    double thresholdDb = 0.0;
    double ratio = 1.0;
    double slope = 0.0;          // 1 / ratio - 1
    double thresholdPower = 1.0; // the threshold as a power; -1 below -100 dB, where the floor is above it
};
} // namespace quorin
