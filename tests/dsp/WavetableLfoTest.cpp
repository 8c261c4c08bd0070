/*
 * Tests WavetableLfo, which reads a 1024-point table between a minimum and a maximum and scales
 * the value by an amplitude passed to each tick. Each tick reads at the current position and then
 * advances it by 1024 times the frequency over the sample rate. The amplitude follows its target
 * by 1/256 of the gap per tick, and rate 0 brings a 512-tick linear glide to the amplitude, or to
 * zero, and later back. Block ticking must reproduce single ticks exactly, including the state
 * left afterwards.
 */
#include "framework/dsp/WavetableLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using quorin::WavetableLfo;

namespace
{
// The value at a table point: frequency 0 keeps the position where it is.
float valueAt(WavetableLfo& lfo, double point)
{
    lfo.setFrequency(0.0f);
    lfo.setPosition(point);
    // Amplitude 1 matches the amplitude the oscillator starts with, so no glide scales the value
    // read.
    return lfo.tick(1.0f);
}
} // namespace

TEST(WavetableLfo, shapesSpanMinimumToMaximum)
{
    struct Case
    {
        int shape;
        double point;
        float value;
    };
    // Range -1 to 3.
    const Case cases[] = {
        {WavetableLfo::sine, 0.0, 1.0f},         {WavetableLfo::sine, 256.0, 3.0f},
        {WavetableLfo::sine, 768.0, -1.0f},      {WavetableLfo::sine, 128.0, 1.0f + 2.0f * std::sqrt(0.5f)},
        {WavetableLfo::square, 10.0, 3.0f},      {WavetableLfo::square, 600.0, -1.0f},
        {WavetableLfo::triangle, 0.0, 1.0f},     {WavetableLfo::triangle, 256.0, 3.0f},
        {WavetableLfo::triangle, 768.0, -1.0f},  {WavetableLfo::triangle, 128.0, 2.0f},
        {WavetableLfo::rampUp, 0.0, -1.0f},      {WavetableLfo::rampUp, 1023.0, 3.0f},
        {WavetableLfo::rampUp, 511.5, 1.0f},     {WavetableLfo::rampDown, 0.0, 3.0f},
        {WavetableLfo::rampDown, 1023.0, -1.0f}, {WavetableLfo::triangle, 1023.5, 1.0f - 1.0f / 256.0f},
    };
    // Over -1 to 3 the centre is 1 and the half-span 2: sine at point 128, an eighth of a cycle,
    // reads 1 + 2·√0.5 ≈ 2.414. Triangle at 1023.5 interpolates across the wrap between point 1023
    // (1 - 2/256) and point 0 (1).
    WavetableLfo lfo(0.0f, -1.0f, 3.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.shape) + " at " + std::to_string(c.point));
        lfo.selectShape(c.shape);
        EXPECT_NEAR(valueAt(lfo, c.point), c.value, 1.0e-5f);
    }
}

TEST(WavetableLfo, oscillatesAtItsFrequencyFromThePositionBeforeEachStep)
{
    // A range of 0 to 1 makes the sine 0.5 + 0.5·sin.
    WavetableLfo lfo(0.0f, 0.0f, 1.0f);
    lfo.setSampleRate(44100.0f);
    lfo.setRate(1.0f);
    // At 1 Hz and 44100 Hz the position moves 1024/44100 ≈ 0.0232 points per tick.
    EXPECT_NEAR(lfo.getIncrement(), 1024.0 / 44100.0, 1.0e-9);
    for (int n = 0; n < 44100; ++n)
    {
        const double phase = 6.283185307179586 * n / 44100.0;
        // Tick n reads the position reached after n steps, so the first tick reads point 0, value
        // 0.5.
        ASSERT_NEAR(lfo.tick(1.0f), 0.5 + 0.5 * std::sin(phase), 1.0e-5) << n;
    }
}

TEST(WavetableLfo, sampleRateRestartsAtTheInitialPhase)
{
    WavetableLfo cosine(0.25f, -1.0f, 1.0f);
    cosine.setRate(100.0f);
    for (int i = 0; i < 77; ++i)
        cosine.tick(1.0f);
    // Setting the sample rate puts the position back at the initial phase 0.25, point 256,
    // discarding the 77 ticks.
    cosine.setSampleRate(48000.0f);
    EXPECT_EQ(cosine.getPosition(), 256.0);
    EXPECT_NEAR(cosine.tick(1.0f), 1.0f, 1.0e-6f);
}

TEST(WavetableLfo, amplitudeChangesGlideBy1Over256PerStep)
{
    WavetableLfo lfo(0.25f, 0.0f, 1.0f); // stands at the peak: value 1
    lfo.setFrequency(0.0f);
    float expected = 1.0f;
    for (int i = 0; i < 50; ++i)
    {
        // Each tick closes 1/256 of the gap: the first gives 1 - 1/256 ≈ 0.9961.
        expected += (0.0f - expected) / 256.0f;
        ASSERT_NEAR(lfo.tick(0.0f), expected, 1.0e-6f);
    }
}

