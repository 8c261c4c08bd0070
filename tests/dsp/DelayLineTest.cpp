#include "framework/dsp/CrossfadingDelayLine.h"
#include "framework/dsp/Fifo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using quorin::CrossfadingDelayLine;

namespace
{
// Writes the sample's own time as its value, so that a read tells how far back it reached:
// each step reads before it writes, and a read at delay d returns now - d.
class StampedLine
{
public:
    explicit StampedLine(int size, int channels = 1) { line.setSize(channels, size); }

    float step(float offset = 0.0f, int channel = 0)
    {
        const float out = line.read(channel, offset);
        for (int ch = 0; ch < line.getNumChannels(); ++ch)
            if (ch != channel)
                line.read(ch, 0.0f);
        for (int ch = 0; ch < line.getNumChannels(); ++ch)
            line.write(ch, now);
        now += 1.0f;
        return out;
    }

    // Runs until the line has history and no crossfade is left.
    void settle()
    {
        for (int i = 0; i < 1200; ++i)
            step();
    }

    CrossfadingDelayLine line;
    float now = 1.0f;
};
// Two lines of 64 samples at delay, one for a block call and one for single steps, run through
// steps writes and reads of the values 1, 2, 3 ...; returns the next value.
float runTwins(CrossfadingDelayLine& block, CrossfadingDelayLine& single, float delay, int steps)
{
    for (auto* line : {&block, &single})
    {
        line->setSize(1, 64);
        line->setDelay(delay, 0);
    }
    float t = 1.0f;
    for (int i = 0; i < steps; ++i, t += 1.0f)
        for (auto* line : {&block, &single})
        {
            line->write(0, t);
            line->read(0, 0.0f);
        }
    return t;
}
} // namespace

TEST(CrossfadingDelayLine, freshLineReadsZerosAndTurnsSteadyAfterOneFade)
{
    CrossfadingDelayLine line;
    line.setSize(2, 1000);
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_FALSE(line.isSteady(1));
        EXPECT_EQ(line.read(1, 0.0f), 0.0f);
    }
    EXPECT_TRUE(line.isSteady(1));
}

TEST(CrossfadingDelayLine, delayChangeCrossfadesOver256Reads)
{
    StampedLine s(1000);
    s.line.setDelay(100.0f, 0);
    s.settle();
    EXPECT_EQ(s.step(), s.now - 100.0f);

    s.line.setDelay(150.0f, 0);
    for (int c = 0; c < 256; ++c)
    {
        const float expected = (1.0f - c / 256.0f) * (s.now - 100.0f) + (c / 256.0f) * (s.now - 150.0f);
        ASSERT_NEAR(s.step(), expected, 1.0e-3f) << c;
    }
    EXPECT_TRUE(s.line.isSteady(0));
    EXPECT_EQ(s.step(), s.now - 150.0f);
}

TEST(CrossfadingDelayLine, changesDuringACrossfadeWaitAndOnlyTheLatestSurvives)
{
    StampedLine s(1000);
    s.line.setDelay(100.0f, 0);
    s.settle();
    s.line.setDelay(150.0f, 0);
    for (int i = 0; i < 10; ++i)
        s.step();
    s.line.setDelay(200.0f, 0);
    s.line.setDelay(220.0f, 0);
    s.line.setDelay(150.0f, 0); // the target already: changes nothing
    EXPECT_TRUE(s.line.hasPendingDelay(0));
    for (int i = 10; i < 256; ++i)
        s.step();
    for (int c = 0; c < 256; ++c)
    {
        const float expected = (1.0f - c / 256.0f) * (s.now - 150.0f) + (c / 256.0f) * (s.now - 220.0f);
        ASSERT_NEAR(s.step(), expected, 1.0e-3f) << c;
    }
    EXPECT_EQ(s.step(), s.now - 220.0f);

    // Before the first read of a fade a new delay replaces the target directly.
    s.line.setDelay(300.0f, 0);
    s.line.setDelay(310.0f, 0);
    EXPECT_FALSE(s.line.hasPendingDelay(0));
    EXPECT_EQ(s.line.getTargetDelay(0), 310.0f);
}

