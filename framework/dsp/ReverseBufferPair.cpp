#include "framework/dsp/ReverseBufferPair.h"

#include <algorithm>

namespace quorin
{
ReverseBufferPair::ReverseBufferPair()
{
    for (auto& e : elements)
        e.resize(ReverseBuffer::minimumHalfLength);
}

void ReverseBufferPair::prepare(int maximumHalfLength)
{
    for (auto& e : elements)
        e.prepare(maximumHalfLength);
    crossfadeCounter = 0;
    hasPending = false;
    // Both elements run at one length again, the active one's.
    elements[(size_t)(1 - activeIndex)].resize(getHalfLength());
}

int ReverseBufferPair::clampSize(int n) const noexcept
{
    return std::clamp(n, ReverseBuffer::minimumHalfLength, elements[0].getMaximumHalfLength());
}

void ReverseBufferPair::setSize(int n)
{
    n = clampSize(n);
    if (n == getHalfLength())
        return;
    if (crossfadeCounter == 0)
    {
        activeIndex = 1 - activeIndex;
        elements[(size_t)activeIndex].resize(n);
    }
    else
    {
        pendingSize = n;
        hasPending = true;
    }
}

void ReverseBufferPair::finishCrossfade() noexcept
{
    crossfadeCounter = 0;
    elements[(size_t)(1 - activeIndex)].resize(getHalfLength());
    if (!hasPending)
        return;
    hasPending = false;
    const int n = clampSize(pendingSize);
    if (n != getHalfLength())
    {
        activeIndex = 1 - activeIndex;
        elements[(size_t)activeIndex].resize(n);
    }
}

void ReverseBufferPair::processBlock(float* samples, int count, bool outputWanted) noexcept
{
    // A crossfade ends, and a waiting size may start the next, between two samples.
    int i = 0;
    for (; i < count && isCrossfading(); ++i)
    {
        const float y = processSample(samples[i]);
        if (outputWanted)
            samples[i] = y;
    }
    if (i == count)
        return;
    // One length for both: the inactive element's output is never heard, yet it keeps recording
    // so that it can take over at once.
    float* rest = samples + i;
    const int lastLoud = ReverseBuffer::lastLoudSample(rest, count - i);
    elements[(size_t)(1 - activeIndex)].processBlock(rest, nullptr, count - i, lastLoud);
    elements[(size_t)activeIndex].processBlock(rest, outputWanted ? rest : nullptr, count - i, lastLoud);
}

void ReverseBufferPair::resetAll()
{
    for (auto& e : elements)
        e.reset();
}

void ReverseBufferPair::clearAll()
{
    for (auto& e : elements)
        e.clear();
}
} // namespace quorin
