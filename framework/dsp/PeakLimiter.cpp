#include "framework/dsp/PeakLimiter.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin
{
PeakLimiter::PeakLimiter(float thresholdLevel) : threshold(thresholdLevel) {}

void PeakLimiter::process(float* samples, int count) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    for (int i = 0; i < count; ++i)
        samples[i] = processSample(samples[i]);
}
} // namespace quorin
