#include "framework/dsp/OverdriveStage.h"

#include "framework/dsp/SimdRoute.h"

#include <immintrin.h>

namespace quorin
{
// The ramps start at the gains of drive 0: a new stage passes its input from the first block
// instead of gliding out of full drive.
OverdriveStage::OverdriveStage() : preRamp(256, 0.0f), dryRamp(256, 1.0f), wetRamp(256, 0.0f) {}

void OverdriveStage::prepare(int maxBlockSize)
{
    maxBlockSize = std::max(1, maxBlockSize);
    if (work.getNumChannels() != 2 || work.getNumSamples() != maxBlockSize)
        work.setSize(2, maxBlockSize, false, true, true);
}

void OverdriveStage::process(juce::AudioBuffer<float>& buffer, int count)
{
    count = std::min(count, buffer.getNumSamples());
    if (count <= 0)
        return;
    const juce::ScopedNoDenormals noDenormals;
    // Blocks beyond the prepared size run in pieces rather than growing the work buffer here.
    const int capacity = std::max(1, work.getNumSamples());
    for (int start = 0; start < count; start += capacity)
        processChunk(buffer, start, std::min(capacity, count - start));
}

namespace
{
#if defined(__GNUC__) && defined(__x86_64__)
// shape over eight samples at a time: the same operations, lane by lane (a NaN takes the cap, as
// its bits do).
__attribute__((target("avx"))) void shapeAvx(const float* in, float* out, int count, float positive,
                                             float negative) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f), cap = _mm256_set1_ps(1.0e4f);
    const __m256 three = _mm256_set1_ps(3.0f), six = _mm256_set1_ps(6.0f), twelve = _mm256_set1_ps(12.0f);
    const __m256 gainAbove = _mm256_set1_ps(positive), gainBelow = _mm256_set1_ps(negative);
    const auto shape8 = [&](int i) __attribute__((target("avx")))
    {
        const __m256 u = _mm256_loadu_ps(in + i);
        const __m256 gain = _mm256_blendv_ps(gainAbove, gainBelow, u);
        const __m256 v = _mm256_min_ps(_mm256_mul_ps(_mm256_andnot_ps(sign, u), gain), cap);
        const __m256 y = _mm256_mul_ps(v, _mm256_add_ps(_mm256_mul_ps(v, _mm256_add_ps(v, three)), six));
        const __m256 shaped = _mm256_div_ps(y, _mm256_add_ps(y, twelve));
        _mm256_storeu_ps(out + i, _mm256_or_ps(shaped, _mm256_and_ps(u, sign)));
    };
    int i = 0;
    for (; i + 32 <= count; i += 32)
    {
        shape8(i);
        shape8(i + 8);
        shape8(i + 16);
        shape8(i + 24);
    }
    for (; i + 8 <= count; i += 8)
        shape8(i);
    for (; i < count; ++i)
        out[i] = OverdriveStage::shape(in[i], positive, negative);
}

// The same over sixteen samples at a time. AVX-512 brings fused multiply-adds, which would round
// differently: products and sums stay apart.
__attribute__((target("avx512f"), optimize("fp-contract=off"))) void
shapeAvx512(const float* in, float* out, int count, float positive, float negative) noexcept
{
    const __m512i sign = _mm512_set1_epi32(std::bit_cast<int>(0x80000000u)),
                  notSign = _mm512_set1_epi32(0x7fffffff);
    const __m512 cap = _mm512_set1_ps(1.0e4f);
    const __m512 three = _mm512_set1_ps(3.0f), six = _mm512_set1_ps(6.0f), twelve = _mm512_set1_ps(12.0f);
    const __m512 gainAbove = _mm512_set1_ps(positive), gainBelow = _mm512_set1_ps(negative);
    const auto shape16 = [&](int i) __attribute__((target("avx512f"), optimize("fp-contract=off")))
    {
        const __m512i u = _mm512_loadu_si512(in + i);
        const __m512 gain = _mm512_mask_blend_ps(_mm512_test_epi32_mask(u, sign), gainAbove, gainBelow);
        const __m512 magnitude = _mm512_castsi512_ps(_mm512_and_si512(u, notSign));
        // Below the cap, or the cap (a NaN compares false and takes it too).
        const __m512 scaled = _mm512_mul_ps(magnitude, gain);
        const __m512 v = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(scaled, cap, _CMP_LT_OQ), cap, scaled);
        const __m512 y = _mm512_mul_ps(v, _mm512_add_ps(_mm512_mul_ps(v, _mm512_add_ps(v, three)), six));
        const __m512i shaped = _mm512_castps_si512(_mm512_div_ps(y, _mm512_add_ps(y, twelve)));
        _mm512_storeu_si512(out + i, _mm512_or_si512(shaped, _mm512_and_si512(u, sign)));
    };
    int i = 0;
    for (; i + 64 <= count; i += 64)
    {
        shape16(i);
        shape16(i + 16);
        shape16(i + 32);
        shape16(i + 48);
    }
    for (; i + 16 <= count; i += 16)
        shape16(i);
    for (; i < count; ++i)
        out[i] = OverdriveStage::shape(in[i], positive, negative);
}
#endif

