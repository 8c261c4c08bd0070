#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>
#include <vector>

namespace juce
{
// JUCE's own: handles the next message of the system queue; false when there was none to handle.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace quorin
{
/** Runs JUCE's message loop on the message thread for a while. JUCE's timed loop exists only where
    modal loops are permitted, which the plug-ins do not permit; test hosts and tests pump messages
    through this instead. Header only, so that it serves whichever JUCE library links it.

    It runs only at the top level, as real hosts run their loop: JUCE's Linux dispatch is not
    re-entrant (a nested dispatch clears the list of descriptor callbacks the outer one is still
    walking, and a handler removed meanwhile is then called freed). A call from inside a message
    it dispatches, or from work it runs at the top level, is refused with an assertion, so a host or
    test that waits inside a callback fails loudly. JUCE keeps no public flag for this: the depth
    counted here is the only one, as this is the only place our hosts and tests dispatch from. */
class MessageLoop
{
public:
    /** Handles messages for the given time; false once the loop has been told to quit. */
    static bool runFor(int milliseconds)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        jassert(messageManager->isThisTheMessageThread());
        if (!mayRun())
            return !messageManager->hasStopMessageBeenSent();
        const auto end = juce::Time::getMillisecondCounterHiRes() + (double)juce::jmax(0, milliseconds);
        while (!messageManager->hasStopMessageBeenSent())
        {
            runRound();
            if (juce::Time::getMillisecondCounterHiRes() >= end)
                break;
        }
        return !messageManager->hasStopMessageBeenSent();
    }

    /** Runs the given number of rounds: each handles the next message, or idles a millisecond when
        none waits, then the top-level work that is due. Waits counted in rounds follow the loop
        instead of the clock. */
    static bool runRounds(int rounds)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        jassert(messageManager->isThisTheMessageThread());
        if (!mayRun())
            return !messageManager->hasStopMessageBeenSent();
        for (int round = 0; round < rounds && !messageManager->hasStopMessageBeenSent(); ++round)
            runRound();
        return !messageManager->hasStopMessageBeenSent();
    }

    /** Rounds a wait for the loop to run dry may take by default: it only ends a hang. */
    static constexpr int idleBound = 20000;

    /** Runs rounds until one finds no message waiting, for at most the given rounds: what the
        messages handled so far posted has then run too. True once such a round came. */
    static bool runUntilIdle(int rounds = idleBound)
    {
        auto* messageManager = juce::MessageManager::getInstance();
        jassert(messageManager->isThisTheMessageThread());
        if (!mayRun())
            return false;
        for (int round = 0; round < rounds && !messageManager->hasStopMessageBeenSent(); ++round)
            if (!runRound())
                return true;
        return false;
    }

    /** Whether the message thread is inside a message this loop dispatched (a callback of the
        loop) or inside work it runs at the top level. */
    static bool isDispatching() noexcept { return depth > 0; }

    /** Runs the work between two messages, outside any dispatch, once the loop has run the given
        number of rounds more: what may not happen while JUCE walks its descriptor callbacks (a
        plug-in's view removed, which unregisters its descriptors) waits for it here. Message
        thread only; the work may not run the loop. */
    static void atTopLevel(int afterRounds, std::function<void()> work)
    {
        deferred.push_back({juce::jmax(1, afterRounds), std::move(work)});
    }

private:
    static bool mayRun()
    {
        // A wait inside a callback: make or close the window there, or post the work, and wait at
        // the top level.
        jassert(!isDispatching());
        return !isDispatching();
    }

    /** True when it handled a message. */
    static bool runRound()
    {
        bool handled = false;
        {
            const Inside inside;
            handled = juce::dispatchNextMessageOnSystemQueue(true);
        }
        runDueWork();
        if (!handled)
            juce::Thread::sleep(1);
        return handled;
    }

    static void runDueWork()
    {
        std::vector<std::function<void()>> due;
        for (auto item = deferred.begin(); item != deferred.end();)
        {
            if (--item->roundsLeft > 0)
            {
                ++item;
                continue;
            }
            due.push_back(std::move(item->work));
            item = deferred.erase(item);
        }
        const Inside inside;
        for (auto& work : due)
            work();
    }

    struct Inside
    {
        Inside() noexcept { ++depth; }
        ~Inside() { --depth; }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
    };

    struct Deferred
    {
        int roundsLeft;
        std::function<void()> work;
    };

    // Message thread only.
    static inline int depth = 0;
    static inline std::vector<Deferred> deferred;
};
} // namespace quorin
