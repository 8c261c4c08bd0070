#include "framework/processor/HostEditEchoes.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

using namespace quorin;

namespace
{
// What the host did between hearing an edit of parameter 1 (0.25) and the state it handed over,
// and after it, up to the block that brings 0.25 back: whether that value is dropped there.
struct Case
{
    const char* name;
    int blocksBeforeState = 0;   // blocks started between the edit and the state
    bool hostSetItself = false;  // the host set parameter 1 itself before the state
    bool newerEdit = false;      // the host heard 0.75 after 0.25, before the state
    bool editAfterState = false; // the host heard 0.75 after the state
    int blocksAfterState = 1;    // the block that brings the value back is the n-th after the call
    double valueBack = 0.25;
    bool dropped = false;
};

TEST(HostEditEchoes, anEditHeardBeforeAStateIsDroppedOnceWhenItComesBack)
{
    const Case cases[] = {
        {"the next block brings it back", 0, false, false, false, 1, 0.25, true},
        {"a block ran before the state: it went back then", 1, false, false, false, 1, 0.25, false},
        {"the host set the parameter itself since", 0, true, false, false, 1, 0.25, false},
        {"a newer edit is what the host holds", 0, false, true, false, 1, 0.25, false},
        {"the newer edit coming back is dropped too", 0, false, true, false, 1, 0.75, true},
        {"an edit after the state is news", 0, false, false, true, 1, 0.75, false},
        {"another value is the host's own", 0, false, false, false, 1, 0.5, false},
        {"a later block brings the host's own value", 0, false, false, false, 2, 0.25, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostEditEchoes echoes(3);
        echoes.startBlock();
        echoes.heard(1, 0.25f);
        echoes.heard(2, 0.5f);
        if (c.newerEdit)
            echoes.heard(1, 0.75f);
        if (c.hostSetItself)
            echoes.hostSet(1);
        for (int i = 0; i < c.blocksBeforeState; ++i)
            echoes.startBlock();
        echoes.stateHandedOver();
        if (c.editAfterState)
            echoes.heard(1, 0.75f);
        std::uint32_t block = 0;
        for (int i = 0; i < c.blocksAfterState; ++i)
            block = echoes.startBlock();

        EXPECT_EQ(echoes.takeStaleEcho(1, c.valueBack, block), c.dropped);
        EXPECT_FALSE(echoes.takeStaleEcho(1, c.valueBack, block)) << "once at most";
        EXPECT_FALSE(echoes.takeStaleEcho(0, 0.25, block)) << "a parameter the host heard nothing of";
    }
}

// A block that started between the edit and the end of the state call carried it back already;
// two states in a row leave the edit from before the first waiting for the block after the second.
TEST(HostEditEchoes, aBlockDuringTheCallTookItAndTwoStatesKeepItForTheNextBlock)
{
    HostEditEchoes echoes(2);
    echoes.heard(0, 0.25f);
    const auto during = echoes.startBlock();
    echoes.stateHandedOver();
    EXPECT_FALSE(echoes.takeStaleEcho(0, 0.25, during));
    EXPECT_FALSE(echoes.takeStaleEcho(0, 0.25, echoes.startBlock()));

    echoes.heard(0, 0.25f);
    echoes.heard(1, 1.0f);
    echoes.stateHandedOver();
    echoes.hostSet(1);
    echoes.stateHandedOver();
    const auto next = echoes.startBlock();
    EXPECT_TRUE(echoes.takeStaleEcho(0, 0.25, next));
    EXPECT_FALSE(echoes.takeStaleEcho(1, 1.0, next)) << "the host set it itself between the states";
}

TEST(HostEditEchoes, keepsToItsParametersAndToNumbers)
{
    HostEditEchoes echoes(2);
    for (const int index : {-1, 2, 1 << 30})
    {
        echoes.heard(index, 0.5f);
        echoes.hostSet(index);
    }
    echoes.heard(0, 0.5f);
    echoes.stateHandedOver();
    const auto block = echoes.startBlock();
    for (const int index : {-1, 2, 1 << 30})
        EXPECT_FALSE(echoes.takeStaleEcho(index, 0.5, block));
    EXPECT_FALSE(echoes.takeStaleEcho(0, std::numeric_limits<double>::quiet_NaN(), block));
    EXPECT_TRUE(echoes.takeStaleEcho(0, 0.5, block));

    HostEditEchoes empty(-4);
    empty.heard(0, 0.5f);
    empty.stateHandedOver();
    EXPECT_FALSE(empty.takeStaleEcho(0, 0.5, empty.startBlock()));
}

// The audio thread's side (a block starting, a value checked and consumed) allocates nothing and
// takes no lock (its atomics are lock-free), while a host's thread hears edits and hands over
// states beside it.
TEST(HostEditEchoes, theBlockSideAllocatesNothingBesideTheHostsThreads)
{
    static_assert(std::atomic<float>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free);
    constexpr int numParameters = 64;
    HostEditEchoes echoes(numParameters);
    std::atomic<bool> stop{false};
    std::thread hostThread(
        [&]
        {
            for (int round = 0; !stop; ++round)
            {
                echoes.heard(round % numParameters, 0.5f);
                echoes.hostSet((round + 7) % numParameters);
                if (round % 5 == 0)
                    echoes.stateHandedOver();
            }
        });

    std::size_t allocations = 0;
    for (int block = 0; block < 20000; ++block)
    {
        const quorin::test::AllocationCounter counter;
        const auto number = echoes.startBlock();
        for (int index = 0; index < numParameters; ++index)
            echoes.takeStaleEcho(index, 0.5, number);
        allocations += counter.count();
    }
    stop = true;
    hostThread.join();
    EXPECT_EQ(allocations, 0u);
}
} // namespace
