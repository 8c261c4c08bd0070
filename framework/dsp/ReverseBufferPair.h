#pragma once

#include "framework/dsp/ReverseBuffer.h"

namespace quorin
{
/** Two reverse buffers, so that a change of segment length crossfades over 256 samples from the
    element running at the old length to one that starts at the new length. A change during a
    crossfade waits; only the latest survives. */
class ReverseBufferPair
{
public:
    ReverseBufferPair();

    /** Allocates both elements for half lengths up to maximumHalfLength and clears them. */
    void prepare(int maximumHalfLength);

    /** n is clamped to the elements' minimum and prepared maximum. */
    void setSize(int n);

    float processSample(float x) noexcept
    {
        auto& active = elements[(size_t)activeIndex];
        auto& inactive = elements[(size_t)(1 - activeIndex)];
        const float a = inactive.processSample(x);
        const float b = active.processSample(x);
        if (active.getHalfLength() == inactive.getHalfLength())
            return b;

        const float c = (float)crossfadeCounter * (1.0f / (float)crossfadeLength);
        const float out = c * b + (1.0f - c) * a;
        if (++crossfadeCounter >= crossfadeLength)
            finishCrossfade();
        return out;
    }

    /** processSample over count samples in place. Without outputWanted the samples stay as they
        are and, once no crossfade runs, only the recording that later output depends on runs. */
    void processBlock(float* samples, int count, bool outputWanted) noexcept;

    void resetAll();
    void clearAll();

    int getHalfLength() const noexcept { return elements[(size_t)activeIndex].getHalfLength(); }
    bool isCrossfading() const noexcept { return elements[0].getHalfLength() != elements[1].getHalfLength(); }
    bool hasPendingSize() const noexcept { return hasPending; }
    const ReverseBuffer& getElement(int index) const { return elements[(size_t)index]; }
    int getActiveIndex() const noexcept { return activeIndex; }

    static constexpr int crossfadeLength = 256;

private:
    void finishCrossfade() noexcept;
    int clampSize(int n) const noexcept;

    std::array<ReverseBuffer, 2> elements;
    int activeIndex = 0;
    int crossfadeCounter = 0;
    int pendingSize = 0;
    bool hasPending = false;
};
} // namespace quorin
