/*
 * Tests SwitchableFilter, which owns the filters added to it and fades between them when the type
 * or the activity changes. A Bank builds one filter holding four differently set types, and a
 * second Bank fed the same seeded noise supplies the outputs that the expected values are formed
 * from. Type changes must crossfade linearly over 256 samples, and activity changes must ramp
 * between the filtered signal and the input. Per-sample, block and paired processing must agree,
 * with each change applied before the block it falls in.
 */
#include "framework/dsp/SwitchableFilter.h"
#include "framework/dsp/FS1Filter.h"
#include "framework/dsp/SorvelHPLPFiltersSerie12dB.h"
#include "framework/dsp/SorvelHiPassFilter.h"
#include "framework/dsp/SorvelLowPassFilter.h"
#include "tests/dsp/OnEachSimdRoute.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace quorin;

namespace
{
// Every Bank is prepared at this rate.
constexpr double switchableRate = 48000.0;

// The four types in filter-type order, with distinct settings so that their outputs differ.
struct Bank
{
    SwitchableFilter filter;
    // These point into filters owned by filter and stay valid while the Bank lives.
    SorvelLowPassFilter* lowPass;
    FS1Filter* bandPass;
    SorvelHiPassFilter* highPass;
    SorvelHPLPFiltersSerie12dB* serie;

    Bank()
    {
        lowPass = &filter.addFilter(std::make_unique<SorvelLowPassFilter>());
        bandPass = &filter.addFilter(std::make_unique<FS1Filter>());
        highPass = &filter.addFilter(std::make_unique<SorvelHiPassFilter>());
        serie = &filter.addFilter(std::make_unique<SorvelHPLPFiltersSerie12dB>());
        filter.prepare(switchableRate, 512);
        lowPass->setCutoff(800.0f);
        bandPass->setCentreFrequency(1500.0f);
        bandPass->setBandwidth(300.0f * 3.1415927f);
        highPass->setCutoff(3000.0f);
        serie->setHighPassCutoff(300.0f);
        serie->setLowPassCutoff(5000.0f);
    }
};

// Uniform noise in [-1, 1), repeatable for each seed, so both sides of a comparison get identical
// input.
std::vector<float> noise(int count, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v((size_t)count);
    for (auto& x : v)
        x = dist(random);
    return v;
}

// Runs the signal through in blocks of blockSize; 1 means the per-sample path.
void run(SwitchableFilter& f, std::vector<float>& signal, int blockSize, int from = 0, int to = -1)
{
    // A negative to means up to the end of the signal.
    if (to < 0)
        to = (int)signal.size();
    for (int start = from; start < to; start += blockSize)
    {
        // The last block may be short: 512 samples in blocks of 100 run as five blocks of 100 and
        // one of 12.
        const int n = std::min(blockSize, to - start);
        if (blockSize == 1)
            signal[(size_t)start] = f.processSample(signal[(size_t)start]);
        else
            f.processBlock(signal.data() + start, n);
    }
}

// 100 does not divide 512 or 256, so the last block is short and the 256-sample fade ends inside a
// block.
const int blockSizes[] = {1, 64, 100, 512};

// Pairs run their filters in lanes on each route this processor has.
class SwitchableFilterOnEachRoute : public quorin::test::OnEachSimdRoute
{
};
QUORIN_ON_EACH_SIMD_ROUTE(SwitchableFilterOnEachRoute);
} // namespace

TEST(SwitchableFilter, typeChangeCrossfadesLinearlyOver256Samples)
{
    for (int blockSize : blockSizes)
    {
        SCOPED_TRACE(blockSize);
        // Both Banks start from fresh state, so the reference filters match the state bank had at
        // the switch.
        Bank bank, reference;
        auto input = noise(512);
        auto previous = input, next = input, out = input;
        // previous is the type in use before the switch (lowPass, the first added) and next is the
        // new type, each run alone over the same input.
        reference.lowPass->processBlock(previous.data(), 512);
        reference.highPass->processBlock(next.data(), 512);

        bank.filter.setFilterType(FilterType::highPass);
        run(bank.filter, out, blockSize);
        for (int i = 0; i < 512; ++i)
        {
            // Weight of the new type: sample 0 is all previous, sample 128 half of each, and
            // sample 256 onward all next.
            const float w = i < 256 ? (float)i / 256.0f : 1.0f;
            ASSERT_NEAR(out[(size_t)i], previous[(size_t)i] + (next[(size_t)i] - previous[(size_t)i]) * w,
                        1.0e-6f)
                << i;
        }
        EXPECT_FALSE(bank.filter.isSwitching());
    }
}

