#include "framework/processor/HostOutputEchoes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin;

namespace
{
// What the controller takes when a host hands a value back: the host's own value as it is; an
// echo of what went out as it is while the parameter still holds it; a late echo (the parameter
// moved on since) gives the current value.
TEST(HostOutputEchoes, aLateEchoGivesTheCurrentValueAndTheHostsOwnValueStands)
{
    HostOutputEchoes echoes(3);
    EXPECT_FALSE(echoes.isEcho(1, 0.25)) << "nothing went out";
    EXPECT_EQ(echoes.valueInsteadOf(1, 0.25, 0.5f), std::nullopt);

    echoes.sentOut(1, 0.25f);
    EXPECT_TRUE(echoes.isEcho(1, 0.25));
    EXPECT_FALSE(echoes.isEcho(0, 0.25)) << "another parameter";
    EXPECT_EQ(echoes.valueInsteadOf(1, 0.25, 0.25f), std::nullopt) << "unchanged since";
    EXPECT_TRUE(echoes.isEcho(1, 0.25)) << "an echo in time stays one";
    EXPECT_EQ(echoes.valueInsteadOf(1, 0.25, 0.75f), 0.75f) << "moved on since";

    // The host's own value: it stands, and the one sent out is the host's own again from then on.
    EXPECT_EQ(echoes.valueInsteadOf(1, 0.5, 0.75f), std::nullopt);
    EXPECT_FALSE(echoes.isEcho(1, 0.25));
    EXPECT_EQ(echoes.valueInsteadOf(1, 0.25, 0.75f), std::nullopt);

    // A report the host heard since: no echo either.
    echoes.sentOut(2, 1.0f);
    echoes.forget(2);
    EXPECT_FALSE(echoes.isEcho(2, 1.0));
}

TEST(HostOutputEchoes, keepsToItsParametersAndToNumbers)
{
    HostOutputEchoes echoes(2);
    for (const int index : {-1, 2, 1 << 30})
    {
        echoes.sentOut(index, 0.5f);
        echoes.forget(index);
        EXPECT_FALSE(echoes.isEcho(index, 0.5)) << index;
        EXPECT_EQ(echoes.valueInsteadOf(index, 0.5, 0.1f), std::nullopt) << index;
    }
    echoes.sentOut(1, 0.5f);
    EXPECT_TRUE(echoes.isEcho(1, 0.5)) << "the last parameter";
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(echoes.isEcho(0, nan)) << "nothing sent out is never an echo, NaN included";
    echoes.sentOut(0, (float)nan);
    EXPECT_FALSE(echoes.isEcho(0, nan));
}
} // namespace
