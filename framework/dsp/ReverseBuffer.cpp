#include "framework/dsp/ReverseBuffer.h"

#include <algorithm>

namespace quorin
{
ReverseBuffer::ReverseBuffer()
{
    // Runs at the shortest length until its first resize, so that no read leaves the buffer.
    setLengths(minimumHalfLength);
    prepare(defaultMaximumHalfLength);
}

void ReverseBuffer::prepare(int maximum)
{
    maximum = std::max(minimumHalfLength, maximum);
    if (maximum != maximumHalfLength)
    {
        maximumHalfLength = maximum;
        buffer.assign((size_t)(2 * maximum), 0.0f);
        // A resize reads back the latest n samples and the fade before them.
        history.setSize(maximum + maxFadeLength);
        if (halfLength > maximum)
            setLengths(maximum);
    }
    reset();
}

void ReverseBuffer::setLengths(int n) noexcept
{
    halfLength = n;
    fullLength = 2 * n;
    fadeLength = n > 512 ? maxFadeLength : n / 2;
    fadeStart = n - fadeLength;
    inverseFadeLength = 1.0f / (float)fadeLength;
}

void ReverseBuffer::resize(int n)
{
    n = std::clamp(n, minimumHalfLength, maximumHalfLength);
    if (n == halfLength)
        return;
    const int oldFullLength = fullLength;
    setLengths(n);
    copyContinuationToTurnBuffer(oldFullLength, readIndex, writeIndex);

    float* latest = buffer.data() + n;
    history.readBlock(&latest, 0, n);
    float* before = buffer.data() + (n - fadeLength);
    history.readBlock(&before, n, fadeLength);

    writeIndex = 0;
    readIndex = fullLength - 1;
}

// The samples the old playback would have read next, right-aligned in the turn buffer: its last
// entry is the sample just below the old read index.
void ReverseBuffer::copyContinuationToTurnBuffer(int oldFullLength, int r, int w) noexcept
{
    const int f = fadeLength;
    const float* b = buffer.data();
    float* t = turnBuffer.data();
    if (r - f >= w || (r < w && r - f >= 0))
    {
        std::copy(b + (r - f), b + r, t);
    }
    else if (r >= w)
    {
        std::copy(b + w, b + r, t + (f - (r - w)));
    }
    else
    {
        std::copy(b, b + r, t + (f - r));
        const int m = std::min(oldFullLength - w, f - r);
        std::copy(b + (oldFullLength - m), b + oldFullLength, t + (f - r - m));
    }
}

bool ReverseBuffer::playBlock(const float* in, float* out, int count, int lastLoud) noexcept
{
    const int n = halfLength, f = fadeLength;
    // Reading mirrors writing within a cycle; anything else plays sample by sample.
    if (writeIndex + readIndex != fullLength - 1 || !takeBlock(in, count, lastLoud))
        return false;

    float* b = buffer.data();
    const float* turn = turnBuffer.data();
    for (int done = 0; done < count;)
    {
        const int w = writeIndex, r = readIndex;
        // Within its half the write position wn first meets the reads' turn region (their index in
        // the turn buffer is f - 1 - wn), then plain samples, then its own turn region.
        const int wn = w >= n ? w - n : w;
        const int end = wn < f ? f : (wn < n - f ? n - f : n);
        const int run = std::min(count - done, end - wn);
        const bool saving = wn >= n - f, reading = wn < f;

        if (saving)
            std::copy(b + w, b + w + run, turnBuffer.data() + (wn - fadeStart));
        std::copy(in + done, in + done + run, b + w);

        float* o = out + done;
        if (!reading)
        {
            if (fadingIn)
                std::fill(o, o + run, 0.0f);
            else
                for (int t = 0; t < run; ++t)
                    o[t] = b[r - t];
        }
        else
        {
            const float inverse = inverseFadeLength;
            const int j0 = f - 1 - wn;
            if (fadingIn)
                for (int t = 0; t < run; ++t)
                    o[t] = turn[j0 - t] * ((float)(j0 - t + 1) * inverse);
            else
                for (int t = 0; t < run; ++t)
                {
                    const float current = b[r - t], g = (float)(j0 - t + 1) * inverse;
                    o[t] = current + (turn[j0 - t] - current) * g;
                }
        }

        writeIndex += run;
        readIndex -= run;
        if (fadingIn && writeIndex >= readIndex)
            fadingIn = false;
        done += run;
    }
    return true;
}

void ReverseBuffer::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    turnBuffer.fill(0.0f);
    history.reset();
}

void ReverseBuffer::reset()
{
    clear();
    writeIndex = 0;
    readIndex = std::max(0, fullLength - 1);
}
} // namespace quorin
