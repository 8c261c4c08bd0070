/*
 * Runs a four-state linear filter in place on a left/right pair of buffers: new state = columns
 * times state plus input times x, and y = output times state plus direct times x. `of` folds an
 * output feedback and an input gain into those matrices. runPair keeps each side's coefficients
 * fixed and stops both sides at the first non-finite output. runPairGliding moves one shared
 * coefficient set linearly from start toward end, zeroing a failing side instead of stopping. Both
 * pick a 256-bit path holding both sides when simdRoute() reports AVX, and otherwise run 128-bit
 * registers per side, with sums in the same order.
 */
#include "framework/dsp/LadderStateSpace.h"
#include "framework/dsp/SimdRoute.h"

#include <immintrin.h>

namespace quorin
{
// With y = output·s + direct·gain·x and state k fed stagesInput[k]·gain·x minus feedback[k]·y,
// expanding y gives the entries built here. The result needs no feedback term while running.
LadderStateSpace LadderStateSpace::of(const std::array<State, 4>& stages, const State& stagesInput,
                                      const State& output, float direct, const State& feedback,
                                      float gain) noexcept
{
    LadderStateSpace m;
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t k = 0; k < 4; ++k)
            m.columns[j][k] = stages[j][k] - feedback[k] * output[j];
    for (std::size_t k = 0; k < 4; ++k)
        m.input[k] = (stagesInput[k] - feedback[k] * direct) * gain;
    m.output = output;
    m.direct = direct * gain;
    return m;
}

namespace
{
/** One side's coefficients in the lanes of one register, state k in lane k; y comes out in every
    lane. The sums run in the order of outputOf and advance. */
struct Lanes
{
    __m128 c0, c1, c2, c3, input, output, direct;

    static Lanes of(const LadderStateSpace& m) noexcept
    {
        return {_mm_loadu_ps(m.columns[0].data()),
                _mm_loadu_ps(m.columns[1].data()),
                _mm_loadu_ps(m.columns[2].data()),
                _mm_loadu_ps(m.columns[3].data()),
                _mm_loadu_ps(m.input.data()),
                _mm_loadu_ps(m.output.data()),
                _mm_set1_ps(m.direct)};
    }

    __m128 outputOf(__m128 x, __m128 s) const noexcept
    {
        const __m128 p = _mm_mul_ps(output, s);
        // Swapping neighbours puts p0+p1 in lanes 0 and 1 and p2+p3 in lanes 2 and 3. Swapping
        // halves then puts (p0+p1)+(p2+p3) in all four, so every lane holds y.
        const __m128 pairs = _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m128 sum = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm_add_ps(_mm_mul_ps(direct, x), sum);
    }

    __m128 advance(__m128 x, __m128 s) const noexcept
    {
        // Shuffles 0x00, 0x55, 0xaa and 0xff broadcast states 0 to 3, each scaling its column. New
        // state k is then the sum over j of columns[j][k]·s_j, plus input[k]·x.
        const __m128 low = _mm_add_ps(_mm_mul_ps(c0, _mm_shuffle_ps(s, s, 0x00)),
                                      _mm_mul_ps(c1, _mm_shuffle_ps(s, s, 0x55)));
        const __m128 high = _mm_add_ps(_mm_mul_ps(c2, _mm_shuffle_ps(s, s, 0xaa)),
                                       _mm_mul_ps(c3, _mm_shuffle_ps(s, s, 0xff)));
        return _mm_add_ps(_mm_add_ps(low, high), _mm_mul_ps(input, x));
    }

    void glide(const Lanes& step) noexcept
    {
        c0 = _mm_add_ps(c0, step.c0), c1 = _mm_add_ps(c1, step.c1);
        c2 = _mm_add_ps(c2, step.c2), c3 = _mm_add_ps(c3, step.c3);
        input = _mm_add_ps(input, step.input), output = _mm_add_ps(output, step.output);
        direct = _mm_add_ps(direct, step.direct);
    }
};

/** Lanes within 3.4e38 in magnitude (a NaN is not), as a mask. */
__m128 finiteMask(__m128 v) noexcept
{
    // Clearing the sign bit gives the magnitude. The ordered compare is false for NaN, and
    // infinity exceeds 3.4e38, so both give a zero lane.
    const __m128 magnitude = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_cmple_ps(magnitude, _mm_set1_ps(3.4e38f));
}

/** The per-sample change of every coefficient from start toward end over count samples. */
LadderStateSpace stepOf(const LadderStateSpace& start, const LadderStateSpace& end, int count) noexcept
{
    // count must be positive here. A coefficient going from 0 to 1 over count 4 steps by 0.25, so
    // the samples use 0, 0.25, 0.5 and 0.75, since each glide follows its sample.
    const float w = 1.0f / (float)count;
    LadderStateSpace step;
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t k = 0; k < 4; ++k)
            step.columns[j][k] = (end.columns[j][k] - start.columns[j][k]) * w;
    for (std::size_t k = 0; k < 4; ++k)
    {
        step.input[k] = (end.input[k] - start.input[k]) * w;
        step.output[k] = (end.output[k] - start.output[k]) * w;
    }
    step.direct = (end.direct - start.direct) * w;
    return step;
}

