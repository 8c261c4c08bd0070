#pragma once

#include "framework/dsp/Fifo.h"
#include "framework/dsp/SampleChecks.h"

#include <array>
#include <cmath>
#include <vector>

namespace quorin
{
/** Turns a mono stream into reversed segments of halfLength samples: it writes forward and reads
    backward through 2 x halfLength samples, so that each half cycle plays the previous half in
    reverse, and crossfades at every turn from what the old playback would have continued with.
    Every input sample is also kept in a history, from which a resize refills the buffer so that
    the new length plays at once.

    All storage is allocated by prepare for the longest half length; resize never allocates and
    clamps the length to what the buffers hold. */
class ReverseBuffer
{
public:
    static constexpr int minimumHalfLength = 221;
    static constexpr float silenceThreshold = 1.0e-4f;
    static constexpr int maxFadeLength = 256;
    static constexpr int defaultMaximumHalfLength = 382000;

    ReverseBuffer();

    /** Allocates for half lengths up to maximumHalfLength and clears everything. */
    void prepare(int maximumHalfLength);

    /** n is clamped to minimumHalfLength .. the prepared maximum; nothing happens when unchanged. */
    void resize(int n);

    float processSample(float x) noexcept
    {
        float out;
        run<true>(&x, &out, 1);
        return out;
    }

    /** What lastLoudSample gives for a block. */
    static constexpr int notScanned = -3;

    /** The index of the last sample above the silence threshold, -1 when there is none, -2 when
        a sample is not finite. */
    static int lastLoudSample(const float* in, int count) noexcept
    {
        return lastAbove(in, count, silenceThreshold, 3.4e38f);
    }

    /** processSample over count samples; in and out may be the same. With out nullptr only the
        recording runs: the buffer, the history and the cycle move on exactly as with output.
        lastLoud may hand over what lastLoudSample gave for in already. */
    void processBlock(const float* in, float* out, int count, int lastLoud = notScanned) noexcept
    {
        if (out != nullptr)
            run<true>(in, out, count);
        else
            run<false>(in, nullptr, count, lastLoud);
    }

    /** Clears the samples and the history and restarts the cycle. */
    void reset();

    /** Clears the samples and the history; the cycle position stays. */
    void clear();

    int getHalfLength() const noexcept { return halfLength; }
    int getFullLength() const noexcept { return fullLength; }
    int getFadeLength() const noexcept { return fadeLength; }
    int getMaximumHalfLength() const noexcept { return maximumHalfLength; }
    bool isSilent() const noexcept { return silent; }
    bool isFadingIn() const noexcept { return fadingIn; }

private:
    /** The state that every sample moves, held in locals over a block so that the stores into the
        buffers cannot be taken to change it. */
    struct Cursor
    {
        int writeIndex, readIndex, silentCount;
        bool silent, fadingIn;
    };

    template <bool withOutput>
    void run(const float* in, float* out, int count, int lastLoud = notScanned) noexcept
    {
        if constexpr (withOutput)
        {
            if (count >= minimumPlayBlock && playBlock(in, out, count, lastLoud))
                return;
        }
        else if (recordBlock(in, count, lastLoud))
        {
            return;
        }
        Cursor c{writeIndex, readIndex, silentCount, silent, fadingIn};
        for (int i = 0; i < count; ++i)
        {
            const float y = step<withOutput>(c, in[i]);
            if constexpr (withOutput)
                out[i] = y;
        }
        writeIndex = c.writeIndex;
        readIndex = c.readIndex;
        silentCount = c.silentCount;
        silent = c.silent;
        fadingIn = c.fadingIn;
    }

