/*
 * Tests four level blocks, each built fresh per case, fed constant or generated signals and
 * compared with values worked out inline. The peak limiter is checked for how its gain attacks,
 * holds and releases. The overdrive stage is checked for its settled curve and for exact agreement
 * with its own per-sample shaper on each SIMD route. The RMS compressor is checked for its steady
 * reduction, its dB conversions and recovery from a NaN key. clearIfSilent is checked for marking
 * only all-zero buffers cleared.
 */
#include "framework/dsp/ClearIfSilent.h"
#include "framework/dsp/OverdriveStage.h"
#include "framework/dsp/PeakLimiter.h"
#include "framework/dsp/SimpleCompRms.h"
#include "tests/dsp/OnEachSimdRoute.h"
#include "tests/dsp/SignalMeasurements.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>

using namespace quorin;

TEST(PeakLimiter, oneLoudSampleHoldsTheGainThenReleasesOneStepPerHoldPeriod)
{
    PeakLimiter limiter(1.0f);
    // The first loud sample already moves the gain a 64th of the way from 1 toward 0.495 and is
    // scaled by that new gain: 1 + (0.495 - 1) / 64 = 0.99211, so 2.0 comes out as 1.98422.
    EXPECT_FLOAT_EQ(limiter.processSample(2.0f), 2.0f * (1.0f + (0.495f - 1.0f) / 64.0f));
    float gain = limiter.getCurrentGain();
    EXPECT_FLOAT_EQ(gain, 1.0f + (0.495f - 1.0f) / 64.0f);
    // Three hold-and-release periods in a row check that each release step starts a fresh hold.
    for (int period = 0; period < 3; ++period)
    {
        // The loud sample counts as the first of the 4096-sample hold, so 4095 more quiet samples
        // see the held gain.
        for (int i = 1; i < 4096; ++i)
        {
            // ASSERT_EQ, not a tolerance: during the hold the gain must not move at all.
            ASSERT_EQ(limiter.processSample(0.5f), 0.5f * gain);
        }
        // The release closes a 256th of the gap to 1 on the sample right after the hold, e.g.
        // 0.99211 + 0.00789 / 256 = 0.99214.
        gain += (1.0f - gain) / 256.0f;
        EXPECT_FLOAT_EQ(limiter.processSample(0.5f), 0.5f * gain);
    }
}

TEST(PeakLimiter, steadyOverloadPullsTheGainTo099OverThePeak)
{
    PeakLimiter limiter(1.0f);
    float gain = 1.0f;
    bool snapped = false;
    for (int i = 0; i < 2000; ++i)
    {
        limiter.processSample(2.0f);
        // The model closes a 64th of the gap to 0.495 per loud sample. Once it is within 1e-4, the
        // limiter is expected to snap to exactly 0.495 and stay there.
        gain += (0.495f - gain) / 64.0f;
        if (std::abs(gain - 0.495f) <= 1.0e-4f)
            snapped = true;
        ASSERT_NEAR(limiter.getCurrentGain(), snapped ? 0.495f : gain, 1.0e-6f) << i;
    }
    // Exact equality proves the snap rather than a slow approach.
    EXPECT_EQ(limiter.getCurrentGain(), 0.495f);

    // Non-finite samples come out silent and leave the gain alone.
    EXPECT_EQ(limiter.processSample(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(limiter.processSample(-std::numeric_limits<float>::infinity()), 0.0f);
    // The gain is unchanged by the NaN and the infinity, so bad samples cannot pull it down.
    EXPECT_EQ(limiter.getCurrentGain(), 0.495f);
}

TEST(OverdriveStage, driveCurve)
{
    struct Case
    {
        float drive, input, output;
    };
    // Drive 0 passes input through untouched, and the output is expected to be odd-symmetric up to
    // a few millionths. An input of 1e30 at full drive still comes out near 0.602, so the curve is
    // bounded.
    const Case cases[] = {{0.0f, 0.3f, 0.3f},         {1.0f, 0.25f, 0.526033f},  {1.0f, -0.25f, -0.526049f},
                          {0.5f, 0.2f, 0.269504f},    {0.25f, 1.0f, 0.881508f},  {1.0f, 2.0f, 0.601507f},
                          {0.75f, -0.1f, -0.229150f}, {1.0f, 1.0e30f, 0.602007f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.drive) + " on " + std::to_string(c.input));
        OverdriveStage drive;
        drive.prepare(512);
        drive.setDrive(c.drive);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 2; ++block) // the gains have settled after the first
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), c.input, 512);
            drive.process(buffer, 512);
            if (c.drive == 0.0f) // a new stage starts at rest: no glide out of full drive
            {
                EXPECT_EQ(buffer.getSample(0, 0), c.input) << block;
            }
        }
        // Only the last sample of the second block is compared, after any gain glide has finished,
        // on both channels.
        EXPECT_NEAR(buffer.getSample(0, 511), c.output, 2.0e-6f);
        EXPECT_NEAR(buffer.getSample(1, 511), c.output, 2.0e-6f);
    }
}

