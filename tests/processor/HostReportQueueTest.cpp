#include "framework/processor/HostReportQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quorin;

namespace
{
std::vector<int> taken(HostReportQueue& queue)
{
    std::vector<int> indices;
    queue.take([&](int index) { indices.push_back(index); });
    return indices;
}

// A host that restores a session in each order: whatever the plug-in queued before stands behind
// what the host restores, a state as a whole or values one by one; the plug-in's changes made after
// the restore still go out.
TEST(HostReportQueue, whatTheHostRestoresOrSetsStandsOverWhatWaited)
{
    struct Step
    {
        const char* name;
        std::vector<int> hostSets;
        bool stateRestored;
        std::vector<int> expected;
    };
    const std::vector<Step> steps{
        {"nothing restored", {}, false, {0, 2, 5}},     {"a state", {}, true, {}},
        {"values one by one", {0, 5}, false, {2}},      {"values, then a state", {2}, true, {}},
        {"a value not waiting", {1}, false, {0, 2, 5}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        HostReportQueue queue(6);
        for (const int index : {5, 0, 2, 5})
            queue.queue(index);
        for (const int index : step.hostSets)
            queue.hostSet(index);
        if (step.stateRestored)
            queue.hostRestoredState();
        EXPECT_EQ(taken(queue), step.expected);
        EXPECT_TRUE(taken(queue).empty()) << "each report goes out once";

        // A change the plug-in makes after the restore is news to the host.
        queue.queue(3);
        EXPECT_EQ(taken(queue), std::vector<int>{3});
    }
}

TEST(HostReportQueue, takesOnlyIndicesOfItsParameters)
{
    HostReportQueue queue(4);
    for (const int index : {-1, 0, 3, 4, 1 << 30})
        queue.queue(index);
    queue.hostSet(-1);
    queue.hostSet(4);
    EXPECT_EQ(taken(queue), (std::vector<int>{0, 3}));
    EXPECT_FALSE(queue.isWaiting(4));

    HostReportQueue none(0);
    none.queue(0);
    EXPECT_TRUE(taken(none).empty());
}

// Changes queued on other threads while the host's UI thread takes: none is lost or doubled.
TEST(HostReportQueue, aChangeQueuedWhileTheHostTakesIsReportedOnce)
{
    HostReportQueue queue(64);
    std::atomic<bool> done{false};
    std::vector<int> counts(64, 0);
    std::thread plugin(
        [&]
        {
            for (int round = 0; round < 200; ++round)
                for (int i = 0; i < 64; ++i)
                    queue.queue(i);
            done = true;
        });
    while (!done.load())
        queue.take([&](int index) { ++counts[(size_t)index]; });
    plugin.join();
    queue.take([&](int index) { ++counts[(size_t)index]; });
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_GE(counts[(size_t)i], 1) << i;
        EXPECT_LE(counts[(size_t)i], 200) << i;
    }
    EXPECT_TRUE(taken(queue).empty());
}
} // namespace
