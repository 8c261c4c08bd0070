#pragma once

#include "framework/dsp/HighResolutionClock.h"

#include <juce_core/juce_core.h>

namespace quorin
{
/** Measures the time between two taps and reports it, in seconds, to its listeners. The first tap
    only arms; with a maximum interval, a tap after a longer pause arms again. The same interval
    twice in a row is reported once.

    Tap runs on whatever thread delivers the tap and calls the listeners there; it takes no lock
    and allocates nothing, and one instance must not be tapped from two threads at once. */
class TapTempo
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void tapTempoChanged(TapTempo* source, double intervalSeconds) = 0;
    };

    /** A maximumInterval of 0 means no limit. The clock must outlive the object. */
    explicit TapTempo(double maximumInterval = 0.0,
                      const HighResolutionClock& clock = HighResolutionClock::system());

    void tap();
    void reset();

    /** Listeners are added once each; they may remove themselves or others while being called. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    double getLastInterval() const noexcept { return lastInterval; }
    bool isWaitingForFirstTap() const noexcept { return waitingForFirstTap; }

private:
    const HighResolutionClock& clock;
    juce::Array<Listener*> listeners;
    juce::int64 lastTapTicks = 0;
    double lastInterval = -1.0;
    bool waitingForFirstTap = true;
    double maximumInterval;
};
} // namespace quorin
