#include "framework/dsp/FrequencyShifter.h"

#include "framework/dsp/SampleChecks.h"
#include "framework/dsp/SimdRoute.h"

#include <algorithm>
#include <array>
#include <limits>

#include <immintrin.h>

namespace quorin
{
namespace
{
// The oscillators' table, read back through an oscillator spanning 0 .. 1, and the slopes between
// its neighbouring points. exact when reading it here gives what an oscillator spanning -1 .. 1
// (the shifter's) gives, checked at start-up over every interval; else the oscillators read it.
struct SineTable
{
    static constexpr int size = WavetableLfo::tableSize;
    std::array<float, size + 1> values{}, slopes{};
    bool exact = true;

    SineTable()
    {
        WavetableLfo probe(0.0f, 0.0f, 1.0f);
        for (int k = 0; k < size; ++k)
        {
            probe.setPosition(k);
            values[(size_t)k] = probe.nextRawValue();
        }
        values[size] = values[0];
        for (size_t k = 0; k < size; ++k)
            slopes[k] = values[k + 1] - values[k];
        slopes[size] = slopes[0];

        WavetableLfo check(0.0f, -1.0f, 1.0f);
        for (int k = 0; k < size; ++k)
        {
            const double position = k + 0.6180339887;
            check.setPosition(position);
            const auto i = (size_t)k;
            const float fraction = (float)(position - (double)k);
            exact = exact && check.nextRawValue() == (values[i] + fraction * slopes[i]) * 2.0f + -1.0f;
        }
    }
};
const SineTable sineTable;
} // namespace

FrequencyShifter::FrequencyShifter() = default;

void FrequencyShifter::prepare(double newSampleRate, int maxBlockSize)
{
    if ((int)chainOutputs.size() < 2 * maxBlockSize)
    {
        chainOutputs.assign((size_t)(2 * maxBlockSize), 0.0);
        mixTerms.assign((size_t)(2 * maxBlockSize), 0.0);
        mixWeights.assign((size_t)maxBlockSize, 0.0f);
    }
    if (!(newSampleRate > 0.0))
        return;
    const auto rate = (float)newSampleRate;
    hilbert.prepare(rate);
    if (rate != sampleRate)
    {
        sampleRate = rate;
        for (auto* oscillator : {&sineOscillator, &cosineOscillator})
        {
            oscillator->setSampleRate(rate);
            oscillator->setFrequency(shiftHz);
        }
        highPassCoefficients = juce::IIRCoefficients::makeHighPass(newSampleRate, 40.0);
        lowPassCoefficients = juce::IIRCoefficients::makeLowPass(newSampleRate, newSampleRate / 2.0 - 100.0);
        highPass.setCoefficients(highPassCoefficients);
        lowPass.setCoefficients(lowPassCoefficients);
    }
    reset();
}

// mix's oscillator values and weights for the next count samples, which do not depend on the
// signal, into mixTerms ((cosine, sine) pairs) and mixWeights (the weights mixSample gives). Once
// switched off and faded out the oscillators stand still, and both values and the weight are 0,
// which leaves the mix at b.
void FrequencyShifter::fillMixTerms(int count) noexcept
{
    double* terms = mixTerms.data();
    float* weights = mixWeights.data();
    int i = 0;
    for (; i < count && !isPlain() && enableRamp.getCurrentGain() != enableTarget; ++i)
    {
        terms[2 * i] = cosineOscillator.nextRawValue();
        terms[2 * i + 1] = sineOscillator.nextRawValue();
        weights[i] = enableRamp.mixSample(0.0f, 1.0f, enableTarget);
    }
    if (isPlain())
    {
        std::fill(terms + 2 * i, terms + 2 * count, 0.0);
        std::fill(weights + i, weights + count, 0.0f);
        return;
    }
    // Faded in, the weight stands at its target. The oscillators fill local arrays, which keeps
    // their positions in registers.
    std::fill(weights + i, weights + count, enableTarget);
    constexpr int chunk = 64;
    float s[chunk], co[chunk];
    while (i < count)
    {
        const int n = std::min(chunk, count - i);
        for (int k = 0; k < n; ++k)
        {
            co[k] = cosineOscillator.nextRawValue();
            s[k] = sineOscillator.nextRawValue();
        }
        for (int k = 0; k < n; ++k)
        {
            terms[2 * (i + k)] = co[k];
            terms[2 * (i + k) + 1] = s[k];
        }
        i += n;
    }
}

// mix from the chains' outputs (a, b) and fillMixTerms' terms and weight.
float FrequencyShifter::mixOf(const double* ab, const double* terms, float weight) noexcept
{
    const float b = (float)ab[1];
    const float shifted = (float)(terms[0] * ab[0] + terms[1] * ab[1]);
    return b + (shifted - b) * weight;
}

// The two sides' output filters run in the four lanes of one register, skewed by a sample: lanes 0
// and 1 hold the high-passes of left and right on sample i, lanes 2 and 3 their low-passes on the
// high-passes' outputs of sample i - 1. The arithmetic of Biquad lane by lane, its snap to zero
// included, with the states in locals.
struct FrequencyShifter::StereoFilters
{
    StereoFilters(FrequencyShifter& leftShifter, FrequencyShifter& rightShifter, float* l, float* r) noexcept
        : left(leftShifter), right(rightShifter), outLeft(l), outRight(r)
    {
        for (size_t k = 0; k < 5; ++k)
            c[k] =
                _mm_setr_ps(left.highPass.c[k], right.highPass.c[k], left.lowPass.c[k], right.lowPass.c[k]);
        v1 = _mm_setr_ps(left.highPass.v1, right.highPass.v1, left.lowPass.v1, right.lowPass.v1);
        v2 = _mm_setr_ps(left.highPass.v2, right.highPass.v2, left.lowPass.v2, right.lowPass.v2);
    }

