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
            finishStereo(left, right, abl, abr, pl, pr, n);
        }
        start += n;
    }
}

// The two sides' output filters run in two lanes of one register, with the arithmetic of Biquad
// lane by lane (its snap to zero included), their states in locals.
void FrequencyShifter::finishStereo(FrequencyShifter& left, FrequencyShifter& right, const double* abl,
                                    const double* abr, float* l, float* r, int count) noexcept
{
    struct Pair
    {
        __m128 c[5], v1, v2;
    };
    const auto load = [](const Biquad& a, const Biquad& b)
    {
        Pair p;
        for (size_t k = 0; k < 5; ++k)
            p.c[k] = _mm_setr_ps(a.c[k], b.c[k], 0.0f, 0.0f);
        p.v1 = _mm_setr_ps(a.v1, b.v1, 0.0f, 0.0f);
        p.v2 = _mm_setr_ps(a.v2, b.v2, 0.0f, 0.0f);
        return p;
    };
    const auto store = [](const Pair& p, Biquad& a, Biquad& b)
    {
        alignas(16) float v1[4], v2[4];
        _mm_store_ps(v1, p.v1);
        _mm_store_ps(v2, p.v2);
        a.v1 = v1[0];
        b.v1 = v1[1];
        a.v2 = v2[0];
        b.v2 = v2[1];
    };
    const __m128 below = _mm_set1_ps(-1.0e-8f), above = _mm_set1_ps(1.0e-8f);
    const auto process = [&](Pair& p, __m128 in)
    {
        __m128 out = _mm_add_ps(_mm_mul_ps(p.c[0], in), p.v1);
        out = _mm_and_ps(out, _mm_or_ps(_mm_cmplt_ps(out, below), _mm_cmpgt_ps(out, above)));
        p.v1 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(p.c[1], in), _mm_mul_ps(p.c[3], out)), p.v2);
        p.v2 = _mm_sub_ps(_mm_mul_ps(p.c[2], in), _mm_mul_ps(p.c[4], out));
        return out;
    };
    const auto output = [&](int i, __m128 out)
    {
        _mm_store_ss(l + i, out);
        _mm_store_ss(r + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
    };

    // Only finite input reaches here, and the stable chains keep it finite in double precision.
    Pair high = load(left.highPass, right.highPass), low = load(left.lowPass, right.lowPass);
    const bool plainLeft = left.isPlain(), plainRight = right.isPlain();
    if (plainLeft && plainRight)
    {
        // Switched off and faded out, each side's mix is its b for the whole block.
        for (int i = 0; i < count; ++i)
        {
            const __m128d b = _mm_unpackhi_pd(_mm_loadu_pd(abl + 2 * i), _mm_loadu_pd(abr + 2 * i));
            output(i, process(low, process(high, _mm_cvtpd_ps(b))));
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const float ml = plainLeft ? (float)abl[2 * i + 1] : left.mix(abl[2 * i], abl[2 * i + 1]);
            const float mr = plainRight ? (float)abr[2 * i + 1] : right.mix(abr[2 * i], abr[2 * i + 1]);
            output(i, process(low, process(high, _mm_setr_ps(ml, mr, 0.0f, 0.0f))));
        }
    }
    store(high, left.highPass, right.highPass);
    store(low, left.lowPass, right.lowPass);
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
