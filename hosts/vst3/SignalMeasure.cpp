/*
 * Measures one channel of a float buffer: each function first clips its request to the buffer
 * through rangeOf, then scans only the clipped span. A channel outside the buffer gives an empty
 * range, so the measures return their empty results: -1, 0 or an empty list.
 */
#include "hosts/vst3/SignalMeasure.h"

#include <algorithm>
#include <cmath>

namespace quorin::host
{
namespace
{
struct Range
{
    const float* data = nullptr;
    int start = 0;
    int end = 0;
};

Range rangeOf(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // The data pointer stays null here, but the empty range means it is never read.
    if (!juce::isPositiveAndBelow(channel, buffer.getNumChannels()))
        return {};
    const auto total = buffer.getNumSamples();
    // Example with 1000 samples: start 900, length 200 gives 900 to 1000; start -50, length 100
    // gives 0 to 50, the end counted from the unclipped start in 64 bits so that it cannot
    // overflow. Any negative length means to the end.
    const auto first = std::clamp(start, 0, total);
    const auto last =
        length < 0 ? total
                   : (int)std::clamp((juce::int64)start + length, (juce::int64)first, (juce::int64)total);
    return {buffer.getReadPointer(channel), first, last};
}
} // namespace

int SignalMeasure::firstAbove(const juce::AudioBuffer<float>& buffer, int channel, float threshold, int from)
{
    const auto r = rangeOf(buffer, channel, from, -1);
    for (int i = r.start; i < r.end; ++i)
        if (std::abs(r.data[i]) >= threshold)
            return i;
    return -1;
}

float SignalMeasure::peak(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    const auto r = rangeOf(buffer, channel, start, length);
    float result = 0.0f;
    for (int i = r.start; i < r.end; ++i)
        result = std::max(result, std::abs(r.data[i]));
    return result;
}

float SignalMeasure::rms(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    const auto r = rangeOf(buffer, channel, start, length);
    // An empty range gives 0 rather than dividing by zero.
    if (r.end <= r.start)
        return 0.0f;
    double sum = 0.0;
    // Summed in double so long buffers keep their precision.
    for (int i = r.start; i < r.end; ++i)
        sum += (double)r.data[i] * r.data[i];
    return (float)std::sqrt(sum / (r.end - r.start));
}

std::vector<int> SignalMeasure::peaks(const juce::AudioBuffer<float>& buffer, int channel, float threshold,
                                      int minSpacing)
{
    const auto r = rangeOf(buffer, channel, 0, -1);
    std::vector<int> found;
    for (int i = r.start; i < r.end; ++i)
    {
        const auto level = std::abs(r.data[i]);
        // A sample is a candidate only if no neighbour is louder; equal neighbours do not rule it
        // out, so each sample of a flat top qualifies.
        if (level < threshold || (i > 0 && std::abs(r.data[i - 1]) > level) ||
            (i + 1 < r.end && std::abs(r.data[i + 1]) > level))
            continue;
        // Example with minSpacing 10: 0.5 at 100 and then 0.8 at 105 keep only 105, and later
        // candidates are measured from 105; a tie keeps the earlier one.
        if (!found.empty() && i - found.back() < minSpacing)
        {
            if (level > std::abs(r.data[found.back()]))
                found.back() = i;
            continue;
        }
        found.push_back(i);
    }
    return found;
}

double SignalMeasure::magnitudeAt(const juce::AudioBuffer<float>& buffer, int channel, double frequency,
                                  double sampleRate, int start, int length)
{
    const auto r = rangeOf(buffer, channel, start, length);
    // Radians per sample: 1 kHz at 48 kHz gives about 0.1309.
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    double re = 0.0, im = 0.0;
    for (int i = r.start; i < r.end; ++i)
    {
        // The phase counts from the range's start, whatever that start is.
        const auto phase = w * (i - r.start);
        re += r.data[i] * std::cos(phase);
        im -= r.data[i] * std::sin(phase);
    }
    return std::sqrt(re * re + im * im);
}
} // namespace quorin::host
