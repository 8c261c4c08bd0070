#include "framework/dsp/CrossfadingDelayLine.h"

#include <algorithm>

#include <emmintrin.h>

namespace quorin
{
CrossfadingDelayLine::CrossfadingDelayLine()
{
    setSize(2, 0);
}

void CrossfadingDelayLine::setSize(int newNumChannels, int maxDelaySamples)
{
    numChannels = std::max(0, newNumChannels);
    // At least one sample, so that every index stays valid on an unsized line.
    size = std::max(1, maxDelaySamples);
    // Any offset in this range needs at most one wrap of the read position.
    maxOffset = (float)std::max(0, size - 2);
    if (buffer.getNumChannels() != numChannels || buffer.getNumSamples() != size)
        buffer.setSize(numChannels, size);
    channels.assign((size_t)numChannels, Channel{});
    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t)ch].data = buffer.getWritePointer(ch);
    clear();
}

void CrossfadingDelayLine::clear()
{
    // Samples are written through raw pointers, so the buffer's own clear flag is stale.
    buffer.setNotClear();
    buffer.clear();
}

void CrossfadingDelayLine::setDelay(float d, int channel)
{
    if (channel < 0 || channel >= numChannels || std::isnan(d))
        return;
    startDelay(d, channels[(size_t)channel].writeIndex, channel);
}

void CrossfadingDelayLine::startDelay(float d, int writeIndex, int channel) noexcept
{
    d = std::clamp(d, 0.0f, (float)size);
    auto& c = channels[(size_t)channel];
    if (d == c.targetDelay)
        return;
    c.steady = false;
    if (c.fadeCounter != 0)
    {
        c.pendingDelay = d;
        c.hasPending = true;
        return;
    }
    c.targetDelay = d;
    const int r = juce::roundToInt(d);
    c.fadeReadIndex = writeIndex - r;
    if (c.fadeReadIndex < 0)
        c.fadeReadIndex += size;
    c.fractionalRemainder = d - (float)r;
}

namespace
{
/** The read of interpolate at each offset (the remainder added), for reads that follow the first
    read index without crossing a write; four at a time. */
void interpolateRun(const float* data, int size, int firstRead, const float* offsets, float remainder,
                    float* out, int n) noexcept
{
    const auto wrap = [size](int j) { return j < 0 ? j + size : (j >= size ? j - size : j); };
    const auto one = [&](int k)
    {
        const float offset = offsets[k] + remainder;
        const int i = (int)offset;
        const float f = offset - (float)i;
        const int j = wrap(firstRead + k - i);
        const float later = data[j];
        const float earlier = data[(j == 0 ? size : j) - 1];
        // A whole offset reads the sample itself, as the integer read does.
        out[k] = offset == 0.0f ? later : later + (earlier - later) * f;
    };

    const __m128 r = _mm_set1_ps(remainder);
    const __m128i sizes = _mm_set1_epi32(size), lastIndex = _mm_set1_epi32(size - 1);
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(1);
    __m128i position = _mm_setr_epi32(firstRead, firstRead + 1, firstRead + 2, firstRead + 3);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128 offset = _mm_add_ps(_mm_loadu_ps(offsets + k), r);
        const __m128i i = _mm_cvttps_epi32(offset);
        const __m128 f = _mm_sub_ps(offset, _mm_cvtepi32_ps(i));
        __m128i j = _mm_sub_epi32(position, i);
        j = _mm_add_epi32(j, _mm_and_si128(_mm_cmpgt_epi32(zero, j), sizes));
        j = _mm_sub_epi32(j, _mm_and_si128(_mm_cmpgt_epi32(j, lastIndex), sizes));
        __m128i before = _mm_sub_epi32(j, ones);
        before = _mm_add_epi32(before, _mm_and_si128(_mm_cmpgt_epi32(zero, before), sizes));
        alignas(16) int at[4], atBefore[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), j);
        _mm_store_si128(reinterpret_cast<__m128i*>(atBefore), before);
        const __m128 later = _mm_setr_ps(data[at[0]], data[at[1]], data[at[2]], data[at[3]]);
        const __m128 earlier =
            _mm_setr_ps(data[atBefore[0]], data[atBefore[1]], data[atBefore[2]], data[atBefore[3]]);
        const __m128 y = _mm_add_ps(later, _mm_mul_ps(_mm_sub_ps(earlier, later), f));
        const __m128 whole = _mm_cmpeq_ps(offset, _mm_setzero_ps());
        _mm_storeu_ps(out + k, _mm_or_ps(_mm_and_ps(whole, later), _mm_andnot_ps(whole, y)));
        position = _mm_add_epi32(position, _mm_set1_epi32(4));
    }
    for (; k < n; ++k)
        one(k);
}

