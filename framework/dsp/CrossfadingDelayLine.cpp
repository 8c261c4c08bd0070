#include "framework/dsp/CrossfadingDelayLine.h"

#include <algorithm>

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