    /** Sample i's mixes in lanes 0 (left) and 1 (right), for i = 0, 1, 2 ... */
    void add(int i, __m128 mixes) noexcept
    {
        if (i > 0)
        {
            process(_mm_movelh_ps(mixes, out));
            output(i - 1);
            return;
        }
        // The first sample must not move the low-passes.
        const __m128 lowV1 = v1, lowV2 = v2;
        process(_mm_movelh_ps(mixes, out));
        v1 = keep(highLanes(), v1, lowV1);
        v2 = keep(highLanes(), v2, lowV2);
    }

    /** After count samples (at least 1): the last one through the low-passes, without moving the
        high-passes, and the states back into the filters. */
    void finish(int count) noexcept
    {
        const __m128 highV1 = v1, highV2 = v2;
        process(_mm_movelh_ps(_mm_setzero_ps(), out));
        output(count - 1);
        v1 = keep(highLanes(), highV1, v1);
        v2 = keep(highLanes(), highV2, v2);

        alignas(16) float s1[4], s2[4];
        _mm_store_ps(s1, v1);
        _mm_store_ps(s2, v2);
        left.highPass.v1 = s1[0], right.highPass.v1 = s1[1];
        left.lowPass.v1 = s1[2], right.lowPass.v1 = s1[3];
        left.highPass.v2 = s2[0], right.highPass.v2 = s2[1];
        left.lowPass.v2 = s2[2], right.lowPass.v2 = s2[3];
    }

private:
    // The snap to zero masks the products of out rather than out itself, so that the multiplies
    // wait on the sum only, not on the comparison too: a snapped out gives +0 where Biquad's
    // product of 0 may be -0, which changes no sum but one that is 0 itself, and an output that
    // is 0 snaps to +0 in both.
    void process(__m128 in) noexcept
    {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 sum = _mm_add_ps(_mm_mul_ps(c[0], in), v1);
        const __m128 kept = _mm_cmpgt_ps(_mm_and_ps(sum, magnitude), _mm_set1_ps(1.0e-8f));
        out = _mm_and_ps(sum, kept);
        v1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(c[1], in), _mm_and_ps(_mm_mul_ps(c[3], sum), kept)), v2);
        v2 = _mm_sub_ps(_mm_mul_ps(c[2], in), _mm_and_ps(_mm_mul_ps(c[4], sum), kept));
    }

    // The low-passes' outputs, in lanes 2 and 3, belong to sample i.
    void output(int i) noexcept
    {
        const __m128 low = _mm_movehl_ps(out, out);
        _mm_store_ss(outLeft + i, low);
        _mm_store_ss(outRight + i, _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1)));
    }

    static __m128 highLanes() noexcept { return _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0)); }
    static __m128 keep(__m128 lanes, __m128 moved, __m128 kept) noexcept
    {
        return _mm_or_ps(_mm_and_ps(lanes, moved), _mm_andnot_ps(lanes, kept));
    }

    FrequencyShifter &left, &right;
    float *outLeft, *outRight;
    __m128 c[5], v1, v2, out = _mm_setzero_ps();
};

