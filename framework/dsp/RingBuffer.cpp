/*
 * Sizing, clearing and reading back of the one-channel history: setSize allocates and clears
 * through reset, so the write position starts at 0 and earlier samples are gone.
 */
#include "framework/dsp/RingBuffer.h"

#include <algorithm>

namespace quorin
{
RingBuffer::RingBuffer(int newSize)
{
    setSize(newSize);
}

void RingBuffer::setSize(int newSize)
{
    // Sizes below 1 become 1, so the wrap in write and the modulo in readBlock never work on zero.
    size = std::max(1, newSize);
    buffer.setSize(1, size);
    data = buffer.getWritePointer(0);
    reset();
}

void RingBuffer::reset()
{
    juce::FloatVectorOperations::clear(data, size);
    writePosition = 0;
}

void RingBuffer::readBlock(float* const* destination, int samplesBack, int count) const
{
    count = std::clamp(count, 0, size);
    if (count == 0)
        return;
    // In 64 bits, so the subtraction cannot overflow int; with size 8, writePosition 2,
    // samplesBack 1 and count 3, (2 - 1 - 3) % 8 = -2 gives start 6, first = 2 copies data[6..7],
    // then data[0].
    const auto start64 = ((juce::int64)writePosition - samplesBack - count) % size;
    const int start = (int)(start64 < 0 ? start64 + size : start64);
    const int first = std::min(count, size - start);
    float* out = destination[0];
    std::copy(data + start, data + start + first, out);
    std::copy(data, data + (count - first), out + first);
}
} // namespace quorin
