#include "framework/dsp/FrequencyShifter.h"

#include "framework/dsp/SampleChecks.h"

#include <algorithm>
#include <limits>

#include <emmintrin.h>

namespace quorin
{
FrequencyShifter::FrequencyShifter() = default;

void FrequencyShifter::prepare(double newSampleRate, int maxBlockSize)
{
    if ((int)chainOutputs.size() < 2 * maxBlockSize)
        chainOutputs.assign((size_t)(2 * maxBlockSize), 0.0);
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

// mix on each (a, b) pair of the block. Only the fade runs sample by sample; switched on and faded
// in, the oscillators fill a few local arrays at a time and the mix runs over them.
void FrequencyShifter::mixBlock(const double* ab, float* out, int count) noexcept
{
    int i = 0;
    while (i < count && !isPlain() && enableRamp.getCurrentGain() != enableTarget)
    {
        out[i] = mix(ab[2 * i], ab[2 * i + 1]);
        ++i;
    }
    if (isPlain())
    {
        for (; i < count; ++i)
            out[i] = (float)ab[2 * i + 1];
        return;
    }
    // Faded in: mixSample's weight stands at its target.
    const float weight = enableTarget;
    constexpr int chunk = 64;
    float s[chunk], co[chunk];
    while (i < count)
    {
        const int n = std::min(chunk, count - i);
        for (int k = 0; k < n; ++k)
        {
            s[k] = sineOscillator.nextRawValue();
            co[k] = cosineOscillator.nextRawValue();
        }
        const double* pair = ab + 2 * i;
        float* o = out + i;
        for (int k = 0; k < n; ++k)
        {
            const float shifted = (float)((double)co[k] * pair[2 * k] + (double)s[k] * pair[2 * k + 1]);
            const float b = (float)pair[2 * k + 1];
            o[k] = b + (shifted - b) * weight;
        }
        i += n;
    }
}

// The two sides' output filters run in the four lanes of one register, skewed by a sample: lanes 0
// and 1 hold the high-passes of left and right on sample i, lanes 2 and 3 their low-passes on the
// high-passes' outputs of sample i - 1. The arithmetic of Biquad lane by lane, its snap to zero
// included, with the states in locals.
template <typename Mixes>
void FrequencyShifter::filterStereo(FrequencyShifter& left, FrequencyShifter& right, Mixes&& mixes, float* l,
                                    float* r, int count) noexcept
{
    if (count <= 0)
        return;
    __m128 c[5];
    for (size_t k = 0; k < 5; ++k)
        c[k] = _mm_setr_ps(left.highPass.c[k], right.highPass.c[k], left.lowPass.c[k], right.lowPass.c[k]);
    __m128 v1 = _mm_setr_ps(left.highPass.v1, right.highPass.v1, left.lowPass.v1, right.lowPass.v1);
    __m128 v2 = _mm_setr_ps(left.highPass.v2, right.highPass.v2, left.lowPass.v2, right.lowPass.v2);
    const __m128 below = _mm_set1_ps(-1.0e-8f), above = _mm_set1_ps(1.0e-8f);
    __m128 out = _mm_setzero_ps();
    const auto process = [&](__m128 in)
    {
        out = _mm_add_ps(_mm_mul_ps(c[0], in), v1);
        out = _mm_and_ps(out, _mm_or_ps(_mm_cmplt_ps(out, below), _mm_cmpgt_ps(out, above)));
        v1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(c[1], in), _mm_mul_ps(c[3], out)), v2);
        v2 = _mm_sub_ps(_mm_mul_ps(c[2], in), _mm_mul_ps(c[4], out));
    };
    // The low-passes' outputs, in lanes 2 and 3, belong to sample i.
    const auto output = [&](int i)
    {
        const __m128 low = _mm_movehl_ps(out, out);
        _mm_store_ss(l + i, low);
        _mm_store_ss(r + i, _mm_shuffle_ps(low, low, _MM_SHUFFLE(1, 1, 1, 1)));
    };
    // Pass i: the mixes of sample i in lanes 0 and 1, the high-passes' last outputs in 2 and 3.
    const auto pass = [&](int i)
    {
        process(_mm_movelh_ps(mixes(i), out));
        if (i > 0)
            output(i - 1);
    };
    // The first pass must not move the low-passes, the one after the last not the high-passes.
    const __m128 highLanes = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, 0, 0));
    const auto keep = [](__m128 lanes, __m128 moved, __m128 kept)
    { return _mm_or_ps(_mm_and_ps(lanes, moved), _mm_andnot_ps(lanes, kept)); };
    {
        const __m128 lowV1 = v1, lowV2 = v2;
        pass(0);
        v1 = keep(highLanes, v1, lowV1);
        v2 = keep(highLanes, v2, lowV2);
    }
    for (int i = 1; i < count; ++i)
        pass(i);
    const __m128 highV1 = v1, highV2 = v2;
    process(_mm_movelh_ps(_mm_setzero_ps(), out));
    output(count - 1);
    v1 = keep(highLanes, highV1, v1);
    v2 = keep(highLanes, highV2, v2);

    alignas(16) float s1[4], s2[4];
    _mm_store_ps(s1, v1);
    _mm_store_ps(s2, v2);
    left.highPass.v1 = s1[0], right.highPass.v1 = s1[1], left.lowPass.v1 = s1[2], right.lowPass.v1 = s1[3];
    left.highPass.v2 = s2[0], right.highPass.v2 = s2[1], left.lowPass.v2 = s2[2], right.lowPass.v2 = s2[3];
}

void FrequencyShifter::processStereo(FrequencyShifter& left, FrequencyShifter& right, float* l, float* r,
                                     int count) noexcept
{
    const int piece = (int)std::min(left.chainOutputs.size(), right.chainOutputs.size()) / 2;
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
        }
        else
        {
            double* abl = left.chainOutputs.data();
            double* abr = right.chainOutputs.data();
            HilbertTransformer::processStereoBlock(left.hilbert, right.hilbert, pl, pr, abl, abr, n);
            if (left.isPlain() && right.isPlain())
            {
                // Switched off and faded out, each side's mix is its b for the whole block.
                const auto plainMixes = [&](int i)
                { return _mm_cvtpd_ps(_mm_unpackhi_pd(_mm_loadu_pd(abl + 2 * i), _mm_loadu_pd(abr + 2 * i))); };
                filterStereo(left, right, plainMixes, pl, pr, n);
            }
            else
            {
                left.mixBlock(abl, pl, n);
                right.mixBlock(abr, pr, n);
                const auto mixes = [&](int i)
                { return _mm_unpacklo_ps(_mm_load_ss(pl + i), _mm_load_ss(pr + i)); };
                filterStereo(left, right, mixes, pl, pr, n);
            }
        }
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