#if defined(__GNUC__) && defined(__x86_64__)
// fillMixTerms of both sides while neither fades: the four oscillators advance in the lanes of one
// register (left's cosine and sine, then right's) and read their table exactly as they do
// themselves. A switched-off side's stand still, and its weight of 0 leaves its mix at b.
__attribute__((target("avx512f,avx512vl"), optimize("fp-contract=off"))) void
FrequencyShifter::fillSteadyMixTerms(FrequencyShifter& left, FrequencyShifter& right, int count) noexcept
{
    const bool onLeft = !left.isPlain(), onRight = !right.isPlain();
    __m256d positions =
        _mm256_setr_pd(left.cosineOscillator.getPosition(), left.sineOscillator.getPosition(),
                       right.cosineOscillator.getPosition(), right.sineOscillator.getPosition());
    const __m256d increments = _mm256_setr_pd(onLeft ? left.cosineOscillator.getIncrement() : 0.0,
                                              onLeft ? left.sineOscillator.getIncrement() : 0.0,
                                              onRight ? right.cosineOscillator.getIncrement() : 0.0,
                                              onRight ? right.sineOscillator.getIncrement() : 0.0);
    const __m256d size = _mm256_set1_pd((double)WavetableLfo::tableSize), zero = _mm256_setzero_pd();
    const __m128 range = _mm_set1_ps(oscillatorMaximum - oscillatorMinimum);
    const __m128 minimum = _mm_set1_ps(oscillatorMinimum);
    double *termsLeft = left.mixTerms.data(), *termsRight = right.mixTerms.data();
    for (int i = 0; i < count; ++i)
    {
        const __m128i k = _mm256_cvttpd_epi32(positions);
        const __m128 fraction = _mm256_cvtpd_ps(_mm256_sub_pd(positions, _mm256_cvtepi32_pd(k)));
        const __m128 value = _mm_i32gather_ps(sineTable.values.data(), k, 4);
        const __m128 slope = _mm_i32gather_ps(sineTable.slopes.data(), k, 4);
        const __m256d terms = _mm256_cvtps_pd(
            _mm_add_ps(_mm_mul_ps(_mm_add_ps(value, _mm_mul_ps(fraction, slope)), range), minimum));
        _mm_storeu_pd(termsLeft + 2 * i, _mm256_castpd256_pd128(terms));
        _mm_storeu_pd(termsRight + 2 * i, _mm256_extractf128_pd(terms, 1));
        positions = _mm256_add_pd(positions, increments);
        const __m256d above = _mm256_cmp_pd(positions, size, _CMP_GE_OQ);
        const __m256d below = _mm256_cmp_pd(positions, zero, _CMP_LT_OQ);
        if (_mm256_movemask_pd(_mm256_or_pd(above, below)) != 0)
            positions = _mm256_blendv_pd(_mm256_blendv_pd(positions, _mm256_add_pd(positions, size), below),
                                         _mm256_sub_pd(positions, size), above);
    }
    std::fill_n(left.mixWeights.data(), count, left.enableTarget);
    std::fill_n(right.mixWeights.data(), count, right.enableTarget);
    alignas(32) double ends[4];
    _mm256_store_pd(ends, positions);
    if (onLeft)
    {
        left.cosineOscillator.setPosition(ends[0]);
        left.sineOscillator.setPosition(ends[1]);
    }
    if (onRight)
    {
        right.cosineOscillator.setPosition(ends[2]);
        right.sineOscillator.setPosition(ends[3]);
    }
}

// The chains, the mixes and the output filters of both sides in one loop, a sample at a time: the
// filters' recurrence, the longest wait of a sample, then overlaps the chains' work. Their states
// need more than 16 registers, hence the larger register file. (That instruction set also brings
// fused multiply-adds, which would round differently: contraction stays off.)
__attribute__((target("avx512f,avx512vl"), optimize("fp-contract=off"), flatten)) void
FrequencyShifter::runWide(FrequencyShifter& left, FrequencyShifter& right, bool plain, float* l, float* r,
                          int count) noexcept
{
    // The filters' states stay in registers only as locals of the loop's own function.
    StereoFilters filters(left, right, l, r);
    if (plain)
    {
        HilbertTransformer::processStereoWide(left.hilbert, right.hilbert, l, r, count,
                                              [&](int i, __m256d ab)
                                              {
                                                  const __m128 both = _mm256_cvtpd_ps(ab);
                                                  filters.add(
                                                      i, _mm_shuffle_ps(both, both, _MM_SHUFFLE(3, 1, 3, 1)));
                                              });
        filters.finish(count);
        return;
    }
    const auto fading = [](const FrequencyShifter& s)
    { return s.enableRamp.getCurrentGain() != s.enableTarget; };
    if (sineTable.exact && !fading(left) && !fading(right))
        fillSteadyMixTerms(left, right, count);
    else
    {
        left.fillMixTerms(count);
        right.fillMixTerms(count);
    }
    const double* termsLeft = left.mixTerms.data();
    const double* termsRight = right.mixTerms.data();
    const float* weightsLeft = left.mixWeights.data();
    const float* weightsRight = right.mixWeights.data();
    // mixOf lane by lane.
    HilbertTransformer::processStereoWide(
        left.hilbert, right.hilbert, l, r, count,
        [&](int i, __m256d ab)
        {
            const __m256d terms = _mm256_insertf128_pd(
                _mm256_castpd128_pd256(_mm_loadu_pd(termsLeft + 2 * i)), _mm_loadu_pd(termsRight + 2 * i), 1);
            const __m256d products = _mm256_mul_pd(ab, terms);
            const __m128 sums = _mm256_cvtpd_ps(_mm256_hadd_pd(products, products));
            const __m128 both = _mm256_cvtpd_ps(ab);
            const __m128 b = _mm_shuffle_ps(both, both, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 shifted = _mm_shuffle_ps(sums, sums, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 weights =
                _mm_unpacklo_ps(_mm_load_ss(weightsLeft + i), _mm_load_ss(weightsRight + i));
            filters.add(i, _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(shifted, b), weights)));
        });
    filters.finish(count);
}
#endif