namespace
{
// A suite-specific fixture, so the macro can instantiate it once per route. Routes the processor
// lacks are skipped by the base fixture's SetUp.
class OverdriveStageOnEachRoute : public quorin::test::OnEachSimdRoute
{
};
QUORIN_ON_EACH_SIMD_ROUTE(OverdriveStageOnEachRoute);
} // namespace

TEST_P(OverdriveStageOnEachRoute, settledBlocksGiveTheShaperSampleBySample)
{
    // Blocks of every length around the wide passes' widths, with non-finite, signed-zero, tiny
    // and huge samples; drives whose gains are 1 or 0 take no product.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {0.0f, -0.0f, 1.0e-30f, -3.0f, 1.0e30f, -1.0e30f, inf, -inf, nan, -nan, 0.7f};
    // Mirrors the stage skipping the multiply when a gain is exactly 1 or 0. Gain 0 then gives 0
    // even for NaN or infinity, where x * 0 would be NaN, and gain 1 keeps -0 and NaN bits as they
    // were.
    const auto atRest = [](float x, float gain)
    { return gain == 1.0f ? x : (gain == 0.0f ? 0.0f : x * gain); };
    for (const float drive : {0.25f, 0.4f, 1.0f})
        for (const int count : {1, 15, 16, 17, 63, 64, 100, 512})
        {
            SCOPED_TRACE(testing::Message() << "drive " << drive << ", " << count << " samples");
            OverdriveStage stage;
            stage.prepare(512);
            stage.setDrive(drive);
            // Settling puts the gains at their targets before the first sample, so every sample
            // can be compared exactly.
            stage.settle();
            juce::AudioBuffer<float> buffer(2, count);
            juce::Random random(count);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < count; ++i)
                    buffer.setSample(ch, i,
                                     (i + ch) % 7 == 3 ? specials[(size_t)(i + ch) % std::size(specials)]
                                                       : 4.0f * (random.nextFloat() - 0.5f));
            // Keeps the unprocessed samples, since process works in place.
            juce::AudioBuffer<float> input(buffer);
            stage.process(buffer, count);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < count; ++i)
                {
                    const float x = input.getSample(ch, i);
                    // The wet path is the input scaled by 4 * drive and shaped three times. At
                    // drive 1 the dry gain is 0, so only the shaped value remains.
                    const float shaped = stage.shape(stage.shape(stage.shape(atRest(x, 4.0f * drive))));
                    const float expected = atRest(x, 1.0f - drive) + atRest(shaped, drive);
                    // Bit patterns are compared so that NaN matches NaN and -0 is told apart from
                    // +0.
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(buffer.getSample(ch, i)),
                              std::bit_cast<std::uint32_t>(expected))
                        << x << " at " << ch << ", " << i;
                }
        }
}

TEST(SimpleCompRms, steadyToneIsReducedByTheRatioAboveTheThreshold)
{
    struct Case
    {
        double threshold, ratio, keyAmplitude;
        int keyChannels;
        double reductionDb;
    };
    // A sine of amplitude 1 has an RMS level of -3.01 dB; the key is the sum over its channels.
    const Case cases[] = {
        {-20.0, 4.0, 1.0, 1, -12.742}, {-20.0, 4.0, 1.0, 2, -15.0}, {-10.0, 2.0, 0.5, 1, -0.485},
        {0.0, 10.0, 0.5, 1, 0.0},      {-30.0, 1.0, 1.0, 1, 0.0},
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.threshold) + " dB, " + std::to_string(c.ratio) + ":1");
        SimpleCompRms comp;
        comp.prepare(rate, 512);
        comp.setThreshold(c.threshold);
        comp.setRatio(c.ratio);
        const auto tone = test::makeSine(1000.0, rate, 48000, c.keyAmplitude);
        juce::AudioBuffer<float> key(2, 512), target(2, 512);
        double sum = 0.0;
        // One second in 480-sample blocks; sum is reset each block, so only the last block's
        // average is checked.
        for (int start = 0; start < 48000; start += 480)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                key.copyFrom(ch, 0, tone.data() + start, 480);
                juce::FloatVectorOperations::fill(target.getWritePointer(ch), 1.0f, 480);
            }
            comp.process(target, 480, key, c.keyChannels);
            sum = 0.0;
            for (int i = 0; i < 480; ++i) // ten periods of the tone
                sum += test::toDecibels(target.getSample(0, i));
        }
        // Worked case: amplitude 1 is -3.01 dB, 16.99 dB over -20, times (1 - 1/4) gives -12.74.
        // Two identical channels in the key read 0 dB, giving 20 * 0.75 = -15. Amplitude 0.5 reads
        // -9.03, 0.97 over -10, halved gives -0.485.
        EXPECT_NEAR(sum / 480.0, c.reductionDb, 0.05);
        if (c.reductionDb == 0.0)
        {
            // Without reduction the gain must be exactly 1, not merely close, on the second
            // channel as well.
            EXPECT_EQ(target.getSample(1, 479), 1.0f);
        }
    }
}

