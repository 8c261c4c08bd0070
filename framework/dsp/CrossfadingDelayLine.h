#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <xmmintrin.h>

namespace quorin
{
/** A multichannel delay line whose delay changes crossfade linearly over 256 reads from the old
    read position to the new one instead of jumping; a change during a crossfade waits (only the
    latest survives) and starts when the running one ends. Reads interpolate linearly at a
    fractional offset; a positive offset lengthens the delay.

    Each sample, read before write: with delay d a read returns the sample written d samples ago. */
class CrossfadingDelayLine
{
public:
    CrossfadingDelayLine();

    // Holds pointers into its own storage.
    CrossfadingDelayLine(const CrossfadingDelayLine&) = delete;
    CrossfadingDelayLine& operator=(const CrossfadingDelayLine&) = delete;

    /** Allocates numChannels x maxDelaySamples, clears it, and sets every channel to delay 0. */
    void setSize(int numChannels, int maxDelaySamples);

    /** Delays are clamped to 0 .. size; a NaN is ignored. */
    void setDelay(float delaySamples, int channel);

    void write(int channel, float value) noexcept
    {
        auto& c = channels[(size_t)channel];
        if (++c.writeIndex >= size)
            c.writeIndex = 0;
        c.data[c.writeIndex] = value;
    }

    float read(int channel, float offset) noexcept
    {
        auto& c = channels[(size_t)channel];
        float o = offset + c.fractionalRemainder;
        if (o == 0.0f)
            return readInteger(c, channel);

        if (!(o >= -maxOffset && o <= maxOffset)) // also catches a NaN
            o = o > 0.0f ? maxOffset : (o < 0.0f ? -maxOffset : 0.0f);
        // floor without a library call: o is within +-size here
        int i = (int)o;
        if ((float)i > o)
            --i;
        const float f = o - (float)i;

        advance(c.readIndex);
        if (c.steady)
            return interpolate(c.data, c.readIndex, i, f);

        advance(c.fadeReadIndex);
        const float w = (float)c.fadeCounter * inverseFadeLength;
        const float out = (1.0f - w) * interpolate(c.data, c.readIndex, i, f) +
                          w * interpolate(c.data, c.fadeReadIndex, i, f);
        if (++c.fadeCounter >= fadeLength)
            finishCrossfade(channel);
        return out;
    }

    /** n reads at offset 0 into out, as n calls of read would give them. */
    void readBlock(int channel, float* out, int n) noexcept
    {
        auto& c = channels[(size_t)channel];
        if (!c.steady || c.fractionalRemainder != 0.0f)
        {
            for (int i = 0; i < n; ++i)
                out[i] = read(channel, 0.0f);
            return;
        }
        // Steady and whole: the reads are consecutive samples of the buffer.
        for (int done = 0; done < n;)
        {
            const int first = c.readIndex + 1 >= size ? 0 : c.readIndex + 1;
            const int run = std::min(n - done, size - first);
            std::copy(c.data + first, c.data + first + run, out + done);
            c.readIndex = first + run - 1;
            done += run;
        }
    }