#if defined(__GNUC__) && defined(__x86_64__)
/** Both sides in the two halves of one wide register: left in lanes 0 to 3, right in 4 to 7. */
struct WideLanes
{
    __m256 c0, c1, c2, c3, input, output, direct;

    __attribute__((target("avx"))) static __m256 both(const float* left, const float* right) noexcept
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(left)), _mm_loadu_ps(right), 1);
    }

    __attribute__((target("avx"))) static WideLanes of(const LadderStateSpace& l,
                                                       const LadderStateSpace& r) noexcept
    {
        return {both(l.columns[0].data(), r.columns[0].data()),
                both(l.columns[1].data(), r.columns[1].data()),
                both(l.columns[2].data(), r.columns[2].data()),
                both(l.columns[3].data(), r.columns[3].data()),
                both(l.input.data(), r.input.data()),
                both(l.output.data(), r.output.data()),
                _mm256_insertf128_ps(_mm256_set1_ps(l.direct), _mm_set1_ps(r.direct), 1)};
    }

    __attribute__((target("avx"))) __m256 outputOf(__m256 x, __m256 s) const noexcept
    {
        const __m256 p = _mm256_mul_ps(output, s);
        // _mm256_permute_ps shuffles within each 128-bit half, so the two sides' sums never mix:
        // lanes 0 to 3 hold left's y and lanes 4 to 7 hold right's.
        const __m256 pairs = _mm256_add_ps(p, _mm256_permute_ps(p, _MM_SHUFFLE(2, 3, 0, 1)));
        const __m256 sum = _mm256_add_ps(pairs, _mm256_permute_ps(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        return _mm256_add_ps(_mm256_mul_ps(direct, x), sum);
    }

    __attribute__((target("avx"))) __m256 advance(__m256 x, __m256 s) const noexcept
    {
        const __m256 low = _mm256_add_ps(_mm256_mul_ps(c0, _mm256_permute_ps(s, 0x00)),
                                         _mm256_mul_ps(c1, _mm256_permute_ps(s, 0x55)));
        const __m256 high = _mm256_add_ps(_mm256_mul_ps(c2, _mm256_permute_ps(s, 0xaa)),
                                          _mm256_mul_ps(c3, _mm256_permute_ps(s, 0xff)));
        return _mm256_add_ps(_mm256_add_ps(low, high), _mm256_mul_ps(input, x));
    }

    __attribute__((target("avx"))) void glide(const WideLanes& step) noexcept
    {
        c0 = _mm256_add_ps(c0, step.c0), c1 = _mm256_add_ps(c1, step.c1);
        c2 = _mm256_add_ps(c2, step.c2), c3 = _mm256_add_ps(c3, step.c3);
        input = _mm256_add_ps(input, step.input), output = _mm256_add_ps(output, step.output);
        direct = _mm256_add_ps(direct, step.direct);
    }

    __attribute__((target("avx"))) static __m256 inputs(const float* l, const float* r) noexcept
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_set1_ps(*l)), _mm_set1_ps(*r), 1);
    }

    __attribute__((target("avx"))) static __m256 finiteMask(__m256 v) noexcept
    {
        const __m256 magnitude = _mm256_and_ps(v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
        return _mm256_cmp_ps(magnitude, _mm256_set1_ps(3.4e38f), _CMP_LE_OQ);
    }

    __attribute__((target("avx"))) static void store(__m256 y, float* l, float* r) noexcept
    {
        _mm_store_ss(l, _mm256_castps256_ps128(y));
        _mm_store_ss(r, _mm256_extractf128_ps(y, 1));
    }
};

__attribute__((target("avx"))) int runPairAvx(const LadderStateSpace& left, const LadderStateSpace& right,
                                              LadderStateSpace::State& leftState,
                                              LadderStateSpace::State& rightState, float* l, float* r,
                                              int count) noexcept
{
    const auto m = WideLanes::of(left, right);
    __m256 s = WideLanes::both(leftState.data(), rightState.data());
    int i = 0;
    for (; i < count; ++i)
    {
        const __m256 x = WideLanes::inputs(l + i, r + i);
        const __m256 y = m.outputOf(x, s);
        // All eight bits set means both outputs are finite. Otherwise the loop stops before
        // advancing or storing, so samples from i on stay untouched and the saved states are those
        // sample i started from.
        if (_mm256_movemask_ps(WideLanes::finiteMask(y)) != 0xff)
            break;
        s = m.advance(x, s);
        WideLanes::store(y, l + i, r + i);
    }
    _mm_storeu_ps(leftState.data(), _mm256_castps256_ps128(s));
    _mm_storeu_ps(rightState.data(), _mm256_extractf128_ps(s, 1));
    // i is how many samples were written on both sides; it equals count when none failed.
    return i;
}