void FrequencyShifter::processStereo(FrequencyShifter& left, FrequencyShifter& right, float* l, float* r,
                                     int count) noexcept
{
    const int piece = (int)std::min(left.chainOutputs.size(), right.chainOutputs.size()) / 2;
    const SimdRoute route = simdRoute();
    for (int start = 0; start < count;)
    {
        const int n = std::min(count - start, std::max(1, piece));
        float* pl = l + start;
        float* pr = r + start;
        // A sample that is not finite resets the shifter where it occurs: run such a piece sample
        // by sample. (Finite samples keep the stable allpass chains finite.)
        const bool finite = piece > 0 && allWithin(pl, n, std::numeric_limits<float>::max()) &&
                            allWithin(pr, n, std::numeric_limits<float>::max());
        if (!finite)
        {
            for (int i = 0; i < n; ++i)
            {
                pl[i] = left.processSample(pl[i]);
                pr[i] = right.processSample(pr[i]);
            }
            start += n;
            continue;
        }
        const bool plain = left.isPlain() && right.isPlain();
#if defined(__GNUC__) && defined(__x86_64__)
        if (route == SimdRoute::avx512)
        {
            runWide(left, right, plain, pl, pr, n);
            start += n;
            continue;
        }
#endif
        StereoFilters filters(left, right, pl, pr);
        double* abl = left.chainOutputs.data();
        double* abr = right.chainOutputs.data();
        HilbertTransformer::processStereoBlock(left.hilbert, right.hilbert, pl, pr, abl, abr, n);
        if (plain)
        {
            // Switched off and faded out, each side's mix is its b.
            for (int i = 0; i < n; ++i)
            {
                const __m128d bl = _mm_loadu_pd(abl + 2 * i), br = _mm_loadu_pd(abr + 2 * i);
                filters.add(i, _mm_cvtpd_ps(_mm_unpackhi_pd(bl, br)));
            }
        }
        else
        {
            left.fillMixTerms(n);
            right.fillMixTerms(n);
            const double *termsLeft = left.mixTerms.data(), *termsRight = right.mixTerms.data();
            const float *weightsLeft = left.mixWeights.data(), *weightsRight = right.mixWeights.data();
            for (int i = 0; i < n; ++i)
                filters.add(i,
                            _mm_setr_ps(mixOf(abl + 2 * i, termsLeft + 2 * i, weightsLeft[i]),
                                        mixOf(abr + 2 * i, termsRight + 2 * i, weightsRight[i]), 0.0f, 0.0f));
        }
        filters.finish(n);
        start += n;
    }
}

void FrequencyShifter::reset()
{
    hilbert.reset();
    highPass.reset();
    lowPass.reset();
    resetOscillators();
}

void FrequencyShifter::resetOscillators() noexcept
{
    sineOscillator.setPosition(0.0);
    cosineOscillator.setPosition(WavetableLfo::tableSize / 4);
}

void FrequencyShifter::setShiftFrequency(float hz) noexcept
{
    if (!std::isfinite(hz))
        hz = 0.0f;
    shiftHz = hz;
    sineOscillator.setFrequency(hz);
    cosineOscillator.setFrequency(hz);
    enableTarget = hz != 0.0f ? 1.0f : 0.0f;
}
} // namespace quorin
