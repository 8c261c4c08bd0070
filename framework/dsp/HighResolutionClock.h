#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** The high-resolution tick counter, behind an interface so that tests can step time by hand. */
class HighResolutionClock
{
public:
    virtual ~HighResolutionClock() = default;

    virtual juce::int64 getTicks() const = 0;
    virtual juce::int64 getTicksPerSecond() const = 0;

    /** JUCE's high-resolution ticks; shared by the whole process. */
    static const HighResolutionClock& system();
};
} // namespace quorin
