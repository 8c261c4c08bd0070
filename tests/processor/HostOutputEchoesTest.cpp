#include "framework/processor/HostOutputEchoes.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

using namespace quorin;

namespace
{
// What a value handed to the controller was taken for: the host's own or an echo, and the value
// taken instead of it, if any.
std::pair<bool, std::optional<float>> taken(HostOutputEchoes& echoes, int index, double hostValue,
                                            float current)
{
    const auto fromHost = echoes.fromHost(index, hostValue, current);
    return {fromHost.hostsOwn, fromHost.current};
}

using Taken = std::pair<bool, std::optional<float>>;
const Taken hostsOwn{true, std::nullopt};
const Taken echoAsItIs{false, std::nullopt};

// What the controller takes when a host hands a value back: the host's own value as it is; an
// echo of what went out as it is while the parameter still holds it; a late echo (the parameter
// moved on since) gives the current value.
TEST(HostOutputEchoes, aLateEchoGivesTheCurrentValueAndTheHostsOwnValueStands)
{
    HostOutputEchoes echoes(3);
    EXPECT_FALSE(echoes.isEcho(1, 0.25)) << "nothing went out";
    EXPECT_EQ(taken(echoes, 1, 0.25, 0.5f), hostsOwn);

    echoes.sentOut(1, 0.25f);
    EXPECT_TRUE(echoes.isEcho(1, 0.25));
    EXPECT_FALSE(echoes.isEcho(0, 0.25)) << "another parameter";
    EXPECT_EQ(taken(echoes, 1, 0.25, 0.25f), echoAsItIs) << "unchanged since";
    EXPECT_TRUE(echoes.isEcho(1, 0.25)) << "an echo in time stays one";
    EXPECT_EQ(taken(echoes, 1, 0.25, 0.75f), Taken(false, 0.75f)) << "moved on since";
    EXPECT_TRUE(echoes.isEcho(1, 0.25)) << "a late echo stays one until the host's own value";

    // The host's own value: it stands, and the one sent out is the host's own again from then on.
    EXPECT_EQ(taken(echoes, 1, 0.5, 0.75f), hostsOwn);
    EXPECT_FALSE(echoes.isEcho(1, 0.25));
    EXPECT_EQ(taken(echoes, 1, 0.25, 0.75f), hostsOwn);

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
        EXPECT_EQ(taken(echoes, index, 0.5, 0.1f), hostsOwn) << index;
    }
    echoes.sentOut(1, 0.5f);
    EXPECT_TRUE(echoes.isEcho(1, 0.5)) << "the last parameter";
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(echoes.isEcho(0, nan)) << "nothing sent out is never an echo, NaN included";
    echoes.sentOut(0, (float)nan);
    EXPECT_FALSE(echoes.isEcho(0, nan));
}

// Only a late echo sends the parameter's current value out again, once; the host's own value and an
// echo in time send nothing.
TEST(HostOutputEchoes, onlyALateEchoSendsTheCurrentValueAgain)
{
    HostOutputEchoes echoes(2);
    echoes.sentOut(1, 0.25f);
    std::vector<std::pair<int, float>> sent;
    const auto sendAgain = [&](int index, float value) { sent.emplace_back(index, value); };

    EXPECT_EQ(echoes.takeFromHost(1, 0.25, 0.25f, sendAgain).current, std::nullopt) << "in time";
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(echoes.takeFromHost(1, 0.25, 0.75f, sendAgain).current, 0.75f) << "late";
    EXPECT_EQ(sent, (std::vector<std::pair<int, float>>{{1, 0.75f}}));
    EXPECT_TRUE(echoes.takeFromHost(1, 0.5, 0.75f, sendAgain).hostsOwn);
    EXPECT_EQ(sent.size(), 1u) << "the host's own";
}

} // namespace