/** The largest of the offsets (the remainder added) when all lie in 0 .. limit, else -1. */
float highestOffsetWithin(const float* offsets, int n, float remainder, float limit) noexcept
{
    const __m128 r = _mm_set1_ps(remainder), low = _mm_setzero_ps(), high = _mm_set1_ps(limit);
    __m128 highest = low, inRange = _mm_castsi128_ps(_mm_set1_epi32(-1));
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        const __m128 o = _mm_add_ps(_mm_loadu_ps(offsets + k), r);
        inRange = _mm_and_ps(inRange, _mm_and_ps(_mm_cmpge_ps(o, low), _mm_cmple_ps(o, high)));
        highest = _mm_max_ps(highest, o);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, highest);
    float result = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    bool ok = _mm_movemask_ps(inRange) == 0xf;
    for (; k < n; ++k)
    {
        const float o = offsets[k] + remainder;
        ok &= o >= 0.0f && o <= limit;
        result = std::max(result, o);
    }
    return ok ? result : -1.0f;
}
} // namespace

void CrossfadingDelayLine::writeReadBlock(int channel, float* io, int n, const float* offsets) noexcept
{
    auto& c = channels[(size_t)channel];
    for (int done = 0; done < n;)
    {
        const int run = c.steady ? readsBehindWrites(c, offsets + done, n - done) : 0;
        if (run == 0)
        {
            // A crossfade, or offsets that reach ahead of the writes or out of the line: one by one.
            // Once a crossfade ends the rest of the block is looked at again.
            const bool wasSteady = c.steady;
            for (; done < n && c.steady == wasSteady; ++done)
            {
                write(channel, io[done]);
                io[done] = read(channel, offsets[done]);
            }
            if (wasSteady)
                return;
            continue;
        }
        // Every read lies at or behind its own write and before the oldest write of the run, so
        // the run's writes may all come first. Read positions wrap round by one turn at most.
        writeBlock(channel, io + done, run);
        interpolateRun(c.data, size, c.readIndex + 1, offsets + done, c.fractionalRemainder, io + done, run);
        c.readIndex = wrapped(c.readIndex + run);
        done += run;
    }
}

int CrossfadingDelayLine::readsBehindWrites(const Channel& c, const float* offsets, int n) const noexcept
{
    const float highest = highestOffsetWithin(offsets, n, c.fractionalRemainder, maxOffset);
    if (highest < 0.0f)
        return 0;
    // A read at whole offset i and the sample before it reach d + i + 1 samples behind the write
    // of their turn (d how far the reads trail the writes); a write that many samples or more
    // later would replace them before the read in turn. Short runs are not worth it.
    const int behind =
        c.writeIndex >= c.readIndex ? c.writeIndex - c.readIndex : c.writeIndex - c.readIndex + size;
    const int run = std::min(n, size - behind - (int)highest - 1);
    return run >= 8 ? run : 0;
}

void CrossfadingDelayLine::finishCrossfade(int channel) noexcept
{
    auto& c = channels[(size_t)channel];
    c.readIndex = c.fadeReadIndex;
    c.delayInEffect = c.targetDelay;
    c.steady = true;
    c.fadeCounter = 0;
    if (c.hasPending)
    {
        c.hasPending = false;
        // This runs inside a read: the sample's write is still to come, so the new position is
        // taken against the write index that the next read will see.
        startDelay(c.pendingDelay, c.writeIndex + 1 >= size ? 0 : c.writeIndex + 1, channel);
    }
}
} // namespace quorin