    /** Writes each of the n samples of io and replaces it with a read at offset, as n calls of
        write and read would. A steady line keeps its read position for the whole block, so the
        offset's rounding is worked out once. */
    void writeReadBlock(int channel, float* io, int n, float offset) noexcept
    {
        auto& c = channels[(size_t)channel];
        float o = offset + c.fractionalRemainder;
        if (!c.steady)
        {
            for (int k = 0; k < n; ++k)
            {
                write(channel, io[k]);
                io[k] = read(channel, offset);
            }
            return;
        }
        if (o == 0.0f)
        {
            // The reads fall where the block's writes came first or do not reach at all: write the
            // block, then copy out the reads.
            const int behind =
                c.writeIndex >= c.readIndex ? c.writeIndex - c.readIndex : c.writeIndex - c.readIndex + size;
            if (c.fractionalRemainder == 0.0f && n <= size - behind)
            {
                writeBlock(channel, io, n);
                readBlock(channel, io, n);
                return;
            }
            // The reads run ahead of the writes (a delay of 0 reads the oldest sample, which the
            // next write replaces): each read comes before any write that reaches it, so the
            // block and the line's samples can be exchanged run by run.
            const int ahead = size - behind;
            if (c.fractionalRemainder == 0.0f && ahead >= 1 && ahead <= size - n)
            {
                for (int done = 0; done < n;)
                {
                    const int w = c.writeIndex + 1 >= size ? 0 : c.writeIndex + 1;
                    const int r = c.readIndex + 1 >= size ? 0 : c.readIndex + 1;
                    const int run = std::min({n - done, size - w, size - r});
                    exchangeRun(c.data + w, c.data + r, io + done, run);
                    c.writeIndex = w + run - 1;
                    c.readIndex = r + run - 1;
                    done += run;
                }
                return;
            }
            for (int k = 0; k < n; ++k)
            {
                advance(c.writeIndex);
                c.data[c.writeIndex] = io[k];
                advance(c.readIndex);
                io[k] = c.data[c.readIndex];
            }
            return;
        }
        if (!(o >= -maxOffset && o <= maxOffset))
            o = o > 0.0f ? maxOffset : (o < 0.0f ? -maxOffset : 0.0f);
        int i = (int)o;
        if ((float)i > o)
            --i;
        const float f = o - (float)i;
        if (readsCanFollowWrites(c, i, n))
        {
            // The block's reads, with the samples before them, lie in one run, and none of them
            // reaches a sample that the block writes later: write the block, then interpolate
            // along the run.
            const int earliest = wrapped(c.readIndex + 1 - i) - 1;
            writeBlock(channel, io, n);
            const float* run = c.data + earliest;
            for (int k = 0; k < n; ++k)
                io[k] = run[k + 1] + (run[k] - run[k + 1]) * f;
            c.readIndex = wrapped(c.readIndex + n);
            return;
        }
        for (int k = 0; k < n; ++k)
        {
            advance(c.writeIndex);
            c.data[c.writeIndex] = io[k];
            advance(c.readIndex);
            io[k] = interpolate(c.data, c.readIndex, i, f);
        }
    }

    /** Writes each of the n samples of io and replaces it with a read at offsets[k], as n calls
        of write and read would. */
    void writeReadBlock(int channel, float* io, int n, const float* offsets) noexcept;

    /** n writes, as n calls of write would make them. */
    void writeBlock(int channel, const float* in, int n) noexcept
    {
        auto& c = channels[(size_t)channel];
        for (int done = 0; done < n;)
        {
            const int first = c.writeIndex + 1 >= size ? 0 : c.writeIndex + 1;
            const int run = std::min(n - done, size - first);
            std::copy(in + done, in + done + run, c.data + first);
            c.writeIndex = first + run - 1;
            done += run;
        }
    }

    /** How many of the coming reads at offset 0 may run before the writes that alternate with
        them: those that reach only samples written before the first of them, and no more than
        lead up to a crossfade's end that starts a waiting delay (which takes its position from
        the writes made so far). At least 1. */
    int getReadsAhead(int channel) const noexcept
    {
        const auto& c = channels[(size_t)channel];
        // A delay of 0 reaches round to the oldest sample; a fractional read reaches one sample
        // nearer.
        const auto reach = [&](float d)
        {
            const int whole = juce::roundToInt(d) - (c.fractionalRemainder != 0.0f ? 1 : 0);
            return whole <= 0 ? size : whole;
        };
        int reads = reach(c.delayInEffect);
        if (!c.steady)
            reads = std::min(reads, reach(c.targetDelay));
        if (c.hasPending)
        {
            reads = std::min(reads, reach(c.pendingDelay));
            if (const int left = fadeLength - c.fadeCounter; left >= 2)
                reads = std::min(reads, left - 1);
        }
        return std::max(1, reads);
    }

    /** The read at offset 0 without the fractional remainder. */
    float readInteger(int channel) noexcept { return readInteger(channels[(size_t)channel], channel); }

    /** Clears the samples; indexes and delays stay. */
    void clear();

