#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace quorin
{
/** A one-channel circular history: write stores at the write position and then advances it. */
class RingBuffer
{
public:
    explicit RingBuffer(int size = 0);
    virtual ~RingBuffer() = default;

    // Holds pointers into its own storage.
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    /** Allocates and clears; the write position restarts at 0. */
    void setSize(int newSize);

    void write(float x) noexcept
    {
        data[writePosition] = x;
        if (++writePosition >= size)
            writePosition = 0;
    }

    /** write on each of count samples. */
    void writeBlock(const float* samples, int count) noexcept
    {
        for (int done = 0; done < count;)
        {
            const int run = std::min(count - done, size - writePosition);
            std::copy(samples + done, samples + done + run, data + writePosition);
            writePosition += run;
            if (writePosition >= size)
                writePosition = 0;
            done += run;
        }
    }

    /** Copies the count samples that end samplesBack samples before the write position, oldest
        first, continuing from the start of the buffer when the run passes its end. At most one
        buffer's worth is copied. */
    void readBlock(float* const* destination, int samplesBack, int count) const;

    /** Clears the samples and sets the write position to 0. */
    void reset();

    int getSize() const noexcept { return size; }
    int getWritePosition() const noexcept { return writePosition; }

protected:
    juce::AudioBuffer<float> buffer;
    int size = 1;
    int writePosition = 0;
    float* data = nullptr;
};
} // namespace quorin
