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
