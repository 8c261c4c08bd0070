// A hold of the message thread taken on another thread: whatever was posted before it has run once
// it is held, the message thread runs nothing else until it ends, and a hold on a thread that has
// the message thread already (a nested one, or the message thread's own) waits for nothing.
#include "framework/core/MessageThreadHold.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(MessageThreadHold, theMessageThreadRunsWhatCameBeforeAndNothingElseWhileHeld)
{
    std::atomic<bool> before{false}, after{false}, ended{false};
    std::atomic<bool> beforeHadRun{false}, afterRanWhileHeld{false};
    juce::MessageManager::callAsync([&] { before = true; });
    std::thread other(
        [&]
        {
            {
                const quorin::MessageThreadHold hold;
                beforeHadRun = before.load();
                juce::MessageManager::callAsync(
                    [&]
                    {
                        afterRanWhileHeld = !ended.load();
                        after = true;
                    });
                // Taking the lock once more would wait for the message thread, which waits for us.
                const quorin::MessageThreadHold nested;
                for (int i = 0; i < 1000; ++i)
                    std::this_thread::yield();
                ended = true;
            }
        });
    const bool ran = quorin::test::pumpUntil([&] { return after.load(); });
    other.join();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(beforeHadRun);
    EXPECT_FALSE(afterRanWhileHeld);

    // On the message thread itself (the test's): it returns at once.
    const quorin::MessageThreadHold onMessageThread;
}
} // namespace