    int getNumChannels() const noexcept { return numChannels; }
    int getSize() const noexcept { return size; }
    float getTargetDelay(int channel) const { return channels[(size_t)channel].targetDelay; }
    float getDelayInEffect(int channel) const { return channels[(size_t)channel].delayInEffect; }
    bool isSteady(int channel) const { return channels[(size_t)channel].steady; }
    bool hasPendingDelay(int channel) const { return channels[(size_t)channel].hasPending; }

    static constexpr int fadeLength = 256;

private:
    struct Channel
    {
        float delayInEffect = 0.0f;
        float targetDelay = 0.0f;
        float pendingDelay = 0.0f;
        bool hasPending = false;
        bool steady = false;
        int writeIndex = 0;
        int readIndex = 0;
        int fadeReadIndex = 0;
        int fadeCounter = 0;
        // The rounding remainder of this channel's delay, added to its read offsets. Kept per
        // channel: one value for the whole line would shift every other channel by the fraction
        // of the delay set last.
        float fractionalRemainder = 0.0f;
        float* data = nullptr;
    };

    void advance(int& index) const noexcept
    {
        if (++index >= size)
            index = 0;
    }

    /** For each k in order: io[k] takes read[k], and write[k] takes what io[k] held. The reads lie
        at or ahead of the writes, so four reads may come before their four writes. */
    static void exchangeRun(float* write, const float* read, float* io, int n) noexcept
    {
        int k = 0;
        for (; k + 4 <= n; k += 4)
        {
            const __m128 old = _mm_loadu_ps(read + k);
            _mm_storeu_ps(write + k, _mm_loadu_ps(io + k));
            _mm_storeu_ps(io + k, old);
        }
        for (; k < n; ++k)
        {
            const float old = read[k];
            write[k] = io[k];
            io[k] = old;
        }
    }

    /** index brought into 0 .. size - 1 by one turn at most. */
    int wrapped(int index) const noexcept
    {
        return index < 0 ? index + size : (index >= size ? index - size : index);
    }

    /** Whether the next n interpolated reads at whole offset i, and the samples before them, lie in
        one run of the storage (not across its end) that the next n writes either do not reach or
        fill just before each read (each read lands on the sample its own write put there). */
    bool readsCanFollowWrites(const Channel& c, int i, int n) const noexcept
    {
        const int firstRead = wrapped(c.readIndex + 1 - i);
        if (firstRead == 0 || firstRead + n > size)
            return false;
        const int firstWrite = wrapped(c.writeIndex + 1);
        if (firstRead == firstWrite)
            return true;
        const int ahead = wrapped(firstRead - 1 - firstWrite);
        return ahead >= n && ahead + n + 1 <= size;
    }

    float interpolate(const float* data, int readIndex, int i, float f) const noexcept
    {
        int j = readIndex - i;
        if (j < 0)
            j += size;
        else if (j >= size)
            j -= size;
        const float later = data[j];
        const float earlier = data[(j == 0 ? size : j) - 1];
        return later + (earlier - later) * f;
    }

    float readInteger(Channel& c, int channel) noexcept
    {
        advance(c.readIndex);
        if (c.steady)
            return c.data[c.readIndex];

        advance(c.fadeReadIndex);
        const float w = (float)c.fadeCounter * inverseFadeLength;
        const float out = (1.0f - w) * c.data[c.readIndex] + w * c.data[c.fadeReadIndex];
        if (++c.fadeCounter >= fadeLength)
            finishCrossfade(channel);
        return out;
    }

    /** How many of the next reads at these offsets may follow all their block's writes, or 0. */
    int readsBehindWrites(const Channel& c, const float* offsets, int n) const noexcept;

    void finishCrossfade(int channel) noexcept;
    void startDelay(float delaySamples, int writeIndex, int channel) noexcept;

    static constexpr float inverseFadeLength = 1.0f / (float)fadeLength;

    int numChannels = 0;
    int size = 1;
    float maxOffset = 0.0f;
    std::vector<Channel> channels;
    juce::AudioBuffer<float> buffer;
};
} // namespace quorin
