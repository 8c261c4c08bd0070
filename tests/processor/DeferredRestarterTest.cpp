#include "framework/processor/DeferredRestarter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace quorin;

// Requests go out from the message loop, never inside the call that raised them (also on the
// message thread), all raised before the loop runs together; a request for nothing is none.
TEST(DeferredRestarter, requestsGoOutLaterFromTheMessageLoopAsOne)
{
    std::vector<std::int32_t> restarts;
    DeferredRestarter restarter([&](std::int32_t flags) { restarts.push_back(flags); });
    restarter.restart(0);
    restarter.restart(1);
    std::thread([&] { restarter.restart(4); }).join();
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(test::pumpUntil([&] { return !restarts.empty(); }));
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_EQ(restarts, std::vector<std::int32_t>{5});

    restarter.restart(0);
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_EQ(restarts.size(), 1u);
}

// A controller that goes before the message loop ran is asked nothing, also when it goes on
// another thread while the message loop runs: the request is withdrawn before the restarter's
// members go (its function, whose captures here let the loop run all posted before them).
TEST(DeferredRestarter, nothingGoesOutOnceTheRestarterIsGone)
{
    static std::atomic<bool> membersGoing;
    membersGoing = false;
    struct LetsTheMessageLoopRunWhenDestroyed
    {
        ~LetsTheMessageLoopRunWhenDestroyed()
        {
            membersGoing = true;
            const auto ran = std::make_shared<std::atomic<bool>>(false);
            juce::MessageManager::callAsync([ran] { *ran = true; });
            for (int waited = 0; !*ran && waited < 60000; ++waited) // bounded: a failure, never a hang
                juce::Thread::sleep(1);
        }
    };

    std::atomic<int> restarts{0};
    auto restarter = std::make_unique<DeferredRestarter>(
        [&restarts, captured = std::make_shared<LetsTheMessageLoopRunWhenDestroyed>()](std::int32_t)
        { ++restarts; });
    restarter->restart(1);

    std::atomic<bool> gone{false};
    std::thread teardown(
        [&]
        {
            restarter.reset();
            gone = true;
        });
    while (!membersGoing) // the loop runs only once the restarter is going
        juce::Thread::sleep(1);
    EXPECT_TRUE(test::pumpUntil([&] { return gone.load(); }));
    teardown.join();
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_EQ(restarts, 0);
}