TEST(SwitchableFilter, activityChangeReachesItsTargetWithin256Samples)
{
    for (int blockSize : blockSizes)
    {
        SCOPED_TRACE(blockSize);
        Bank bank, reference;
        auto warmUp = noise(300, 2);
        auto referenceWarmUp = warmUp;
        // Both Banks are warmed up identically, so their filter states match when bank is switched
        // off.
        run(bank.filter, warmUp, blockSize);
        run(reference.filter, referenceWarmUp, blockSize);

        // Off: a linear ramp from the filtered signal to the input, ending on the input.
        bank.filter.setActive(false);
        const auto input = noise(600, 3);
        auto out = input, filtered = input;
        run(bank.filter, out, blockSize);
        // The reference stays active and provides the filtered signal over the same 600 samples.
        run(reference.filter, filtered, 512);
        for (int i = 0; i < 600; ++i)
        {
            // Unlike the type fade, this ramp has already moved on sample 0: the filtered gain is
            // 255/256 there, 1/256 at sample 254, and 0 from sample 255, which leaves the input
            // alone.
            const float g = i < 255 ? 1.0f - (float)(i + 1) / 256.0f : 0.0f;
            ASSERT_NEAR(out[(size_t)i], input[(size_t)i] + (filtered[(size_t)i] - input[(size_t)i]) * g,
                        1.0e-6f)
                << i;
        }
        EXPECT_TRUE(bank.filter.isIdle());

        // On again: ramps back in and then is the filter alone.
        bank.filter.setActive(true);
        // Turning the filter on leaves idle at once, before any sample is processed.
        EXPECT_FALSE(bank.filter.isIdle());
        auto back = noise(300, 4);
        run(bank.filter, back, blockSize);
        EXPECT_FALSE(bank.filter.isActivityChanging());
        // 300 samples exceed the 256-sample ramp, so the gain is exactly 1.
        EXPECT_EQ(bank.filter.getActivityGain(), 1.0f);
    }
}

TEST(SwitchableFilter, blockAndSampleProcessingAgreeThroughChanges)
{
    // 2000 is larger than the 512 given to prepare, so processBlock gets blocks beyond that size.
    for (int blockSize : {64, 100, 512, 2000})
    {
        SCOPED_TRACE(blockSize);
        Bank perSample, perBlock;
        auto a = noise(6000, 5);
        auto b = a;
        const auto step = [](SwitchableFilter& f, int at)
        {
            if (at == 500)
                f.setFilterType(FilterType::bandPass);
            if (at == 1000)
                f.setActive(false);
            if (at == 1100)
                f.setFilterType(FilterType::highAndLowPass); // while the activity ramp runs
            if (at == 2000)
                f.setActive(true);
            if (at == 4000)
                f.setFilterType(FilterType::lowPass);
        };
        // Changes land at the start of the block they fall in, on both paths.
        for (int start = 0; start < 6000; start += blockSize)
        {
            const int n = std::min(blockSize, 6000 - start);
            for (int at : {500, 1000, 1100, 2000, 4000})
            {
                // With blocks of 512 the change at 500 is applied before sample 0, and the changes
                // at 1000 and 1100 before the blocks starting at 512 and 1024.
                if (at >= start && at < start + n)
                {
                    step(perSample.filter, at);
                    step(perBlock.filter, at);
                }
            }
            for (int i = start; i < start + n; ++i)
                a[(size_t)i] = perSample.filter.processSample(a[(size_t)i]);
            perBlock.filter.processBlock(b.data() + start, n);
        }
        for (int i = 0; i < 6000; ++i)
            ASSERT_FLOAT_EQ(a[(size_t)i], b[(size_t)i]) << i;
    }
}

