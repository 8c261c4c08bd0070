#include "framework/dsp/HilbertTransformer.h"

#include "framework/dsp/SimdRoute.h"

namespace quorin
{
namespace
{
constexpr std::array<double, HilbertTransformer::numStages> polesA{0.3609,  2.7412,   11.1573,
                                                                   44.7581, 179.6242, 798.4578};
constexpr std::array<double, HilbertTransformer::numStages> polesB{1.2524,  5.5671,   22.3423,
                                                                   89.6271, 364.7914, 2770.1114};
} // namespace

void HilbertTransformer::prepare(float newSampleRate)
{
    reset();
    if (newSampleRate == sampleRate || !(newSampleRate > 0.0f))
        return;
    sampleRate = newSampleRate;
    const double f = 47.12388980384689 / (double)sampleRate; // 15 pi / rate
    for (std::size_t i = 0; i < (std::size_t)numStages; ++i)
    {
        const double ga = f * polesA[i];
        const double gb = f * polesB[i];
        stages[i].coefficientA = (ga - 1.0) / (ga + 1.0);
        stages[i].coefficientB = (gb - 1.0) / (gb + 1.0);
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((target("avx"))) void
HilbertTransformer::processStereoSkewedAvx(HilbertTransformer& left, HilbertTransformer& right,
                                           const float* l, const float* r, double* abLeft, double* abRight,
                                           int count) noexcept
{
    processStereoWide(
        left, right, l, r, count, [=](int i, __m256d ab) __attribute__((target("avx"), always_inline)) {
            _mm_storeu_pd(abLeft + 2 * i, _mm256_castpd256_pd128(ab));
            _mm_storeu_pd(abRight + 2 * i, _mm256_extractf128_pd(ab, 1));
        });
}
#endif

void HilbertTransformer::processStereoBlock(HilbertTransformer& left, HilbertTransformer& right,
                                            const float* l, const float* r, double* abLeft, double* abRight,
                                            int count) noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    if (simdRoute() >= SimdRoute::avx)
    {
        processStereoSkewedAvx(left, right, l, r, abLeft, abRight, count);
        return;
    }
#endif
    left.processBlockSkewed(l, abLeft, count);
    right.processBlockSkewed(r, abRight, count);
}

// Stage k works on sample i - k in pass i, so the stages of one pass do not wait on each other:
// each waits only on its own state, and a pass takes about one stage's time. Lanes hold chain A
// and chain B: the arithmetic of process, lane by lane.
void HilbertTransformer::processBlockSkewed(const float* x, double* ab, int count) noexcept
{
    constexpr int n = numStages;
    __m128d c[n], state[n], out[n];
    for (int k = 0; k < n; ++k)
    {
        c[(size_t)k] = _mm_set_pd(stages[(size_t)k].coefficientB, stages[(size_t)k].coefficientA);
        state[(size_t)k] = _mm_set_pd(stages[(size_t)k].stateB, stages[(size_t)k].stateA);
        out[(size_t)k] = _mm_setzero_pd();
    }
    const auto stage = [&](int k, __m128d in)
    {
        const __m128d v = _mm_sub_pd(in, _mm_mul_pd(c[(size_t)k], state[(size_t)k]));
        out[(size_t)k] = _mm_add_pd(_mm_mul_pd(c[(size_t)k], v), state[(size_t)k]);
        state[(size_t)k] = v;
    };
    // Filling: pass i runs stages 0 .. i.
    for (int i = 0; i < std::min(count, n - 1); ++i)
    {
        for (int k = i; k > 0; --k)
            stage(k, out[(size_t)k - 1]);
        stage(0, _mm_set1_pd((double)x[i]));
    }
    // Full passes: sample i enters, sample i - n + 1 leaves.
    for (int i = n - 1; i < count; ++i)
    {
        for (int k = n - 1; k > 0; --k)
            stage(k, out[(size_t)k - 1]);
        stage(0, _mm_set1_pd((double)x[i]));
        _mm_storeu_pd(ab + 2 * (i - n + 1), out[(size_t)n - 1]);
    }
    // Draining: pass count - 1 + j runs the stages from j on that still have a sample.
    for (int j = 1; j < n; ++j)
    {
        for (int k = std::min(n - 1, count - 1 + j); k >= j; --k)
            stage(k, out[(size_t)k - 1]);
        if (const int leaving = count - n + j; leaving >= 0)
            _mm_storeu_pd(ab + 2 * leaving, out[(size_t)n - 1]);
    }
    for (int k = 0; k < n; ++k)
    {
        stages[(size_t)k].stateA = _mm_cvtsd_f64(state[(size_t)k]);
        stages[(size_t)k].stateB = _mm_cvtsd_f64(_mm_unpackhi_pd(state[(size_t)k], state[(size_t)k]));
    }
}

void HilbertTransformer::reset()
{
    for (auto& s : stages)
        s.stateA = s.stateB = 0.0;
}
} // namespace quorin
