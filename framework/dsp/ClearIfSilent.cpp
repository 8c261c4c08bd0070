#include "framework/dsp/ClearIfSilent.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quorin
{
namespace
{
// True when every sample is +0 or -0: the bits without the sign are all zero. Checked in runs
// of 64 so that the test vectorises and still stops early on sound.
bool isAllZero(const float* samples, int count)
{
    // Sound shows in its first sample nearly always.
    if (count > 0 && samples[0] != 0.0f)
        return false;
    constexpr int run = 64;
    for (int start = 0; start < count; start += run)
    {
        const int end = std::min(count, start + run);
        std::uint32_t bits = 0;
        for (int i = start; i < end; ++i)
        {
            std::uint32_t b;
            std::memcpy(&b, samples + i, sizeof b);
            bits |= b & 0x7fffffffu;
        }
        if (bits != 0)
            return false;
    }
    return true;
}
} // namespace

void clearIfSilent(juce::AudioBuffer<float>& buffer, int count)
{
    if (buffer.hasBeenCleared())
        return;
    count = std::min(count, buffer.getNumSamples());
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        if (!isAllZero(buffer.getReadPointer(ch), count))
            return;
    buffer.clear();
}
} // namespace quorin