TEST(CrossfadingDelayLine, fractionalReads)
{
    struct Case
    {
        float delay;
        float offset;
        float lag;
    };
    const Case cases[] = {
        {100.0f, 2.5f, 102.5f}, {100.0f, 0.25f, 100.25f}, {100.3f, 0.0f, 100.3f},
        {100.7f, 0.0f, 100.7f}, {100.0f, -0.5f, 99.5f},   {40.6f, 3.2f, 43.8f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.delay) + " + " + std::to_string(c.offset));
        StampedLine s(1000);
        s.line.setDelay(c.delay, 0);
        s.settle();
        EXPECT_NEAR(s.step(c.offset), s.now - c.lag, 1.0e-3f);
    }
}

TEST(CrossfadingDelayLine, eachChannelKeepsItsOwnFraction)
{
    StampedLine s(1000, 2);
    s.line.setDelay(100.0f, 0);
    s.line.setDelay(50.3f, 1);
    s.settle();
    EXPECT_NEAR(s.step(0.0f, 0), s.now - 100.0f, 1.0e-3f);
    EXPECT_NEAR(s.step(0.0f, 1), s.now - 50.3f, 1.0e-3f);
}

TEST(CrossfadingDelayLine, delaysAndOffsetsStayInsideTheLine)
{
    struct Case
    {
        float delay;
        float expectedTarget;
    };
    const Case cases[] = {{-5.0f, 0.0f},
                          {5000.0f, 1000.0f},
                          {std::numeric_limits<float>::infinity(), 1000.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 100.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delay);
        StampedLine s(1000);
        s.line.setDelay(100.0f, 0);
        s.settle();
        s.line.setDelay(c.delay, 0);
        s.settle();
        EXPECT_EQ(s.line.getTargetDelay(0), c.expectedTarget);
        for (float offset : {1.0e9f, -1.0e9f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()})
            EXPECT_TRUE(std::isfinite(s.step(offset)));
    }
}

TEST(CrossfadingDelayLine, clearEmptiesTheLineEveryTime)
{
    StampedLine s(500);
    s.line.setDelay(10.0f, 0);
    for (int round = 0; round < 2; ++round)
    {
        s.settle();
        s.line.clear();
        EXPECT_EQ(s.line.read(0, 0.0f), 0.0f);
        EXPECT_EQ(s.line.read(0, 3.5f), 0.0f);
    }
}

TEST(CrossfadingDelayLine, writeReadBlockGivesTheSamplesOfAlternatingWritesAndReads)
{
    // Whole, fractional and out-of-range offsets on a steady line, a fractional delay, and a
    // block that starts in a crossfade; runs that cross the end of the line.
    const struct
    {
        float delay, offset;
        int settleSteps, length;
    } cases[] = {{40.0f, 0.0f, 900, 70},
                 {40.0f, 0.0f, 900, 20},
                 {3.0f, 0.0f, 900, 61},
                 {0.0f, 0.0f, 900, 50},
                 {40.0f, 2.25f, 900, 70},
                 {40.0f, -3.5f, 900, 70},
                 {40.5f, 0.0f, 900, 70},
                 {40.0f, 1.0e9f, 900, 70},
                 {40.0f, 0.75f, 20, 300},
                 // short blocks whose reads lie in one run apart from the writes, or meet them
                 {40.0f, 2.25f, 900, 10},
                 {40.0f, -3.5f, 930, 12},
                 {3.0f, 0.5f, 900, 10},
                 {0.0f, 0.0f, 930, 40},
                 {0.0f, 0.3f, 900, 40},
                 {0.0f, 0.3f, 920, 30},
                 {40.5f, 0.25f, 910, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delay << " delay, offset " << c.offset << ", " << c.length);
        CrossfadingDelayLine block, single;
        float t = runTwins(block, single, c.delay, c.settleSteps);
        std::vector<float> io((size_t)c.length), expected((size_t)c.length);
        for (size_t i = 0; i < io.size(); ++i, t += 1.0f)
        {
            io[i] = t;
            single.write(0, t);
            expected[i] = single.read(0, c.offset);
        }
        block.writeReadBlock(0, io.data(), c.length, c.offset);
        EXPECT_EQ(io, expected);
        EXPECT_EQ(block.isSteady(0), single.isSteady(0));
    }
}

