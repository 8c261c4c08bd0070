/*
 * Checks RealtimeAsyncUpdater through a Recorder subclass that appends its name to a shared log on
 * each callback and marks calls made off the message thread. Each test triggers from the test
 * thread or a worker thread, pumps the message loop with test::pumpUntil, then drains later
 * deliveries with test::runHandOversSoFar before checking the log. The tests cover merging of
 * repeated triggers, delivery in creation order, cancelling and handling at once, deletion before
 * or during a call, and triggering without allocation.
 */
#include "framework/core/RealtimeAsyncUpdater.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HandOvers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace quorin;

namespace
{
/** Logs each call by name and whether it arrived on the message thread; then runs `then`. */
struct Recorder : RealtimeAsyncUpdater
{
    Recorder(juce::StringArray& logToUse, juce::String nameToUse) : log(logToUse), name(std::move(nameToUse))
    {
    }

    void handleAsyncUpdate() override
    {
        // The bare name means the call ran on the message thread, so comparing the log with {"a"}
        // checks the thread as well as the count.
        log.add(name + (juce::MessageManager::existsAndIsCurrentThread() ? "" : " off the message thread"));
        if (then)
            then();
    }

    // Owned by the test and declared before every Recorder, so it outlives them all.
    juce::StringArray& log;
    juce::String name;
    // Runs after the entry is logged, so a callback can trigger again or delete another updater.
    std::function<void()> then;
};
} // namespace

TEST(RealtimeAsyncUpdater, TriggersFromAnotherThreadGiveOneCallOnTheMessageThread)
{
    juce::StringArray log;
    Recorder updater(log, "a");
    // The worker is joined before the checks, so all three triggers are pending before the message
    // loop runs.
    std::thread(
        [&]
        {
            for (int i = 0; i < 3; ++i)
                updater.triggerAsyncUpdate();
        })
        .join();
    EXPECT_TRUE(updater.isUpdatePending());
    EXPECT_TRUE(log.isEmpty());

    ASSERT_TRUE(test::pumpUntil([&] { return !log.isEmpty(); }));
    // Draining after the first entry shows that three triggers gave one call, not one call now and
    // more later.
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(log, juce::StringArray({"a"}));
    EXPECT_FALSE(updater.isUpdatePending());

    // A trigger during the call is delivered in a later round, not within the same one.
    int retriggers = 1;
    updater.then = [&]
    {
        // Trace: the log holds "a"; the first call logs a second "a", sees 1 and triggers again;
        // the next round logs a third, sees 0 and stops.
        if (retriggers-- > 0)
            updater.triggerAsyncUpdate();
    };
    updater.triggerAsyncUpdate();
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 3; }));
    ASSERT_TRUE(test::runHandOversSoFar());
    // Checked again after draining, so a fourth call would fail here.
    EXPECT_EQ(log.size(), 3);
}

TEST(RealtimeAsyncUpdater, PendingUpdatesArriveInCreationOrder)
{
    juce::StringArray log;
    // Triggered in the order c, a, b but expected as a, b, c: creation order decides.
    Recorder a(log, "a"), b(log, "b"), c(log, "c");
    c.triggerAsyncUpdate();
    a.triggerAsyncUpdate();
    b.triggerAsyncUpdate();
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, juce::StringArray({"a", "b", "c"}));
}

