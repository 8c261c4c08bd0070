#pragma once

#include <emmintrin.h>

namespace quorin
{
/** Two filters' values (left and right) in lanes 0 and 1 of one register, with the arithmetic of a
    float lane by lane, so that a pair run in lanes gives the samples of each run alone. */
struct StereoLanes
{
    __m128 v;

    static StereoLanes of(float a, float b) noexcept { return {_mm_setr_ps(a, b, 0.0f, 0.0f)}; }
    static StereoLanes load(const float* a, const float* b) noexcept
    {
        return {_mm_unpacklo_ps(_mm_load_ss(a), _mm_load_ss(b))};
    }
    void store(float* a, float* b) const noexcept
    {
        _mm_store_ss(a, v);
        _mm_store_ss(b, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    float first() const noexcept { return _mm_cvtss_f32(v); }
    float second() const noexcept { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
    /** |x| <= 3.4e38 in every lane (a NaN is not). */
    bool finite() const noexcept
    {
        const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
        return _mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(3.4e38f))) == 0xf;
    }
    friend StereoLanes operator+(StereoLanes a, StereoLanes b) noexcept { return {_mm_add_ps(a.v, b.v)}; }
    friend StereoLanes operator-(StereoLanes a, StereoLanes b) noexcept { return {_mm_sub_ps(a.v, b.v)}; }
    friend StereoLanes operator*(StereoLanes a, StereoLanes b) noexcept { return {_mm_mul_ps(a.v, b.v)}; }
};
} // namespace quorin
