#include "hosts/vst3/SharedRunLoop.h"

#include <pluginterfaces/gui/iplugview.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <unistd.h>

using namespace quorin::host;
using namespace Steinberg;

namespace
{
/** A plug-in's handler of one descriptor that runs an action when the descriptor is readable. */
struct ActingHandler : public Linux::IEventHandler
{
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    void PLUGIN_API onFDIsSet(Linux::FileDescriptor fd) override
    {
        char byte = 0;
        ASSERT_EQ(::read(fd, &byte, 1), 1);
        if (action)
            action();
    }

    std::function<void()> action;
};

// The test host's run loop tells where a plug-in called it: on its own thread, outside its
// handlers' calls, is where a host may be called; another thread, or a handler's call (JUCE's hosting
// walks its handlers while it calls them), is not.
TEST(SharedRunLoop, CountsCallsMadeOffItsThreadOrFromInsideAHandler)
{
    int fds[2] = {-1, -1};
    ASSERT_EQ(::pipe(fds), 0);
    struct Case
    {
        const char* where;
        std::function<void(SharedRunLoop&, ActingHandler&, ActingHandler&)> call;
        int misplaced;
    };
    const Case cases[] = {
        {"on its thread",
         [](SharedRunLoop& loop, ActingHandler&, ActingHandler& other)
         { loop.get()->unregisterEventHandler(&other); },
         0},
        {"on another thread",
         [](SharedRunLoop& loop, ActingHandler&, ActingHandler& other)
         { std::thread([&] { loop.get()->unregisterEventHandler(&other); }).join(); },
         1},
        {"inside a handler's call",
         [&fds](SharedRunLoop& loop, ActingHandler& handler, ActingHandler& other)
         {
             handler.action = [&] { loop.get()->unregisterEventHandler(&other); };
             ASSERT_EQ(::write(fds[1], "x", 1), 1);
             loop.run();
         },
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        SharedRunLoop loop(SharedRunLoop::Rules::perView);
        ActingHandler handler, other;
        ASSERT_EQ(loop.get()->registerEventHandler(&handler, fds[0]), kResultOk);
        ASSERT_EQ(loop.get()->registerEventHandler(&other, fds[0]), kResultOk);
        c.call(loop, handler, other);
        EXPECT_EQ(loop.getMisplacedCalls(), c.misplaced);
        loop.get()->unregisterEventHandler(&handler);
    }
    ::close(fds[0]);
    ::close(fds[1]);
}
} // namespace