TEST(RealtimeAsyncUpdater, CancelledOrHandledUpdateIsNotDeliveredAgain)
{
    struct Case
    {
        const char* name;
        std::function<void(Recorder&)> act;
        juce::StringArray heardAtOnce;
    };
    // heardAtOnce is the log straight after act, before the message loop runs; handling twice must
    // still log only one call.
    const Case cases[] = {
        {"cancel", [](Recorder& r) { r.cancelPendingUpdate(); }, {}},
        {"handle now", [](Recorder& r) { r.handleUpdateNowIfNeeded(); }, {"a"}},
        {"handle now twice",
         [](Recorder& r) { r.handleUpdateNowIfNeeded(), r.handleUpdateNowIfNeeded(); },
         {"a"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::StringArray log;
        Recorder updater(log, "a");
        updater.triggerAsyncUpdate();
        c.act(updater);
        EXPECT_EQ(log, c.heardAtOnce);
        EXPECT_FALSE(updater.isUpdatePending());
        ASSERT_TRUE(test::runHandOversSoFar());
        // An unchanged log after draining shows the update was used up and is not delivered a
        // second time.
        EXPECT_EQ(log, c.heardAtOnce);
    }
}

TEST(RealtimeAsyncUpdater, DeletedUpdaterIsNeverCalled)
{
    struct Case
    {
        const char* name;
        bool deletedByAnEarlierCall; // else deleted before the message loop runs
    };
    for (const Case c : {Case{"deleted while pending", false}, Case{"deleted by an earlier call", true}})
    {
        SCOPED_TRACE(c.name);
        juce::StringArray log;
        Recorder first(log, "first");
        // Created between first and last, so its turn falls after first's call, which can delete
        // it, and before last's.
        auto doomed = std::make_unique<Recorder>(log, "doomed");
        Recorder last(log, "last");
        first.then = [&] { doomed.reset(); };
        doomed->triggerAsyncUpdate();
        last.triggerAsyncUpdate();
        if (c.deletedByAnEarlierCall)
            first.triggerAsyncUpdate();
        else
            doomed.reset();

        ASSERT_TRUE(test::pumpUntil([&] { return log.contains("last"); }));
        ASSERT_TRUE(test::runHandOversSoFar());
        EXPECT_EQ(log, c.deletedByAnEarlierCall ? juce::StringArray({"first", "last"})
                                                : juce::StringArray({"last"}));
    }
}

TEST(RealtimeAsyncUpdater, DeletionOnAnotherThreadWaitsForARunningCall)
{
    // Only base-class state and plain pointers: the running call may outlive the derived destructor.
    struct SlowUpdater : RealtimeAsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            // The pointer is read before entered is set: once it is set, the other thread may
            // destroy the object, and its fields can no longer be read.
            auto* done = finished;
            entered->store(true);
            // The sleep keeps the call running while the other thread's reset is under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done->store(true);
        }
        std::atomic<bool>* entered;
        std::atomic<bool>* finished;
    };

    std::atomic<bool> entered{false}, finished{false}, deleted{false}, finishedBeforeDeletion{false};
    auto updater = std::make_unique<SlowUpdater>();
    updater->entered = &entered;
    updater->finished = &finished;
    std::thread deleter(
        [&]
        {
            // Waits until the call is under way, so the deletion overlaps it.
            while (!entered.load())
                std::this_thread::yield();
            updater.reset();
            // Records whether reset returned only after the call had finished.
            finishedBeforeDeletion.store(finished.load());
            deleted.store(true);
        });
    updater->triggerAsyncUpdate();
    // The result is kept and asserted after join: a failed ASSERT returns early, and a joinable
    // std::thread destroyed that way calls std::terminate.
    const bool done = test::pumpUntil([&] { return deleted.load(); });
    deleter.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(finishedBeforeDeletion.load());
}

TEST(RealtimeAsyncUpdater, TriggeringAllocatesNothing)
{
    juce::StringArray log;
    Recorder updater(log, "a");
    // Starts at 1, so the test fails if the worker never stores its count.
    std::size_t allocations = 1;
    std::thread(
        [&]
        {
            const test::AllocationCounter counter;
            for (int i = 0; i < 100; ++i)
            {
                updater.triggerAsyncUpdate();
                updater.cancelPendingUpdate();
                updater.triggerAsyncUpdate();
            }
            allocations = counter.count();
        })
        .join();
    EXPECT_EQ(allocations, 0u);
    // Each loop ends with a trigger, so one update stays pending; it must still be delivered after
    // the trigger-cancel churn.
    ASSERT_TRUE(test::pumpUntil([&] { return !log.isEmpty(); }));
}
