/*
 * Implements the header's test helpers: one process-wide list of expected JUCE assertions behind a
 * single lock, and ways to run the message loop until a condition, a posted marker or a timer
 * probe shows that earlier work has had its turn. An ExpectedJuceAssertions scope opens the list,
 * take() adds to it from the logger, and the destructor closes it. While no scope is open, take()
 * returns false and the assertion fails the test as usual. pumpUntil measures time, while
 * runRoundsUntil counts loop rounds.
 */
#include "tests/support/TestEnvironment.h"
#include "hosts/MessageLoop.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>

namespace quorin::test
{
namespace
{
juce::CriticalSection expectedLock;
// Non-null only while an ExpectedJuceAssertions scope lives; every read and write of it holds
// expectedLock, since take runs wherever an assertion is logged.
juce::StringArray* expected = nullptr;
} // namespace

ExpectedJuceAssertions::ExpectedJuceAssertions()
{
    const juce::ScopedLock sl(expectedLock);
    // A second scope opened while one lives trips this assertion.
    jassert(expected == nullptr);
    expected = new juce::StringArray();
}

ExpectedJuceAssertions::~ExpectedJuceAssertions()
{
    const juce::ScopedLock sl(expectedLock);
    // From here on, take returns false, so assertions fail tests again.
    delete std::exchange(expected, nullptr);
}

juce::StringArray ExpectedJuceAssertions::logged() const
{
    const juce::ScopedLock sl(expectedLock);
    // Returns a copy, so the caller reads it without the lock.
    return expected != nullptr ? *expected : juce::StringArray();
}

bool ExpectedJuceAssertions::take(const juce::String& place)
{
    const juce::ScopedLock sl(expectedLock);
    if (expected == nullptr)
        return false;
    expected->add(place);
    return true;
}

juce::File testHome()
{
    return juce::File(juce::String(std::getenv("HOME")));
}

void pumpMessages(int milliseconds)
{
    quorin::MessageLoop::runFor(milliseconds);
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // With the default 60000 ms, the deadline lies 60 s ahead; it is checked only between 5 ms
    // pumps, so the wait can overrun by one pump.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMilliseconds;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pumpMessages(5);
    }
    return true;
}

bool runMessagesPostedSoFar()
{
    // Shared, so the posted call still has a live flag if pumpUntil gives up before the call runs.
    const auto handled = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([handled] { *handled = true; });
    return pumpUntil([&] { return handled->load(); });
}

bool runRoundsUntil(const std::function<bool()>& condition, int rounds)
{
    // The condition is checked before each round, and the final call decides the result even when
    // the rounds run out.
    for (int round = 0; round < rounds && !condition(); ++round)
        quorin::MessageLoop::runRounds(1);
    return condition();
}

bool runUntilTimersUpToPeriodHaveFired(int periodMs)
{
    struct Probe : juce::Timer
    {
        bool fired = false;
        void timerCallback() override
        {
            fired = true;
            // Stops itself, so the probe fires only once.
            stopTimer();
        }
    } probe;
    probe.startTimer(periodMs);
    // A round idles a millisecond at least: the period itself takes that many rounds.
    return runRoundsUntil([&] { return probe.fired; }, 20000 + periodMs);
}

void runUntilMenuTakesClicks(double menuSeenAtMs)
{
    runRoundsUntil(
        [menuSeenAtMs]
        { return juce::Time::getMillisecondCounterHiRes() >= menuSeenAtMs + menuIgnoresClicksMs; });
}
} // namespace quorin::test
