#include "framework/core/ClosableAsyncUpdater.h"
#include "framework/core/RealtimeAsyncUpdater.h"
#include "tests/support/HandOvers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace quorin;

namespace
{
/** What a call and the owner's destructor saw of each other. */
struct Seen
{
    std::atomic<int> calls{0};
    std::atomic<bool> entered{false}, membersGone{false}, callTouchedGoneMembers{false};
};

/** An owner that, like a plug-in's controller or processor, closes first in its destructor and
    whose members the call touches; holdCall keeps a call running a while. */
template <typename Updater> struct Owner : Updater
{
    explicit Owner(Seen& s, bool hold = false) : seen(s), holdCall(hold) {}

    ~Owner() override
    {
        Updater::close();
        seen.membersGone = true;
    }

    void handleAsyncUpdate() override
    {
        seen.entered = true;
        if (holdCall) // widens the window for a destructor on another thread; bounds nothing
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (seen.membersGone)
            seen.callTouchedGoneMembers = true;
        ++seen.calls;
        if (then)
            then();
    }

    Seen& seen;
    const bool holdCall;
    std::function<void()> then;
};

/** Posted calls seen as an updater: each trigger posts one call. */
struct PostedCalls : ClosableMessageCalls
{
    virtual ~PostedCalls() = default;
    virtual void handleAsyncUpdate() = 0;
    void triggerAsyncUpdate()
    {
        post([this] { handleAsyncUpdate(); });
    }
};

template <typename Updater> class AsyncUpdaterClose : public ::testing::Test
{
};
using Updaters = ::testing::Types<ClosableAsyncUpdater, RealtimeAsyncUpdater, PostedCalls>;
TYPED_TEST_SUITE(AsyncUpdaterClose, Updaters);
} // namespace

// A host releases a plug-in's controller or processor on its own thread while the plug-in's
// message thread may be running the owner's call: the owner's destructor returns only after it,
// and the call never sees the owner's members gone.
TYPED_TEST(AsyncUpdaterClose, anOwnerGoingOnAnotherThreadWaitsForARunningCall)
{
    Seen seen;
    auto owner = std::make_unique<Owner<TypeParam>>(seen, true);
    std::atomic<bool> gone{false};
    std::thread teardown(
        [&]
        {
            while (!seen.entered)
                std::this_thread::yield();
            owner.reset();
            gone = true;
        });
    owner->triggerAsyncUpdate();
    const bool done = test::pumpUntil([&] { return gone.load(); });
    teardown.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.callTouchedGoneMembers);
}

// Once closed, wherever from, a pending or later trigger brings no call, and closing twice is
// harmless. An owner closing from inside its own call does not wait for itself.
TYPED_TEST(AsyncUpdaterClose, noCallStartsOnceClosed)
{
    struct Case
    {
        const char* name;
        bool fromAnotherThread, fromInsideTheCall;
    };
    for (const auto& c : {Case{"closed here", false, false}, Case{"closed on another thread", true, false},
                          Case{"closed from inside its call", false, true}})
    {
        SCOPED_TRACE(c.name);
        Seen seen;
        Owner<TypeParam> owner(seen);
        const auto close = [&] { owner.close(), owner.close(); };
        owner.triggerAsyncUpdate();
        if (c.fromInsideTheCall)
        {
            owner.then = close;
            ASSERT_TRUE(test::pumpUntil([&] { return seen.calls == 1; }));
        }
        else if (c.fromAnotherThread)
            std::thread(close).join();
        else
            close();
        owner.triggerAsyncUpdate();
        ASSERT_TRUE(test::runHandOversSoFar());
        EXPECT_EQ(seen.calls, c.fromInsideTheCall ? 1 : 0);
    }
}
