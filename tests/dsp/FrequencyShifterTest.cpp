/*
 * Checks the frequency shifter in four ways. It measures the two sidebands of a shifted sine, and
 * it matches the output sample by sample against a reference built from the same blocks. It also
 * checks that stereo blocks on each route give the same samples as two mono shifters run one
 * sample at a time. Every test calls prepare before processing. The stereo and reference tests
 * draw seeded noise, so a failure repeats with the same samples.
 */
#include "framework/dsp/FrequencyShifter.h"
#include "tests/dsp/OnEachSimdRoute.h"
#include "tests/dsp/SignalMeasurements.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <random>
#include <string>

using namespace quorin;
using namespace quorin::test;

namespace
{
constexpr double shifterRate = 48000.0;
// The sidebands helper makes 3 * 16384 = 49152 samples and measures only the last 16384, so the
// settling of the filters and of the gain ramp is left out of the measurement.
constexpr int analysed = 1 << 14;

// Shifts a sine and returns the amplitudes at f + shift and f - shift over the last samples.
std::pair<double, double> sidebands(FrequencyShifter& shifter, double hz, float shift, double amplitude = 0.5)
{
    // The shift is set on whatever state the shifter already has, so a reused shifter carries over
    // its earlier history, which recoversFromNonFiniteInput relies on.
    shifter.setShiftFrequency(shift);
    auto signal = makeSine(hz, shifterRate, 3 * analysed, amplitude);
    for (auto& x : signal)
        x = shifter.processSample(x);
    // The measured tail starts at sample 2 * 16384 = 32768.
    const float* tail = signal.data() + 2 * analysed;
    return {amplitudeAt(tail, analysed, hz + shift, shifterRate),
            amplitudeAt(tail, analysed, hz - shift, shifterRate)};
}

// Stereo blocks run on each route this processor has.
class FrequencyShifterOnEachRoute : public OnEachSimdRoute
{
protected:
    // One stage of a stereo run gives the shift for each side, the number of blocks and the block
    // length. With nonFinite set, an infinity goes into the right channel at index 10, so length
    // must then be above 10.
    struct Step
    {
        float leftHz, rightHz;
        int blocks, length;
        bool nonFinite = false;
    };

    // Runs blocks of noise through a stereo pair and, sample by sample, through one shifter per
    // side, and requires the same samples.
    static void expectStereoBlocksMatchEachSideAlone(int preparedSize, unsigned seed,
                                                     std::initializer_list<Step> steps)
    {
        // The alone pair gets the same shifts and samples through processSample only, and its
        // output is the expected result.
        FrequencyShifter left, right, aloneLeft, aloneRight;
        for (auto* s : {&left, &right, &aloneLeft, &aloneRight})
            s->prepare(shifterRate, preparedSize);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (const auto& step : steps)
        {
            left.setShiftFrequency(step.leftHz);
            aloneLeft.setShiftFrequency(step.leftHz);
            right.setShiftFrequency(step.rightHz);
            aloneRight.setShiftFrequency(step.rightHz);
            for (int block = 0; block < step.blocks; ++block)
            {
                SCOPED_TRACE(std::to_string(step.leftHz) + " / " + std::to_string(step.rightHz) + " Hz, " +
                             std::to_string(step.length) + " samples, block " + std::to_string(block));
                std::vector<float> l((size_t)step.length), r((size_t)step.length);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    l[i] = noise(random);
                    r[i] = noise(random);
                }
                if (step.nonFinite)
                    r[10] = std::numeric_limits<float>::infinity();
                // The expected copies are taken before processStereo, because processStereo
                // overwrites l and r in place.
                auto expectedLeft = l, expectedRight = r;
                for (auto& x : expectedLeft)
                    x = aloneLeft.processSample(x);
                for (auto& x : expectedRight)
                    x = aloneRight.processSample(x);
                FrequencyShifter::processStereo(left, right, l.data(), r.data(), step.length);
                // Vector equality requires bit-identical samples, not merely close ones.
                ASSERT_EQ(l, expectedLeft);
                ASSERT_EQ(r, expectedRight);
            }
        }
    }
};
QUORIN_ON_EACH_SIMD_ROUTE(FrequencyShifterOnEachRoute);
} // namespace

