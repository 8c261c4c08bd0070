#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorin
{
/** Two chains of six first-order allpass stages, (c + z^-1) / (1 + c z^-1), whose outputs differ
    in phase by about 90 degrees across the audio band. Runs in double precision. */
class HilbertTransformer
{
public:
    static constexpr int numStages = 6;

    /** Zeroes the states and, when the rate changed, recomputes the coefficients. */
    void prepare(float sampleRate);
    void reset();

    /** Both chains take x; a and b receive their outputs. */
    void process(double x, double& a, double& b) noexcept
    {
        // Both chains in one loop, stage by stage, so that each stage's two halves run as one pair.
        double xa = x, xb = x;
        for (auto& s : stages)
        {
            const double va = xa - s.coefficientA * s.stateA;
            const double vb = xb - s.coefficientB * s.stateB;
            xa = s.coefficientA * va + s.stateA;
            xb = s.coefficientB * vb + s.stateB;
            s.stateA = va;
            s.stateB = vb;
        }
        a = xa;
        b = xb;
    }

    /** process on count samples of two transformers at once, stage by stage over the block: each
        stage then waits only on its own state from one sample to the next, not on the stages
        before it. Both chains' outputs go to ab, interleaved (a0, b0, a1, b1, ...); the samples
        are the same as process gives one by one. */
    static void processStereoBlock(HilbertTransformer& left, HilbertTransformer& right, const float* l,
                                   const float* r, double* abLeft, double* abRight, int count) noexcept;

#if defined(__GNUC__) && defined(__x86_64__)
    /** processStereoBlock's chains in the four lanes of one wide register (left's a and b, then
        right's), handing sample i's outputs to consume (i, ab) in order instead of storing them,
        so that a caller's own work per sample runs in the same loop and overlaps the chains.
        Only where the processor has AVX. */
    template <typename Consume>
    __attribute__((target("avx"))) static void
    processStereoWide(HilbertTransformer& left, HilbertTransformer& right, const float* l, const float* r,
                      int count, Consume&& consume);
#endif

    float getSampleRate() const noexcept
    {
        return sampleRate;
    }
    double getCoefficientA(int stage) const
    {
        return stages[(std::size_t)stage].coefficientA;
    }
    double getCoefficientB(int stage) const
    {
        return stages[(std::size_t)stage].coefficientB;
    }

private:
    void processBlockSkewed(const float* x, double* ab, int count) noexcept;
#if defined(__GNUC__) && defined(__x86_64__)
    static void processStereoSkewedAvx(HilbertTransformer& left, HilbertTransformer& right, const float* l,
                                       const float* r, double* abLeft, double* abRight, int count) noexcept;
#endif

    /** One stage of each chain: coefficients next to each other, states next to each other. */
    struct alignas(16) Stage
    {
        double coefficientA = 0.0, coefficientB = 0.0;
        double stateA = 0.0, stateB = 0.0;
    };

    float sampleRate = 0.0f;
    std::array<Stage, numStages> stages{};
};

#if defined(__GNUC__) && defined(__x86_64__)
// processBlockSkewed of both transformers at once: stage k works on sample i - k in pass i, so the
// stages of one pass do not wait on each other. The same additions and multiplications, lane by
// lane.
template <typename Consume>
__attribute__((target("avx"))) void
HilbertTransformer::processStereoWide(HilbertTransformer& left, HilbertTransformer& right, const float* l,
                                      const float* r, int count, Consume&& consume)
{
    constexpr int n = numStages;
    __m256d c[n], state[n], out[n];
    for (std::size_t k = 0; k < (std::size_t)n; ++k)
    {
        const Stage &a = left.stages[k], &b = right.stages[k];
        c[k] = _mm256_setr_pd(a.coefficientA, a.coefficientB, b.coefficientA, b.coefficientB);
        state[k] = _mm256_setr_pd(a.stateA, a.stateB, b.stateA, b.stateB);
        out[k] = _mm256_setzero_pd();
    }
    const auto stage = [&](int k, __m256d in) __attribute__((target("avx")))
    {
        const __m256d v = _mm256_sub_pd(in, _mm256_mul_pd(c[(std::size_t)k], state[(std::size_t)k]));
        out[(std::size_t)k] = _mm256_add_pd(_mm256_mul_pd(c[(std::size_t)k], v), state[(std::size_t)k]);
        state[(std::size_t)k] = v;
    };
    const auto input = [&](int i) __attribute__((target("avx")))
    {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_set1_pd((double)l[i])),
                                    _mm_set1_pd((double)r[i]), 1);
    };
    // Filling: pass i runs stages 0 .. i.
    for (int i = 0; i < std::min(count, n - 1); ++i)
    {
        for (int k = i; k > 0; --k)
            stage(k, out[(std::size_t)k - 1]);
        stage(0, input(i));
    }
    // Full passes: sample i enters, sample i - n + 1 leaves.
    for (int i = n - 1; i < count; ++i)
    {
        for (int k = n - 1; k > 0; --k)
            stage(k, out[(std::size_t)k - 1]);
        stage(0, input(i));
        consume(i - n + 1, out[(std::size_t)n - 1]);
    }
    // Draining: pass count - 1 + j runs the stages from j on that still have a sample.
    for (int j = 1; j < n; ++j)
    {
        for (int k = std::min(n - 1, count - 1 + j); k >= j; --k)
            stage(k, out[(std::size_t)k - 1]);
        if (const int leaving = count - n + j; leaving >= 0)
            consume(leaving, out[(std::size_t)n - 1]);
    }
    for (std::size_t k = 0; k < (std::size_t)n; ++k)
    {
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, state[k]);
        left.stages[k].stateA = lanes[0];
        left.stages[k].stateB = lanes[1];
        right.stages[k].stateA = lanes[2];
        right.stages[k].stateB = lanes[3];
    }
}
#endif
} // namespace quorin
