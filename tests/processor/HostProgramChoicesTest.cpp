#include "framework/processor/HostProgramChoices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

using namespace quorin;

namespace
{
TEST(HostProgramChoices, aValueStandsForTheProgramHostsComputeFromIt)
{
    struct Case
    {
        double value;
        int numPrograms, program;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& c : std::vector<Case>{{0.0, 5, 0},
                                           {1.0, 5, 4},
                                           {0.5, 5, 2},
                                           {0.374, 5, 1},
                                           {0.375, 5, 2},
                                           {-0.5, 5, 0},
                                           {1.5, 5, 4},
                                           {nan, 5, 0},
                                           {1.0, 1, 1},
                                           {1.0, 0, 1},
                                           {1.0, 128, 127},
                                           {1.0, 1000, 127}})
        EXPECT_EQ(HostProgramChoices::programForValue(c.value, c.numPrograms), c.program)
            << c.value << " of " << c.numPrograms;
}

// A host's choice comes back to the processor with a block that starts while the choice loads or
// with the first block after the host's call returned: that point is its echo, once. Anything else
// is a MIDI program change.
TEST(HostProgramChoices, theChoicesEchoIsTakenOnceInTheBlocksThatMayCarryIt)
{
    struct Case
    {
        const char* name;
        int blocksBeforeReturn; // blocks started while the host's call runs; the echo in the last
        int blocksAfterReturn;  // else blocks started after the call, before the echo's block
        int echoedProgram;
        bool isEcho;
    };
    for (const auto& c : std::vector<Case>{{"in the first block after the call", 0, 0, 3, true},
                                           {"in a block while the choice loads", 1, 0, 3, true},
                                           {"a block later than the next", 0, 1, 3, false},
                                           {"another program", 0, 0, 2, false}})
    {
        SCOPED_TRACE(c.name);
        HostProgramChoices choices;
        choices.startBlock();
        choices.choose(3);
        std::uint32_t block = 0;
        for (int i = 0; i < c.blocksBeforeReturn; ++i)
            block = choices.startBlock();
        if (c.blocksBeforeReturn == 0)
        {
            choices.choiceReturned();
            for (int i = 0; i <= c.blocksAfterReturn; ++i)
                block = choices.startBlock();
        }
        EXPECT_EQ(choices.takeEcho(c.echoedProgram, block), c.isEcho);
        if (c.isEcho)
        {
            EXPECT_FALSE(choices.takeEcho(3, block)) << "taken once at most";
        }
    }

    // A point in the block that was running when the host chose is no echo.
    HostProgramChoices choices;
    const auto running = choices.startBlock();
    choices.choose(1);
    EXPECT_FALSE(choices.takeEcho(1, running));
}

// A program-change parameter's points in a block, as a host's parameter queue hands them.
struct FakeQueue
{
    struct Point
    {
        std::int32_t offset;
        double value;
        bool given = true;
    };

    int getPointCount() const { return (int)points.size(); }
    int getPoint(int index, std::int32_t& offset, double& value) const
    {
        const auto& point = points[(size_t)index];
        if (!point.given)
            return 1; // kResultFalse
        offset = point.offset;
        value = point.value;
        return 0;
    }

    std::vector<Point> points;
};

// Each point of the block is a MIDI program change at its sample, except the echo of the host's
// choice, which is left out once; a point the queue does not give is skipped.
TEST(HostProgramChoices, aBlocksPointsAreProgramChangesExceptTheChoicesEcho)
{
    HostProgramChoices choices;
    choices.startBlock();
    choices.choose(2);
    choices.choiceReturned();
    const auto block = choices.startBlock();

    // Five programs: the value v stands for program round (v * 4).
    const FakeQueue queue{{{0, 0.25}, {-3, 0.5}, {16, 0.0, false}, {32, 0.5}, {511, 1.0}}};
    std::vector<std::pair<std::int32_t, int>> changes;
    choices.takeProgramChanges(
        queue, 5, block, [&](std::int32_t offset, int program) { changes.emplace_back(offset, program); });
    EXPECT_EQ(changes, (std::vector<std::pair<std::int32_t, int>>{{0, 1}, {32, 2}, {511, 4}}))
        << "the first point of program 2 is the echo; a negative offset counts as the block's start";

    // With no choice waiting, the same points are all program changes.
    changes.clear();
    choices.takeProgramChanges(queue, 5, choices.startBlock(),
                               [&](std::int32_t offset, int program)
                               { changes.emplace_back(offset, program); });
    EXPECT_EQ(changes, (std::vector<std::pair<std::int32_t, int>>{{0, 1}, {0, 2}, {32, 2}, {511, 4}}));
}

// Only the points of the program-change parameter are program changes.
TEST(HostProgramChoices, onlyTheProgramParametersPointsAreProgramChanges)
{
    HostProgramChoices choices;
    const FakeQueue queue{{{8, 0.5}}};
    std::vector<std::pair<std::int32_t, int>> changes;
    const auto add = [&](std::int32_t offset, int program) { changes.emplace_back(offset, program); };
    choices.takeProgramChangesOf(3, 7, queue, 5, choices.startBlock(), add);
    EXPECT_TRUE(changes.empty());
    choices.takeProgramChangesOf(7, 7, queue, 5, choices.startBlock(), add);
    EXPECT_EQ(changes, (std::vector<std::pair<std::int32_t, int>>{{8, 2}}));
}

} // namespace