TEST(WavetableLfo, rateZeroGlidesToTheAmplitudeAndBackToTheFrozenPosition)
{
    constexpr float amplitude = 20.0f;
    WavetableLfo lfo(0.0f, 0.0f, 1.0f);
    lfo.setSampleRate(1000.0f);
    lfo.setRate(3.0f);
    for (int i = 0; i < 3250; ++i) // amplitude settled, position back at the trough (point 768)
        lfo.tick(amplitude);
    const float last = lfo.getLastOutput();
    const double frozen = lfo.getPosition();
    ASSERT_LT(last, 0.01f);

    lfo.setRate(0.0f);
    // The glide covers the gap in 512 equal steps, so tick k reads last + k·step.
    const float step = (amplitude - last) / 512.0f;
    for (int k = 1; k < 512; ++k)
        ASSERT_NEAR(lfo.tick(amplitude), last + (float)k * step, 1.0e-3f) << k;
    // The 512th tick lands exactly on the amplitude, and rate 0 then holds it.
    EXPECT_EQ(lfo.tick(amplitude), amplitude);
    EXPECT_EQ(lfo.tick(amplitude), amplitude);

    lfo.setRate(3.0f);
    // Restoring the rate starts the glide back at once.
    EXPECT_TRUE(lfo.isGliding());
    for (int k = 1; k < 512; ++k)
        ASSERT_NEAR(lfo.tick(amplitude), amplitude - (float)k * step, 1.0e-3f) << k;
    EXPECT_EQ(lfo.tick(amplitude), last);
    EXPECT_FALSE(lfo.isGliding());
    // The position stays frozen through both glides.
    EXPECT_EQ(lfo.getPosition(), frozen);
    const double expected = amplitude * (0.5 + 0.5 * std::sin(6.283185307179586 * frozen / 1024.0));
    // Oscillation resumes by reading the frozen position before stepping.
    EXPECT_NEAR(lfo.tick(amplitude), expected, 1.0e-3);

    // Stopped again halfway back: the new glide starts where the output stands.
    lfo.setRate(0.0f);
    for (int k = 0; k < 600; ++k)
        lfo.tick(amplitude);
    lfo.setRate(3.0f);
    float halfway = 0.0f;
    for (int k = 0; k < 256; ++k)
        halfway = lfo.tick(amplitude);
    // 256 ticks into the 512-tick glide back, the output is still well above where the glide will
    // end.
    ASSERT_GT(halfway - lfo.getLastOutput(), 5.0f);
    lfo.setRate(0.0f);
    // The new glide starts from where the output stands, not from the amplitude.
    const float restep = (amplitude - halfway) / 512.0f;
    for (int k = 1; k < 100; ++k)
        ASSERT_NEAR(lfo.tick(amplitude), halfway + (float)k * restep, 1.0e-3f) << k;
}

TEST(WavetableLfo, glideToZeroAtRateZeroStartsFromTheLastValueAndIgnoresTheAmplitude)
{
    WavetableLfo lfo(0.0f, -0.5f, 0.5f);
    // The rate-0 glide then heads to zero, so the amplitude passed to tick no longer matters.
    lfo.setGlideToZeroAtRateZero(true);
    lfo.setSampleRate(1000.0f);
    lfo.setRate(2.0f);
    for (int i = 0; i < 3125; ++i) // amplitude settled, near the peak (point 256)
        lfo.tick(1000.0f);
    const float last = lfo.getLastOutput();
    ASSERT_GT(std::abs(last), 100.0f);

    lfo.setRate(0.0f);
    // The first step moves 1/512 of last toward zero, although the amplitude is 5000.
    EXPECT_NEAR(lfo.tick(5000.0f), last - last / 512.0f, 1.0e-2f);
    for (int i = 0; i < 600; ++i)
        lfo.tick(5000.0f);
    // After 602 ticks, more than 512, the output is exactly 0.
    EXPECT_EQ(lfo.tick(5000.0f), 0.0f);
}

