#include "framework/processor/HostRunLoops.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorin;

// Two views given one loop count it twice: the first to close leaves the other its loop, and a
// loop never counted is no fault.
TEST(HostRunLoops, AClosingViewForgetsItsOwnCountOfASharedLoopOnly)
{
    int sharedLoop = 0, otherLoop = 0;
    std::multiset<int*> loops{&sharedLoop, &sharedLoop};

    HostRunLoops::forgetOne(loops, &sharedLoop);
    EXPECT_EQ(loops.count(&sharedLoop), 1u);
    HostRunLoops::forgetOne(loops, &otherLoop);
    EXPECT_EQ(loops.size(), 1u);
    HostRunLoops::forgetOne(loops, &sharedLoop);
    EXPECT_TRUE(loops.empty());
}