__attribute__((target("avx"))) void runPairGlidingAvx(const LadderStateSpace& start,
                                                      const LadderStateSpace& step,
                                                      LadderStateSpace::State& leftState,
                                                      LadderStateSpace::State& rightState, float* l, float* r,
                                                      int count) noexcept
{
    auto m = WideLanes::of(start, start);
    const auto d = WideLanes::of(step, step);
    __m256 s = WideLanes::both(leftState.data(), rightState.data());
    for (int i = 0; i < count; ++i)
    {
        const __m256 x = WideLanes::inputs(l + i, r + i);
        __m256 y = m.outputOf(x, s);
        s = m.advance(x, s);
        // A branch rather than the mask alone keeps the output's test off the states' path.
        const __m256 finite = WideLanes::finiteMask(y);
        if (_mm256_movemask_ps(finite) != 0xff) [[unlikely]]
        {
            // The mask comes from y, which is the same across a side's half. A failing side has
            // its whole state and this sample zeroed, the other side keeps its lanes, and the
            // block continues.
            s = _mm256_and_ps(s, finite);
            y = _mm256_and_ps(y, finite);
        }
        WideLanes::store(y, l + i, r + i);
        m.glide(d);
    }
    _mm_storeu_ps(leftState.data(), _mm256_castps256_ps128(s));
    _mm_storeu_ps(rightState.data(), _mm256_extractf128_ps(s, 1));
}
#else
// Where these AVX versions are not compiled, runPairAvx reports no samples written and
// runPairGlidingAvx changes nothing.
int runPairAvx(const LadderStateSpace&, const LadderStateSpace&, LadderStateSpace::State&,
               LadderStateSpace::State&, float*, float*, int) noexcept
{
    return 0;
}
void runPairGlidingAvx(const LadderStateSpace&, const LadderStateSpace&, LadderStateSpace::State&,
                       LadderStateSpace::State&, float*, float*, int) noexcept
{
}
#endif
} // namespace

int LadderStateSpace::runPair(const LadderStateSpace& left, const LadderStateSpace& right, State& leftState,
                              State& rightState, float* l, float* r, int count) noexcept
{
    if (simdRoute() >= SimdRoute::avx)
        return runPairAvx(left, right, leftState, rightState, l, r, count);
    const auto first = Lanes::of(left), second = Lanes::of(right);
    __m128 sl = _mm_loadu_ps(leftState.data()), sr = _mm_loadu_ps(rightState.data());
    int i = 0;
    for (; i < count; ++i)
    {
        const __m128 xl = _mm_set1_ps(l[i]), xr = _mm_set1_ps(r[i]);
        const __m128 yl = first.outputOf(xl, sl), yr = second.outputOf(xr, sr);
        // Unpacking puts left's and right's y in lanes 0 and 1. Unless both bits are set, both
        // sides stop at the same index, as on the AVX path.
        if ((_mm_movemask_ps(finiteMask(_mm_unpacklo_ps(yl, yr))) & 0x3) != 0x3)
            break;
        sl = first.advance(xl, sl);
        sr = second.advance(xr, sr);
        _mm_store_ss(l + i, yl);
        _mm_store_ss(r + i, yr);
    }
    _mm_storeu_ps(leftState.data(), sl);
    _mm_storeu_ps(rightState.data(), sr);
    return i;
}

void LadderStateSpace::runPairGliding(const LadderStateSpace& start, const LadderStateSpace& end,
                                      State& leftState, State& rightState, float* l, float* r,
                                      int count) noexcept
{
    // Returning here keeps stepOf from dividing by a zero or negative count.
    if (count <= 0)
        return;
    const auto step = stepOf(start, end, count);
    if (simdRoute() >= SimdRoute::avx)
        return runPairGlidingAvx(start, step, leftState, rightState, l, r, count);
    // One coefficient set serves both sides; only their states differ.
    auto m = Lanes::of(start);
    const auto d = Lanes::of(step);
    __m128 sl = _mm_loadu_ps(leftState.data()), sr = _mm_loadu_ps(rightState.data());
    for (int i = 0; i < count; ++i)
    {
        const __m128 xl = _mm_set1_ps(l[i]), xr = _mm_set1_ps(r[i]);
        __m128 yl = m.outputOf(xl, sl), yr = m.outputOf(xr, sr);
        sl = m.advance(xl, sl);
        sr = m.advance(xr, sr);
        const __m128 finiteLeft = finiteMask(yl), finiteRight = finiteMask(yr);
        // Lane 0 of the combined mask clears when either side fails. Each side is then masked by
        // its own result, so a finite side, with an all-ones mask, stays as computed.
        if ((_mm_movemask_ps(_mm_and_ps(finiteLeft, finiteRight)) & 0x1) == 0) [[unlikely]]
        {
            sl = _mm_and_ps(sl, finiteLeft), yl = _mm_and_ps(yl, finiteLeft);
            sr = _mm_and_ps(sr, finiteRight), yr = _mm_and_ps(yr, finiteRight);
        }
        _mm_store_ss(l + i, yl);
        _mm_store_ss(r + i, yr);
        m.glide(d);
    }
    _mm_storeu_ps(leftState.data(), sl);
    _mm_storeu_ps(rightState.data(), sr);
}
} // namespace quorin