TEST(CrossfadingDelayLine, writeReadBlockWithMovingOffsetsGivesTheSamplesOfAlternatingWritesAndReads)
{
    // Offsets swinging round a centre: small and near the line's length, whole, negative, not a
    // number; blocks longer than the reads may run behind the writes; a fractional delay, a delay
    // behind the writes, and blocks that start in a crossfade or cross the end of the line.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float delay, centre, swing;
        int settleSteps, length;
    } cases[] = {{0.0f, 5.0f, 4.5f, 900, 70},   {0.0f, 40.0f, 15.0f, 900, 37}, {0.0f, 3.0f, 0.0f, 900, 61},
                 {0.0f, 0.0f, 0.0f, 900, 50},   {0.0f, 0.5f, 1.0f, 900, 50},   {0.0f, 58.0f, 3.0f, 905, 40},
                 {0.0f, 10.0f, 5.0f, 900, 300}, {10.0f, 6.0f, 5.5f, 900, 45},  {10.5f, 6.0f, 5.5f, 900, 45},
                 {63.0f, 0.5f, 0.4f, 900, 20},  {0.0f, 2.0f, 1.5f, 20, 300},   {0.0f, nan, 0.0f, 900, 20},
                 {0.0f, 1.0e9f, 0.0f, 900, 20}, {0.0f, -2.0f, 0.0f, 900, 20}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delay << " delay, offsets " << c.centre << " +- " << c.swing
                                        << ", " << c.length << " after " << c.settleSteps);
        CrossfadingDelayLine block, single;
        float t = runTwins(block, single, c.delay, c.settleSteps);
        std::vector<float> io((size_t)c.length), offsets((size_t)c.length), expected((size_t)c.length);
        for (size_t i = 0; i < io.size(); ++i, t += 1.0f)
        {
            io[i] = t;
            offsets[i] = c.centre + c.swing * std::sin(0.1f * (float)i);
            single.write(0, t);
            expected[i] = single.read(0, offsets[i]);
        }
        block.writeReadBlock(0, io.data(), c.length, offsets.data());
        EXPECT_EQ(io, expected);
        EXPECT_EQ(block.isSteady(0), single.isSteady(0));
        block.write(0, t);
        single.write(0, t);
        EXPECT_EQ(block.read(0, 2.5f), single.read(0, 2.5f)) << "the line's state after the block";
    }
}

TEST(RingBuffer, readBlockCopiesRunsThatCrossTheEnd)
{
    quorin::Fifo fifo(8);
    for (int i = 1; i <= 10; ++i)
        fifo.write((float)i);
    struct Case
    {
        int samplesBack, count;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0, 4, {7, 8, 9, 10}}, {2, 3, {6, 7, 8}}, {0, 8, {3, 4, 5, 6, 7, 8, 9, 10}}, {5, 2, {4, 5}}};
    for (const auto& c : cases)
    {
        std::vector<float> out((size_t)c.count);
        float* destination = out.data();
        fifo.readBlock(&destination, c.samplesBack, c.count);
        EXPECT_EQ(out, c.expected);
    }
    fifo.reset();
    EXPECT_EQ(fifo.getWritePosition(), 0);
    std::vector<float> out(8, 1.0f);
    float* destination = out.data();
    fifo.readBlock(&destination, 0, 8);
    EXPECT_EQ(out, std::vector<float>(8, 0.0f));
}