TEST(FrequencyShifter, movesASineByTheShiftAndSuppressesTheOtherSideband)
{
    struct Case
    {
        double hz;
        float shift;
    };
    // The cases cover negative shifts, a fractional shift and a sine at 9 kHz.
    const Case cases[] = {
        {1000.0, 100.0f}, {1000.0, -100.0f}, {200.0, 50.0f}, {5000.0, -37.5f}, {9000.0, 100.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz shifted by " + std::to_string(c.shift));
        FrequencyShifter shifter;
        shifter.prepare(shifterRate, 512);
        const auto [wanted, unwanted] = sidebands(shifter, c.hz, c.shift);
        // The wanted sideband must stay within 0.3 dB of the input amplitude 0.5, and the mirror
        // sideband must be at least 50 dB below it.
        EXPECT_NEAR(toDecibels(wanted / 0.5), 0.0, 0.3);
        EXPECT_LT(toDecibels(unwanted / wanted), -50.0);
    }
}

TEST(FrequencyShifter, noShiftPassesTheBandUnchangedInLevel)
{
    for (double hz : {200.0, 1000.0, 5000.0, 15000.0})
    {
        SCOPED_TRACE(hz);
        FrequencyShifter shifter;
        shifter.prepare(shifterRate, 512);
        // With zero shift, hz + 0 and hz - 0 are the same bin, so only the first amplitude is
        // checked, and with a tighter tolerance of 0.1 dB.
        EXPECT_NEAR(toDecibels(sidebands(shifter, hz, 0.0f).first / 0.5), 0.0, 0.1);
    }
}

TEST(FrequencyShifter, recoversFromNonFiniteInput)
{
    FrequencyShifter shifter;
    shifter.prepare(shifterRate, 512);
    shifter.setShiftFrequency(100.0f);
    // A NaN and an infinity go in first. The sine that follows must still measure cleanly, so no
    // non-finite value may stay in the shifter's state.
    shifter.processSample(std::numeric_limits<float>::quiet_NaN());
    shifter.processSample(std::numeric_limits<float>::infinity());
    const auto [wanted, unwanted] = sidebands(shifter, 1000.0, 100.0f);
    EXPECT_NEAR(toDecibels(wanted / 0.5), 0.0, 0.3);
    EXPECT_LT(toDecibels(unwanted / wanted), -50.0);
}

TEST(FrequencyShifter, switchingOnAndOffMatchesItsBlocksRunEverySample)
{
    // The shifter as its blocks make it, every one running on every sample.
    struct Reference
    {
        // The Hilbert transformer splits x into the pair a and b.
        HilbertTransformer hilbert;
        // The cosine oscillator starts a quarter cycle ahead of the sine.
        WavetableLfo sine{0.0f, -1.0f, 1.0f}, cosine{0.25f, -1.0f, 1.0f};
        juce::IIRFilter highPass, lowPass;
        // The enable ramp has length 128 and starts at gain 1. The first step is 0 Hz, so the
        // reference begins by fading down.
        GainRamp enable{128, 1.0f};
        float target = 0.0f;

        Reference()
        {
            hilbert.prepare((float)shifterRate);
            for (auto* oscillator : {&sine, &cosine})
                oscillator->setSampleRate((float)shifterRate);
            // Both filters run on every sample, shifted or not. The high-pass is at 40 Hz and the
            // low-pass at 24000 - 100 = 23900 Hz.
            highPass.setCoefficients(juce::IIRCoefficients::makeHighPass(shifterRate, 40.0));
            lowPass.setCoefficients(
                juce::IIRCoefficients::makeLowPass(shifterRate, shifterRate / 2.0 - 100.0));
        }
        void setShift(float hz)
        {
            sine.setFrequency(hz);
            cosine.setFrequency(hz);
            // Any nonzero shift, negative ones included, ramps the shifted path in, and zero ramps
            // it out.
            target = hz != 0.0f ? 1.0f : 0.0f;
        }
        float process(float x)
        {
            double a, b;
            hilbert.process((double)x, a, b);
            const double s = sine.nextRawValue();
            const double co = cosine.nextRawValue();
            // mixSample gives b + (shifted - b) * gain, so at gain 0 the bypass carries the b
            // branch of the Hilbert pair.
            const float mixed = enable.mixSample((float)b, (float)(co * a + s * b), target);
            return lowPass.processSingleSampleRaw(highPass.processSingleSampleRaw(mixed));
        }
    };

    FrequencyShifter shifter;
    shifter.prepare(shifterRate, 512);
    Reference reference;
    std::mt19937 random(4);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    // Off for long stretches, some of them silent so that the signal decays to nothing, and on
    // again, also before the fade out ended.
    const std::pair<float, int> steps[] = {{0.0f, 3000}, {30.0f, 5000}, {0.0f, 60000}, {-45.0f, 4000},
                                           {0.0f, 400},  {12.5f, 3000}, {0.0f, 90000}, {70.0f, 3000}};
    int t = 0;
    for (const auto& [hz, length] : steps)
    {
        shifter.setShiftFrequency(hz);
        reference.setShift(hz);
        for (int i = 0; i < length; ++i, ++t)
        {
            // The input switches every 20000 samples over the whole run: t from 0 to 19999 is
            // noise, 20000 to 39999 is silence, and so on, so the silent stretches fall inside
            // steps.
            const float x = (t / 20000) % 2 == 0 ? noise(random) : 0.0f;
            // The shifter must match the reference exactly, including through fades and decay.
            ASSERT_EQ(shifter.processSample(x), reference.process(x)) << hz << " Hz, sample " << i;
        }
    }
}

// With a prepared size of 64, the blocks of 200, 300 and 1000 samples exceed it and the block of 3
// is very short.
TEST_P(FrequencyShifterOnEachRoute, stereoBlocksGiveTheSamplesOfEachSideRunAlone)
{
    // Blocks shorter than the chains and longer than the prepared size, both sides off, and one
    // side switching while the other stays off.
    expectStereoBlocksMatchEachSideAlone(64, 7,
                                         {{0.0f, 0.0f, 1, 300},
                                          {25.0f, 0.0f, 1, 3},
                                          {25.0f, 0.0f, 1, 200},
                                          {0.0f, -60.0f, 1, 1000},
                                          {0.0f, 0.0f, 1, 5}});
}

// The blocks of 1500 and 2000 exceed the prepared size of 512, and the 30 one-sample blocks
// exercise the shortest case.
TEST_P(FrequencyShifterOnEachRoute, stereoBlocksMatchSampleBySampleThroughWholeFadesAndSteadyShifts)
{
    // Fades that end inside a block (about 1500 samples), long steady stretches in both directions,
    // a side switching while the other runs shifted, short and oversized blocks, and a block with
    // a non-finite sample.
    expectStereoBlocksMatchEachSideAlone(512, 11,
                                         {{40.0f, -70.0f, 7, 300},
                                          {40.0f, -70.0f, 3, 512},
                                          {0.0f, -70.0f, 5, 400},
                                          {0.0f, 0.0f, 4, 500},
                                          {-100.0f, 0.0f, 20, 97},
                                          {-100.0f, 100.0f, 2, 1500},
                                          {-100.0f, 100.0f, 1, 64, true},
                                          {13.3f, 100.0f, 30, 1},
                                          {13.3f, 0.0f, 3, 2000}});
}
