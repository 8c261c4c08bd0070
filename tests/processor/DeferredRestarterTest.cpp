#include "framework/processor/DeferredRestarter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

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
    test::pumpMessages(20);
    EXPECT_EQ(restarts, std::vector<std::int32_t>{5});

    restarter.restart(0);
    test::pumpMessages(20);
    EXPECT_EQ(restarts.size(), 1u);
}

// A controller that goes before the message loop ran is asked nothing.
TEST(DeferredRestarter, nothingGoesOutOnceTheRestarterIsGone)
{
    int restarts = 0;
    auto restarter = std::make_unique<DeferredRestarter>([&](std::int32_t) { ++restarts; });
    restarter->restart(1);
    restarter.reset();
    test::pumpMessages(20);
    EXPECT_EQ(restarts, 0);
}