// One pass of the shaper over a block. Each pass depends on the last sample by sample, so the
// passes run one after the other over the whole block rather than three deep per sample.
void shapePass(const float* in, float* out, int count, float positive, float negative) noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    // Sixteen lanes where there are: the passes are bound by the latency of each sample's chain.
    const auto route = simdRoute();
    if (route == SimdRoute::avx512)
        return shapeAvx512(in, out, count, positive, negative);
    if (route == SimdRoute::avx)
        return shapeAvx(in, out, count, positive, negative);
#endif
    for (int i = 0; i < count; ++i)
        out[i] = OverdriveStage::shape(in[i], positive, negative);
}

void shapeThrice(const float* in, float* out, int count, float positive, float negative) noexcept
{
    shapePass(in, out, count, positive, negative);
    shapePass(out, out, count, positive, negative);
    shapePass(out, out, count, positive, negative);
}

// What a gain ramp at rest does to a sample: nothing at 1, silence at 0, else the product.
float atRest(float x, float gain) noexcept
{
    return gain == 1.0f ? x : (gain == 0.0f ? 0.0f : x * gain);
}
} // namespace

void OverdriveStage::processChunk(juce::AudioBuffer<float>& buffer, int start, int count)
{
    const int numChannels = std::min(2, std::min(buffer.getNumChannels(), work.getNumChannels()));

    // While the pre-gain rests at 0 the shaped signal is silence: only the gains move.
    if (preGain == 0.0f && preRamp.getCurrentGain() == 0.0f)
    {
        dryRamp.applyToBuffer(buffer, start, count, dryGain);
        wetRamp.advance(count, wetGain);
        return;
    }

    const float positive = positiveGain, negative = -negativeGain;
    const bool atRestAll = preRamp.getCurrentGain() == preGain && dryRamp.getCurrentGain() == dryGain &&
                           wetRamp.getCurrentGain() == wetGain;
    if (atRestAll && !buffer.hasBeenCleared() && buffer.getNumChannels() == numChannels)
    {
        // Every gain at rest: the pre-gain, the shaper and the mix in passes over the samples, with
        // no copies between them.
        const float pre = preGain, dry = dryGain, wet = wetGain;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* x = buffer.getWritePointer(ch, start);
            float* w = work.getWritePointer(ch);
            for (int i = 0; i < count; ++i)
                w[i] = atRest(x[i], pre);
            shapeThrice(w, w, count, positive, negative);
            for (int i = 0; i < count; ++i)
                x[i] = atRest(x[i], dry) + atRest(w[i], wet);
        }
        return;
    }

    const bool inputClear = buffer.hasBeenCleared();
    if (inputClear)
        work.clear();
    else
        for (int ch = 0; ch < numChannels; ++ch)
            work.copyFrom(ch, 0, buffer, ch, start, count);

    preRamp.applyToBuffer(work, 0, count, preGain);
    if (!work.hasBeenCleared())
        for (int ch = 0; ch < numChannels; ++ch)
            shapeThrice(work.getReadPointer(ch), work.getWritePointer(ch), count, positive, negative);

    dryRamp.applyToBuffer(buffer, start, count, dryGain);
    wetRamp.applyToBuffer(work, 0, count, wetGain);

    if (work.hasBeenCleared())
        return;
    const bool bufferClear = buffer.hasBeenCleared();
    for (int ch = numChannels - 1; ch >= 0; --ch)
    {
        if (bufferClear)
            buffer.copyFrom(ch, start, work, ch, 0, count);
        else
            buffer.addFrom(ch, start, work, ch, 0, count);
    }
}
} // namespace quorin
