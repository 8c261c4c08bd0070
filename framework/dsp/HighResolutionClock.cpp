/*
 * Supplies the single process-wide clock returned by system(), which reads JUCE's high-resolution
 * tick counter and its rate.
 */
#include "framework/dsp/HighResolutionClock.h"

namespace quorin
{
namespace
{
class SystemClock final : public HighResolutionClock
{
public:
    juce::int64 getTicks() const override { return juce::Time::getHighResolutionTicks(); }
    juce::int64 getTicksPerSecond() const override { return juce::Time::getHighResolutionTicksPerSecond(); }
};
} // namespace

const HighResolutionClock& HighResolutionClock::system()
{
    static const SystemClock clock;
    return clock;
}
} // namespace quorin