// The key's level in single precision stays within a ten-thousandth of a dB of the double's
// over every power the follower can hold, so the gain it drives moves no more than that.
TEST(SimpleCompRms, levelInDecibelsMatchesTheDoublePrecisionOne)
{
    // Derives only to reach the protected conversion through a using-declaration.
    struct Probe : SimpleCompRms
    {
        using SimpleCompRms::powerToDecibels;
    };
    double worst = 0.0;
    // Geometric steps of 1.37% sweep 55 decades of power.
    for (double power = 1.0e-25; power < 1.0e30; power *= 1.0137)
        worst = std::max(worst, std::abs(Probe::powerToDecibels(power) - 10.0 * std::log10(power)));
    EXPECT_LT(worst, 1.0e-4);
    // Even a power far beyond the swept range converts accurately.
    EXPECT_NEAR(Probe::powerToDecibels(1.0e300), 300.0, 1.0e-4);
}

// The gain that a reduction in dB turns into stays within a ten-thousandth of a dB of the exact one,
// is exactly 1 without a reduction and 0 from -100 dB down.
TEST(SimpleCompRms, gainMatchesTheExactOneForEveryReduction)
{
    // Same derivation trick, this time exposing decibelsToGain.
    struct Probe : SimpleCompRms
    {
        using SimpleCompRms::decibelsToGain;
    };
    double worst = 0.0;
    // Steps of 0.0137 dB cover the whole range just above the -100 dB floor.
    for (double dB = -99.999; dB <= 0.0; dB += 0.0137)
        worst = std::max(worst, std::abs(20.0 * std::log10((double)Probe::decibelsToGain(dB)) - dB));
    EXPECT_LT(worst, 1.0e-4);
    EXPECT_EQ(Probe::decibelsToGain(0.0), 1.0f);
    // A vanishingly small reduction still yields exactly unity gain.
    EXPECT_EQ(Probe::decibelsToGain(-1.0e-12), 1.0f);
    EXPECT_EQ(Probe::decibelsToGain(-100.0), 0.0f);
    EXPECT_EQ(Probe::decibelsToGain(-1.0e6), 0.0f);
}

TEST(SimpleCompRms, recoversFromANonFiniteKey)
{
    SimpleCompRms comp;
    comp.prepare(48000.0, 512);
    comp.setThreshold(-20.0);
    comp.setRatio(4.0);
    juce::AudioBuffer<float> key(1, 512), target(1, 512);
    key.clear();
    // A single NaN at sample 10 of the first block only. The key is cleared after each block, so
    // 200 blocks (about 2.1 s) must bring the gain back near 1.
    key.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
    for (int block = 0; block < 200; ++block)
    {
        juce::FloatVectorOperations::fill(target.getWritePointer(0), 1.0f, 512);
        comp.process(target, 512, key, 1);
        key.clear();
    }
    EXPECT_NEAR(target.getSample(0, 511), 1.0f, 1.0e-3f);
}

TEST(ClearIfSilent, marksOnlyAllZeroBuffersClear)
{
    struct Case
    {
        const char* name;
        float sample;
        bool clear;
    };
    // -0.0 counts as silence. A NaN or any nonzero value, even a denormal, keeps the buffer from
    // being marked cleared.
    const Case cases[] = {{"zeros", 0.0f, true},
                          {"negative zero", -0.0f, true},
                          {"a NaN", std::numeric_limits<float>::quiet_NaN(), false},
                          {"a tiny value", 1.0e-30f, false},
                          {"a denormal", 1.0e-40f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::AudioBuffer<float> buffer(2, 300);
        buffer.clear();
        // The odd sample sits deep in the second channel, so both channels and a position past any
        // wide pass are scanned.
        buffer.setSample(1, 250, c.sample);
        clearIfSilent(buffer, 300);
        EXPECT_EQ(buffer.hasBeenCleared(), c.clear);
    }

    // Only the first count samples are looked at.
    juce::AudioBuffer<float> buffer(1, 300);
    buffer.clear();
    buffer.setSample(0, 299, 1.0f);
    clearIfSilent(buffer, 200);
    EXPECT_TRUE(buffer.hasBeenCleared());
    // Sample 299 reads 0 afterwards, so marking the buffer cleared zeroes all of it, not just the
    // first count samples.
    EXPECT_EQ(buffer.getSample(0, 299), 0.0f);
}