TEST_P(SwitchableFilterOnEachRoute, twoRunAsAPairExactlyAsEachAlone)
{
    // Left and right change type and activity at different moments, so that the pair runs in
    // step at times and falls back to one after the other at others; every type runs steady.
    Bank pairLeft, pairRight, aloneLeft, aloneRight;
    // Different seeds give the two lanes different signals.
    auto left = noise(8192, 6), right = noise(8192, 7);
    // A sample that is not finite resets one side's low-pass, band-pass, the other's high-pass.
    left[500] = std::numeric_limits<float>::quiet_NaN();
    left[1500] = -std::numeric_limits<float>::infinity();
    right[2500] = std::numeric_limits<float>::infinity();
    // The expected copies hold the same non-finite samples.
    auto expectedLeft = left, expectedRight = right;
    const auto changes = [](SwitchableFilter& f, int at, int shift)
    {
        if (at == 1024 + shift)
            f.setFilterType(FilterType::bandPass);
        if (at == 2048 + shift)
            f.setFilterType(FilterType::highPass);
        // Activity changes ignore shift, so both sides switch off and on at the same moment.
        if (at == 3072)
            f.setActive(false);
        if (at == 4096 + shift)
            f.setFilterType(FilterType::highAndLowPass);
        if (at == 5120)
            f.setActive(true);
    };
    for (int start = 0; start < 8192; start += 128)
    {
        for (auto* bank : {&pairLeft, &aloneLeft})
            changes(bank->filter, start, 0);
        // Changes fire only where at equals a block start, a multiple of 128; from 3000 on, right
        // moves to highAndLowPass at 4352 instead of 4096.
        for (auto* bank : {&pairRight, &aloneRight})
            changes(bank->filter, start, start < 3000 ? 0 : 256);
        pairLeft.filter.processBlockPair(pairRight.filter, left.data() + start, right.data() + start, 128);
        aloneLeft.filter.processBlock(expectedLeft.data() + start, 128);
        aloneRight.filter.processBlock(expectedRight.data() + start, 128);
    }
    for (int i = 0; i < 8192; ++i)
    {
        // Exact equality: the paired route must round exactly like the single one.
        ASSERT_EQ(left[(size_t)i], expectedLeft[(size_t)i]) << i;
        ASSERT_EQ(right[(size_t)i], expectedRight[(size_t)i]) << i;
    }
}

TEST(SwitchableFilter, typeChangeWhileIdleWaitsForTheFilterToComeBack)
{
    Bank bank;
    bank.filter.setActive(false);
    auto silence = noise(256, 6);
    // 256 samples cover the whole off ramp, which reaches the input alone by sample 255.
    run(bank.filter, silence, 256);
    ASSERT_TRUE(bank.filter.isIdle());

    bank.filter.setFilterType(FilterType::highPass);
    auto passed = noise(100, 7);
    const auto input = passed;
    run(bank.filter, passed, 100);
    // While idle the output is the input exactly, even with a type change waiting.
    EXPECT_EQ(passed, input);
    // The type change is held pending while idle instead of running its crossfade.
    EXPECT_TRUE(bank.filter.isSwitching());

    bank.filter.setActive(true);
    auto back = noise(256, 8);
    // 256 samples are enough for both the activity ramp and the type fade.
    run(bank.filter, back, 256);
    EXPECT_FALSE(bank.filter.isSwitching());
    EXPECT_FALSE(bank.filter.isActivityChanging());
}

TEST(SwitchableFilter, ignoresTypesItDoesNotHold)
{
    Bank bank;
    // -1 and 4 lie just outside the four types held, and 100 far outside; each leaves the type at
    // lowPass.
    for (int type : {-1, 4, 100})
    {
        bank.filter.setFilterType((FilterType)type);
        EXPECT_EQ(bank.filter.getFilterType(), FilterType::lowPass);
    }
    SwitchableFilter empty;
    empty.prepare(switchableRate, 512);
    // With no filters added the input passes through unchanged.
    EXPECT_EQ(empty.processSample(0.25f), 0.25f);
}
