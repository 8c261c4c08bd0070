#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <ctime>
#include <functional>

namespace quorin::test
{
/** The calling thread's own CPU time in milliseconds: what a thread spends, apart from the time a
    loaded machine keeps it waiting. */
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

/** The CPU time of every thread of this process in milliseconds: what work spread over helper
    threads costs, apart from the time a loaded machine keeps them waiting. */
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

/** The least thread CPU time, in milliseconds, of a few runs of the action: what it costs, with
    little of what a loaded machine adds. Only for ratios measured in this process, never a bound. */
template <typename Action> double leastCpuMs(Action&& action, int runs = 3)
{
    double least = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = threadCpuMs();
        action();
        const auto spent = threadCpuMs() - start;
        least = run == 0 ? spent : std::min(least, spent);
    }
    return least;
}

/** The longest a test waits for an event on screen that must come (a menu shown, a window mapped,
    a click handled): far beyond what a slow, loaded two-core machine takes, so that only an event
    that never comes reaches it. Tests wait for the event itself, never for a fixed time. */
constexpr int onScreenEventMs = 60000;

/** The temporary folder that stands in for the user's home in this test process. */
juce::File testHome();

/** Runs the message loop for the given time, so that timers and async updates fire. */
void pumpMessages(int milliseconds);

/** Runs the message loop until the condition holds or the time runs out; returns the condition. The
    time only keeps a test from hanging when the event never comes: it is far beyond what any loaded
    machine takes. */
bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds = onScreenEventMs);

/** Runs the message loop at the top level until the condition holds, for at most the given rounds
    (each handles one message, or idles a millisecond when none waits); returns the condition. A
    wait counted in rounds follows the loop, whatever the machine's load. Like every way to run the
    loop, it refuses inside a callback of it. */
bool runRoundsUntil(const std::function<bool()>& condition, int rounds = 20000);

/** Runs the message loop until a timer of the given period, started now, has fired. JUCE calls
    timers in the order they fall due, so every timer already running with a period up to this one
    has had its callback too: the sign that what such a timer would do (a window's foreground check,
    a refresh, a save retried) has had its turn. False only when the probe never fired. */
bool runUntilTimersUpToPeriodHaveFired(int periodMs);

/** How long JUCE's menus take no click after they were made (so that the release of the click that
    opened one chooses nothing), with a margin for the rounding of its millisecond counter. */
constexpr double menuIgnoresClicksMs = 250.0 + 50.0;

/** Runs the message loop until a menu already seen at the given time (by the high-resolution
    millisecond counter) takes clicks. The menu shows no sign of it but its clock: a lower bound,
    which load only lengthens, not a wait for an effect. */
void runUntilMenuTakesClicks(double menuSeenAtMs);

/** Runs the message loop at the top level until a message posted now has been handled. The queue
    handles messages in the order they were posted, so whatever was posted before it (async updates,
    calls posted by threads that have ended) has run too: the sign a test waits for before it checks
    that such a thing did nothing, in place of a time that a loaded machine can outlast. False only
    when the marker never ran within the hang bound. */
bool runMessagesPostedSoFar();

/** Where a test drives code into a JUCE assertion on purpose (a guard that shipped builds pass
    through): within its scope, the assertions this test process logs are counted instead of failing
    the test, and logged without the text that fails a CTest test. One scope at a time. */
class ExpectedJuceAssertions
{
public:
    ExpectedJuceAssertions();
    ~ExpectedJuceAssertions();

    /** The assertions logged so far, as "file:line". */
    juce::StringArray logged() const;

    /** Called by the test main's logger: true when a scope takes the assertion. */
    static bool take(const juce::String& place);
};
} // namespace quorin::test
