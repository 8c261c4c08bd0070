/*
 * Checks GainRamp's block, channel, crossfade and per-sample gain changes, and LinearSmoother's
 * stepping. The buffer ramps are linear over the ramp length and report whether the target was
 * reached. A shorter block covers only its share, count / length, of the remaining distance.
 * mixSample instead closes 1 / length of the remaining gap on each sample.
 */
#include "framework/dsp/GainRamp.h"
#include "framework/dsp/LinearSmoother.h"

#include <gtest/gtest.h>

using quorin::GainRamp;
using quorin::LinearSmoother;

namespace
{
// A buffer of ones makes each output sample equal to the gain applied to it.
juce::AudioBuffer<float> ones(int channels, int count)
{
    juce::AudioBuffer<float> b(channels, count);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill(b.getWritePointer(ch), 1.0f, count);
    return b;
}
} // namespace

TEST(GainRamp, reachesANewGainWithinOneRampLengthOrCoversItsShareOfIt)
{
    struct Case
    {
        int count;
        float from, to;
        bool reached;
        float finalGain;
        std::function<float(int)> gainAt;
    };
    // In the third case, 64 samples of a 256-sample ramp cover 64 / 256 = 0.25 of the distance
    // from 1 to 0, ending at 0.75 and not reached. In the last case, a difference of 0.000001
    // counts as reached: the gain becomes the target while the samples stay at 0.5 within the
    // tolerance.
    const Case cases[] = {
        {512, 1.0f, 0.0f, true, 0.0f, [](int j) { return j < 256 ? 1.0f - j / 256.0f : 0.0f; }},
        {256, 0.5f, 1.0f, true, 1.0f, [](int j) { return 0.5f + j * 0.5f / 256.0f; }},
        {64, 1.0f, 0.0f, false, 0.75f, [](int j) { return 1.0f - j * 0.25f / 64.0f; }},
        {64, 1.0f, 1.0f, true, 1.0f, [](int) { return 1.0f; }},
        {100, 0.0f, 0.0f, true, 0.0f, [](int) { return 0.0f; }},
        {300, 0.5f, 0.5f, true, 0.5f, [](int) { return 0.5f; }},
        {64, 0.5f, 0.500001f, true, 0.500001f, [](int) { return 0.5f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + ": " + std::to_string(c.from) + " to " + std::to_string(c.to));
        GainRamp ramp(256, c.from);
        auto buffer = ones(2, c.count);
        EXPECT_EQ(ramp.applyToBuffer(buffer, c.count, c.to), c.reached);
        EXPECT_FLOAT_EQ(ramp.getCurrentGain(), c.finalGain);
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < c.count; ++j)
                ASSERT_NEAR(buffer.getSample(ch, j), c.gainAt(j), 1.0e-6f) << j;
    }
}

TEST(GainRamp, shortBlocksEachCoverTheirShareOfTheRemainingDistance)
{
    GainRamp ramp;
    // Each 64-sample block keeps 0.75 of the remaining gain, giving 1, 0.75, 0.5625 and 0.421875
    // at the block starts.
    float expected = 1.0f;
    for (int block = 0; block < 4; ++block)
    {
        auto buffer = ones(1, 64);
        EXPECT_FALSE(ramp.applyToBuffer(buffer, 64, 0.0f));
        EXPECT_FLOAT_EQ(buffer.getSample(0, 0), expected);
        expected *= 0.75f;
        EXPECT_FLOAT_EQ(ramp.getCurrentGain(), expected);
    }
}

TEST(GainRamp, channelAndClearBuffers)
{
    GainRamp ramp;
    auto buffer = ones(2, 300);
    // Only channel 1 is ramped. Its 300 samples exceed the ramp length, so it has reached 0 by
    // sample 299, while channel 0 keeps 1.
    ramp.applyToChannel(buffer, 1, 300, 0.0f);
    EXPECT_EQ(buffer.getSample(0, 299), 1.0f);
    EXPECT_EQ(buffer.getSample(1, 299), 0.0f);

    juce::AudioBuffer<float> silent(2, 300);
    silent.clear();
    GainRamp other;
    // A cleared buffer stays cleared, and the gain jumps straight to 0.5 with the target reported
    // as reached.
    EXPECT_TRUE(other.applyToBuffer(silent, 300, 0.5f));
    EXPECT_TRUE(silent.hasBeenCleared());
    EXPECT_EQ(other.getCurrentGain(), 0.5f);
}

TEST(GainRamp, mixSampleApproachesItsTargetBy1Over256PerSample)
{
    GainRamp ramp(256, 0.0f);
    float g = 0.0f;
    for (int i = 0; i < 1000; ++i)
    {
        // The model closes 1/256 of the gap each sample, and the mix is dry + (wet - dry) * g = 2
        // + 2g.
        g += (1.0f - g) / 256.0f;
        ASSERT_NEAR(ramp.mixSample(2.0f, 4.0f, 1.0f), 2.0f + 2.0f * g, 1.0e-5f) << i;
    }
}

TEST(GainRamp, crossfadeBuffersIsLinearOverOneRampLength)
{
    for (int count : {64, 512})
    {
        SCOPED_TRACE(count);
        GainRamp ramp(256, 0.0f);
        std::vector<float> dry((size_t)count, 1.0f), wet((size_t)count, 3.0f);
        // Only a block of at least 256 samples completes the fade: 64 returns false and 512
        // returns true.
        EXPECT_EQ(ramp.crossfadeBuffers(dry.data(), wet.data(), count, 1.0f), count >= 256);
        for (int j = 0; j < count; ++j)
            ASSERT_NEAR(wet[(size_t)j], 1.0f + 2.0f * std::min(1.0f, j / 256.0f), 1.0e-5f) << j;
    }
}

TEST(LinearSmoother, rampsLinearlyInItsStepsButNeverBelowTheMinimumStep)
{
    struct Case
    {
        int steps;
        float minimumStep, from, to;
        int stepsTaken;
    };
    // In the second case, 0.05 / 128 is below the minimum step 0.01, so it takes 5 steps of 0.01.
    // In the fourth case, the minimum step 1 exceeds the distance 0.5, so the target is reached at
    // once, which the tolerance of 1 on the step count allows.
    for (const Case c : {Case{128, 0.001f, 0.0f, 1.0f, 128}, Case{128, 0.01f, 0.0f, 0.05f, 5},
                         Case{512, 0.01f, 3.0f, -2.12f, 512}, Case{128, 1.0f, 100.0f, 100.5f, 0}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        LinearSmoother s(c.steps, c.minimumStep, c.from);
        s.setTarget(c.to);
        int taken = 0;
        const float step = c.stepsTaken > 0 ? (c.to - c.from) / (float)c.stepsTaken : 0.0f;
        // The 10000-step cap ends the loop if the smoother never reports done.
        while (!s.isDone() && taken < 10000)
        {
            ++taken;
            const float v = s.getNextValue();
            // The value that lands on the target is skipped, since the final step may be shorter
            // than the others.
            if (v != c.to)
            {
                ASSERT_NEAR(v, c.from + (float)taken * step, 1.0e-4f) << taken;
            }
        }
        // The last step lands on the target as soon as one step covers the rest.
        EXPECT_NEAR(taken, c.stepsTaken, 1);
        EXPECT_EQ(s.getNextValue(), c.to);
    }
}