TEST(WavetableLfo, positionsStayInsideTheTable)
{
    WavetableLfo lfo(0.0f, -1.0f, 1.0f);
    struct Case
    {
        float phase;
        double position;
    };
    // Phases wrap into one cycle: -0.25 gives point 768, 1.25 gives 256, 3.0 gives 0, and NaN
    // gives 0.
    for (const Case c : {Case{-0.25f, 768.0}, Case{1.25f, 256.0}, Case{3.0f, 0.0},
                         Case{std::numeric_limits<float>::quiet_NaN(), 0.0}})
    {
        lfo.setPhase(c.phase);
        EXPECT_EQ(lfo.getPosition(), c.position) << c.phase;
    }
    lfo.setPosition(-1.0e9);
    EXPECT_GE(lfo.getPosition(), 0.0);
    EXPECT_LT(lfo.getPosition(), 1024.0);

    // Huge, negative or infinite frequencies must still keep every output within the range.
    for (float hz : {1.0e9f, -1.0e9f, std::numeric_limits<float>::infinity()})
    {
        lfo.setFrequency(hz);
        for (int i = 0; i < 1000; ++i)
        {
            const float y = lfo.tick(1.0f);
            ASSERT_TRUE(y >= -1.0f && y <= 1.0f) << hz;
        }
    }
    // A NaN amplitude yields a finite output, and the tick after it stays finite.
    EXPECT_TRUE(std::isfinite(lfo.tick(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isfinite(lfo.tick(1.0f)));
}

TEST(WavetableLfo, amplitudeGlideSettlesOnLargeAmplitudes)
{
    for (float amplitude : {0.5f, 20.0f, 880.0f})
    {
        WavetableLfo lfo(0.25f, 0.0f, 1.0f); // stands at the peak: value 1
        lfo.setFrequency(0.0f);
        float y = 0.0f;
        for (int i = 0; i < 20000; ++i)
            y = lfo.tick(amplitude);
        // Exact equality: even at 880 the glide must land on the amplitude and not stop short of
        // it.
        EXPECT_EQ(y, amplitude);
    }
}

TEST(WavetableLfo, blocksOfTicksGiveTheTicksOneByOne)
{
    // Oscillating, gliding in amplitude, at rate 0 and gliding back, with a phase offset, and a
    // non-finite amplitude; the two oscillators of tickBlocks in the same states or in different.
    struct Case
    {
        const char* name;
        float rate, amplitude;
        double phaseOffset;
        void (*before)(WavetableLfo&); // after 300 ticks at the rate and amplitude
    };
    const auto none = [](WavetableLfo&) {};
    const Case cases[] = {
        {"oscillating", 3.0f, 20.0f, 0.0, none},
        {"fast", 4000.0f, 1.0f, 0.0, none},
        {"phase offset", 3.0f, 20.0f, 700.5, none},
        {"amplitude glide", 3.0f, 20.0f, 0.0, [](WavetableLfo& l) { l.tick(5.0f); }},
        {"rate 0", 3.0f, 20.0f, 0.0, [](WavetableLfo& l) { l.setRate(0.0f); }},
        {"back from rate 0", 3.0f, 20.0f, 0.0,
         [](WavetableLfo& l)
         {
             l.setRate(0.0f);
             l.tick(20.0f);
             l.setRate(3.0f);
         }},
        {"not a number", 3.0f, std::numeric_limits<float>::quiet_NaN(), 0.0, none},
    };
    const auto prepared = [](const Case& c)
    {
        WavetableLfo lfo(0.1f, -0.5f, 0.5f);
        lfo.setSampleRate(48000.0f);
        lfo.setRate(c.rate);
        lfo.setPhaseOffset(c.phaseOffset);
        for (int i = 0; i < 300; ++i)
            lfo.tick(std::isfinite(c.amplitude) ? c.amplitude : 1.0f);
        c.before(lfo);
        return lfo;
    };
    constexpr int n = 700;
    for (const auto& a : cases)
        for (const auto& b : cases)
        {
            SCOPED_TRACE(std::string(a.name) + " and " + b.name);
            // Five copies in the same state: two tick one by one as the reference, two go through
            // tickBlocks, one through tickBlock.
            WavetableLfo singleA = prepared(a), singleB = prepared(b), blockA = prepared(a),
                         blockB = prepared(b), alone = prepared(a);
            std::vector<float> expectedA(n), expectedB(n), outA(n), outB(n), outAlone(n);
            for (int i = 0; i < n; ++i)
            {
                expectedA[(size_t)i] = singleA.tick(a.amplitude);
                expectedB[(size_t)i] = singleB.tick(b.amplitude);
            }
            // Every pair of the seven cases runs together, including each case paired with itself.
            WavetableLfo::tickBlocks(blockA, a.amplitude, outA.data(), blockB, b.amplitude, outB.data(), n);
            alone.tickBlock(a.amplitude, outAlone.data(), n);
            ASSERT_EQ(outA, expectedA);
            ASSERT_EQ(outB, expectedB);
            ASSERT_EQ(outAlone, expectedA);
            const double position = singleA.getPosition();
            // The next single tick shows the state the block ticks must also have left.
            const float last = singleA.getLastOutput(), next = singleA.tick(a.amplitude);
            for (auto* lfo : {&blockA, &alone})
            {
                EXPECT_EQ(lfo->getPosition(), position);
                EXPECT_EQ(lfo->getLastOutput(), last);
                EXPECT_EQ(lfo->tick(a.amplitude), next) << "the state after the block";
            }
        }
}
