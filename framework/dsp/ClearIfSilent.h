#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quorin
{
/** Marks a buffer clear (and zeroes it) when the first count samples of every channel are exactly 0
    (-0 counts as 0, a NaN does not), so that later stages can skip it. */
void clearIfSilent(juce::AudioBuffer<float>& buffer, int count);
} // namespace quorin
