#include "framework/dsp/FrequencyShifter.h"
#include "tests/dsp/SignalMeasurements.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorin;
using namespace quorin::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int analysed = 1 << 14;

// Shifts a sine and returns the amplitudes at f + shift and f - shift over the last samples.
std::pair<double, double> sidebands(FrequencyShifter& shifter, double hz, float shift, double amplitude = 0.5)
{
    shifter.setShiftFrequency(shift);
    auto signal = makeSine(hz, rate, 3 * analysed, amplitude);
    for (auto& x : signal)
        x = shifter.processSample(x);
    const float* tail = signal.data() + 2 * analysed;
    return {amplitudeAt(tail, analysed, hz + shift, rate), amplitudeAt(tail, analysed, hz - shift, rate)};
}
} // namespace

TEST(FrequencyShifter, movesASineByTheShiftAndSuppressesTheOtherSideband)
{
    struct Case
    {
        double hz;
        float shift;
    };
    const Case cases[] = {
        {1000.0, 100.0f}, {1000.0, -100.0f}, {200.0, 50.0f}, {5000.0, -37.5f}, {9000.0, 100.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz shifted by " + std::to_string(c.shift));
        FrequencyShifter shifter;
        shifter.prepare(rate, 512);
        const auto [wanted, unwanted] = sidebands(shifter, c.hz, c.shift);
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
        shifter.prepare(rate, 512);
        EXPECT_NEAR(toDecibels(sidebands(shifter, hz, 0.0f).first / 0.5), 0.0, 0.1);
    }
}

TEST(FrequencyShifter, recoversFromNonFiniteInput)
{
    FrequencyShifter shifter;
    shifter.prepare(rate, 512);
    shifter.setShiftFrequency(100.0f);
    shifter.processSample(std::numeric_limits<float>::quiet_NaN());
    shifter.processSample(std::numeric_limits<float>::infinity());
    const auto [wanted, unwanted] = sidebands(shifter, 1000.0, 100.0f);
    EXPECT_NEAR(toDecibels(wanted / 0.5), 0.0, 0.3);
    EXPECT_LT(toDecibels(unwanted / wanted), -50.0);
}