    template <bool withOutput> float step(Cursor& c, float x) noexcept
    {
        if (!(std::abs(x) <= 3.4e38f))
            x = 0.0f;
        detectSilenceOrWake(c, x);
        history.write(x);

        const int n = halfLength;
        const int w = c.writeIndex;
        const int k = (w >= n ? w - n : w) - fadeStart;
        if (k >= 0)
            turnBuffer[(size_t)k] = buffer[(size_t)w];

        float out = 0.0f;
        if constexpr (withOutput)
        {
            const int r = c.readIndex;
            const int j = (r >= n ? r - n : r) - fadeStart;
            const float current = buffer[(size_t)r];
            if (j < 0)
            {
                out = c.fadingIn ? 0.0f : current;
            }
            else
            {
                const float t = turnBuffer[(size_t)j];
                const float g = (float)(j + 1) * inverseFadeLength;
                out = c.fadingIn ? t * g : current + (t - current) * g;
            }
        }

        buffer[(size_t)w] = x;
        ++c.writeIndex;
        if (--c.readIndex < 0)
        {
            c.writeIndex = 0;
            c.readIndex = fullLength - 1;
        }
        else if (c.fadingIn && c.writeIndex >= c.readIndex)
        {
            c.fadingIn = false;
        }
        return out;
    }

    /** For a block in which nothing restarts the cycle (no wrap of the read index, no wake, no
        fall into silence, no sample to sanitise): counts its quiet samples and records it into the
        history. Returns false, having done nothing, for any other block. */
    bool takeBlock(const float* in, int count, int lastLoud) noexcept
    {
        if (count <= 0 || readIndex < count || silentCount + count >= fullLength)
            return false;
        if (lastLoud == notScanned)
            lastLoud = lastLoudSample(in, count);
        if (lastLoud == -2)
            return false;
        if (silent && lastLoud >= 0)
            return false;
        if (!silent)
        {
            if (lastLoud >= 0)
                silentCount = detectSilence ? count - 1 - lastLoud : 0;
            else if (detectSilence)
                silentCount += count;
        }
        history.writeBlock(in, count);
        return true;
    }

    /** The recording of run<false> as block copies, for the blocks takeBlock takes. Returns false,
        having done nothing, otherwise. */
    bool recordBlock(const float* in, int count, int lastLoud) noexcept
    {
        if (!takeBlock(in, count, lastLoud))
            return false;
        // The samples about to be overwritten in the turn region of either half.
        const int n = halfLength, w = writeIndex;
        for (const int half : {0, n})
        {
            const int first = std::max(w, half + fadeStart), end = std::min(w + count, half + n);
            if (first < end)
                std::copy(buffer.data() + first, buffer.data() + end,
                          turnBuffer.data() + (first - half - fadeStart));
        }
        std::copy(in, in + count, buffer.data() + w);
        writeIndex += count;
        readIndex -= count;
        if (fadingIn && writeIndex >= readIndex)
            fadingIn = false;
        return true;
    }

    static constexpr int minimumPlayBlock = 16;

    /** run<true> in runs, for the blocks takeBlock takes. Writing runs forward through one half
        while reading runs backward through the other, so within a run neither reaches what the
        other touches; a run ends where the turn regions or the fade-in change. Returns false,
        having done nothing, otherwise. */
    bool playBlock(const float* in, float* out, int count, int lastLoud) noexcept;

    void detectSilenceOrWake(Cursor& c, float x) const noexcept
    {
        if (std::abs(x) <= silenceThreshold)
        {
            if (!c.silent && detectSilence && ++c.silentCount >= fullLength)
                c.silent = true;
            return;
        }
        c.silentCount = 0;
        if (c.silent)
        {
            c.silent = false;
            c.fadingIn = true;
            c.readIndex = fullLength - 1;
            c.writeIndex = 0;
        }
    }

    void setLengths(int n) noexcept;
    void copyContinuationToTurnBuffer(int oldFullLength, int r, int w) noexcept;

    int halfLength = -1;
    int writeIndex = 0;
    int readIndex = 0;
    int fullLength = 0;
    int fadeLength = 0;
    int fadeStart = 0;
    float inverseFadeLength = 1.0f;
    bool silent = true;
    bool fadingIn = true;
    bool detectSilence = true;
    int silentCount = 0;
    int maximumHalfLength = 0;
    std::vector<float> buffer;
    std::array<float, maxFadeLength> turnBuffer{};
    Fifo history;
};
} // namespace quorin
