#include "framework/processor/HostProgramChoiceLoader.h"
#include "tests/support/HandOvers.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorin;

namespace
{
struct ChoosingController
{
    std::atomic<int> program{-1};
    std::atomic<bool> loadedOnMessageThread{false};
};

void loadProgram(ChoosingController& controller, int program)
{
    controller.loadedOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    controller.program = program;
}
} // namespace

// Away from the host's UI thread the choice loads at once, on the calling thread.
TEST(HostProgramChoiceLoader, loadsHereWhenTheHostIsNotWaitingForIt)
{
    ChoosingController controller;
    HostProgramChoiceLoader<ChoosingController> loader;
    std::thread(
        [&]
        { EXPECT_TRUE(loader.load(controller, false, [](ChoosingController& c) { loadProgram(c, 3); })); })
        .join();
    EXPECT_EQ(controller.program.load(), 3);
    EXPECT_FALSE(controller.loadedOnMessageThread.load());
}

// On the host's UI thread the call returns once the message thread loaded the choice.
TEST(HostProgramChoiceLoader, theHostsCallWaitsForTheMessageThreadsLoad)
{
    ChoosingController controller;
    HostProgramChoiceLoader<ChoosingController> loader(test::onScreenEventMs);
    loader.attach(controller);
    std::atomic<bool> returned{false}, loadedBeforeReturn{false};
    std::thread host(
        [&]
        {
            loader.load(controller, true, [](ChoosingController& c) { loadProgram(c, 5); });
            loadedBeforeReturn = controller.program.load() == 5;
            returned = true;
        });
    EXPECT_TRUE(test::pumpUntil([&] { return returned.load(); }, 2 * test::onScreenEventMs));
    host.join();
    EXPECT_TRUE(loadedBeforeReturn.load());
    EXPECT_TRUE(controller.loadedOnMessageThread.load());
}

// A message thread that is busy holds the host's call no longer than the bound; the load posted
// then finds the controller gone and does nothing.
TEST(HostProgramChoiceLoader, aLoadThatOutlivesTheWaitFindsNoControllerOnceDetached)
{
    ChoosingController controller;
    HostProgramChoiceLoader<ChoosingController> loader(20);
    loader.attach(controller);
    bool inTime = true;
    std::thread([&]
                { inTime = loader.load(controller, true, [](ChoosingController& c) { loadProgram(c, 7); }); })
        .join();
    EXPECT_FALSE(inTime);
    loader.detach();
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(controller.program.load(), -1);
}
