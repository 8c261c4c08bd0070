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
