/*
 * Turns the time between successive taps, read from a tick clock, into seconds and reports each
 * new interval to registered listeners; reset rearms so the next tap only records its time.
 */
#include "framework/dsp/TapTempo.h"

namespace quorin
{
TapTempo::TapTempo(double maxInterval, const HighResolutionClock& c) : clock(c), maximumInterval(maxInterval)
{
}

void TapTempo::tap()
{
    const juce::int64 now = clock.getTicks();
    const juce::int64 elapsed = now - lastTapTicks;
    lastTapTicks = now;
    // For example 500000 ticks at 1000000 ticks per second give 0.5 s.
    const double interval = (double)elapsed / (double)clock.getTicksPerSecond();

    if (maximumInterval != 0.0 && interval > maximumInterval)
        waitingForFirstTap = true;
    if (waitingForFirstTap)
    {
        waitingForFirstTap = false;
        return;
    }
    if (interval == lastInterval)
        return;

    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked(i)->tapTempoChanged(this, interval);
        // A listener may have removed itself or others: go on below the current position.
        i = std::min(i, listeners.size());
    }
    // Stored after the calls, so a listener reading getLastInterval still sees the previous value.
    lastInterval = interval;
}

void TapTempo::reset()
{
    lastTapTicks = 0;
    lastInterval = -1.0;
    waitingForFirstTap = true;
}

void TapTempo::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void TapTempo::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}
} // namespace quorin
