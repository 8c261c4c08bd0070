#include "framework/processor/HostStateCallRestarts.h"
#include "tests/support/HandOvers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace quorin;

namespace
{
constexpr std::int32_t valuesChanged = 2;
constexpr std::int32_t notImplemented = 3;

// The restarts the host hears: from inside the call that raised them ("now") or later from the
// message loop ("later").
struct Restarts
{
    std::vector<std::int32_t> now;
    std::atomic<std::int32_t> later{0};
    HostStateCallRestarts restarts{[this](std::int32_t flags) { later |= flags; }};
};

// Checks after the message loop ran that nothing (or the flags) went out later.
void expectLater(Restarts& r, std::int32_t flags)
{
    if (flags != 0)
    {
        EXPECT_TRUE(test::pumpUntil([&] { return r.later.load() != 0; }));
    }
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(r.later.load(), flags);
}
} // namespace

// The end of the controller's state call: on the message thread the values are asked for once the
// call has returned, never inside it; elsewhere not at all. The controller answers that it took
// the state while it has a processor; without one the base class answers.
TEST(HostStateCallRestarts, theControllerTookTheStateAndTheValuesAreAskedForAfterTheCall)
{
    struct Case
    {
        const char* name;
        bool fromAnotherThread, hasProcessor;
        std::int32_t answer, later;
    };
    for (const auto& c :
         std::vector<Case>{{"message thread", false, true, HostStateCallRestarts::resultOk, valuesChanged},
                           {"another thread", true, true, HostStateCallRestarts::resultOk, 0},
                           {"no processor", false, false, notImplemented, valuesChanged}})
    {
        SCOPED_TRACE(c.name);
        Restarts r;
        std::int32_t answer = -1;
        const auto call = [&]
        {
            answer =
                r.restarts.controllerTookState(valuesChanged, c.hasProcessor, [] { return notImplemented; });
            EXPECT_EQ(r.later.load(), 0) << "nothing inside the call";
        };
        if (c.fromAnotherThread)
            std::thread(call).join();
        else
            call();
        EXPECT_EQ(answer, c.answer);
        expectLater(r, c.later);
    }
}

// A restart raised on the message thread goes on at once, unless a state loads: then it waits
// until the load has returned. Raised on another thread, it goes out later from the message loop.
TEST(HostStateCallRestarts, aRestartDuringALoadOnTheMessageThreadWaitsForTheLoad)
{
    struct Case
    {
        const char* name;
        bool loadingState, fromAnotherThread;
        std::vector<std::int32_t> now;
        std::int32_t later;
    };
    for (const auto& c : std::vector<Case>{{"loading, message thread", true, false, {}, 5},
                                           {"loading, another thread", true, true, {}, 5},
                                           {"not loading, message thread", false, false, {1, 4}, 0},
                                           {"not loading, another thread", false, true, {}, 5}})
    {
        SCOPED_TRACE(c.name);
        Restarts r;
        const auto call = [&]
        {
            for (const std::int32_t flags : {1, 4})
                r.restarts.restart(flags, c.loadingState, [&](std::int32_t now) { r.now.push_back(now); });
        };
        if (c.fromAnotherThread)
            std::thread(call).join();
        else
            call();
        EXPECT_EQ(r.now, c.now);
        expectLater(r, c.later);
    }
}
