/*
 * Checks the framework's ladder filters and band-pass resonator against transfer functions rebuilt
 * from each filter's own reported coefficients, gain and feedback. Further tests cover block
 * against sample processing, coefficient ranges, moving cutoffs, paired processing on each SIMD
 * route, denormal handling and recovery from non-finite input. filterCases pairs each configured
 * filter's factory with its analytic response, and every test that needs a fresh filter calls make
 * again. stage, closedLoop and the two ladder responses compose inputGain × S^n / (1 + k S^n) from
 * one stage's coefficients A and B.
 */
#include "framework/dsp/FS1Filter.h"
#include "framework/dsp/SorvelHPLPFiltersSerie12dB.h"
#include "framework/dsp/SorvelHiPassFilter.h"
#include "framework/dsp/SorvelLowPassFilter.h"
#include "tests/dsp/OnEachSimdRoute.h"
#include "tests/dsp/SignalMeasurements.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <complex>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace quorin;
using namespace quorin::test;
using Complex = std::complex<double>;

namespace
{
constexpr double rate = 48000.0;

// One bilinear one-pole stage as the ladders run it: y = a u + s, s = a u - b y.
template <typename Ladder> Complex stage(const Ladder& f, double hz)
{
    // zInv is e^(-jω) with ω = 2π hz / rate; for example, 12000 Hz at 48 kHz gives an angle of
    // -π/2, so zInv = -j.
    const Complex zInv = std::polar(1.0, -twoPi * hz / rate);
    // With A = g/(1+g) and B = (g-1)/(g+1), as the moving-cutoff test checks, S at 0 Hz is
    // 2A/(1+B) = 1, so one stage passes DC unchanged.
    return (double)f.getCoefA() * (1.0 + zInv) / (1.0 + (double)f.getCoefB() * zInv);
}

// The loop closed around n stages: inputGain x S^n / (1 + k S^n).
Complex closedLoop(Complex stages, double inputGain, double k)
{
    // With k = 0 this reduces to inputGain times the stages.
    return inputGain * stages / (1.0 + k * stages);
}

template <typename Ladder> Complex lowPassResponse(const Ladder& f, double hz, int poles)
{
    return closedLoop(std::pow(stage(f, hz), poles), f.getInputGain(), f.getFeedback());
}

template <typename Ladder> Complex highPassResponse(const Ladder& f, double hz, int poles)
{
    // Because S is 1 at 0 Hz, 1 - S is 0 there, so the high-pass response blocks DC.
    return closedLoop(std::pow(1.0 - stage(f, hz), poles), f.getInputGain(), f.getFeedback());
}

Complex resonatorResponse(const FS1Filter& f, double hz)
{
    // The resonator's poles lie at radius r and angle ±omega; its numerator adds one more delay
    // and the sine term scaled by the output gain.
    const double omega = twoPi * f.getEffectiveFrequency() / rate;
    const double r = f.getRadius();
    const Complex zInv = std::polar(1.0, -twoPi * hz / rate);
    return (double)f.getOutputGain() * zInv * (r * std::sin(omega) * zInv) /
           (1.0 - 2.0 * r * std::cos(omega) * zInv + r * r * zInv * zInv);
}

// make returns a filter that is already prepared and set. analytic receives that same filter, so
// it reads the coefficients the filter actually uses rather than recomputing them.
struct FilterCase
{
    const char* name;
    std::function<std::unique_ptr<QuorinFilter>()> make;
    std::function<Complex(const QuorinFilter&, double)> analytic;
};

template <typename Ladder>
FilterCase ladderCase(const char* name, float cutoff, float resonance, bool highPass, int poles)
{
    // The lambdas capture the settings by value, so they remain usable after ladderCase returns.
    return {name,
            [=]
            {
                auto f = std::make_unique<Ladder>();
                f->prepare(rate, 512);
                f->setCutoff(cutoff);
                f->setResonance(resonance);
                return std::unique_ptr<QuorinFilter>(std::move(f));
            },
            [=](const QuorinFilter& q, double hz)
            {
                // The downcast relies on analytic being called only with a filter built by make in
                // the same case.
                const auto& f = static_cast<const Ladder&>(q);
                return highPass ? highPassResponse(f, hz, poles) : lowPassResponse(f, hz, poles);
            }};
}

std::vector<FilterCase> filterCases()
{
    // responsesAtKeyFrequencies picks cases by position: 0 is the 1 kHz low-pass, 3 the 1 kHz
    // high-pass, 5 the 2-pole low-pass and 8 the band-pass. Reordering this list changes what it
    // tests.
    return {
        ladderCase<SorvelLowPassFilter>("low-pass 1 kHz", 1000.0f, 0.0f, false, 4),
        ladderCase<SorvelLowPassFilter>("low-pass 2 kHz resonance 0.5", 2000.0f, 0.5f, false, 4),
        ladderCase<SorvelLowPassFilter>("low-pass 5 kHz resonance 1", 5000.0f, 1.0f, false, 4),
        ladderCase<SorvelHiPassFilter>("high-pass 1 kHz", 1000.0f, 0.0f, true, 4),
        ladderCase<SorvelHiPassFilter>("high-pass 300 Hz resonance 0.7", 300.0f, 0.7f, true, 4),
        ladderCase<SorvelLowPassFilter12dB>("2-pole low-pass 3 kHz", 3000.0f, 0.0f, false, 2),
        ladderCase<SorvelHiPassFilter12dB>("2-pole high-pass 200 Hz", 200.0f, 0.0f, true, 2),
        {"high-pass 200 Hz then low-pass 3 kHz",
         []
         {
             auto f = std::make_unique<SorvelHPLPFiltersSerie12dB>();
             f->prepare(rate, 512);
             f->setHighPassCutoff(200.0f);
             f->setLowPassCutoff(3000.0f);
             return std::unique_ptr<QuorinFilter>(std::move(f));
         },
         [](const QuorinFilter& q, double hz)
         {
             const auto& f = static_cast<const SorvelHPLPFiltersSerie12dB&>(q);
             return highPassResponse(f.getHighPass(), hz, 2) * lowPassResponse(f.getLowPass(), hz, 2);
         }},
        {"band-pass 1 kHz, 100 Hz wide",
         []
         {
             auto f = std::make_unique<FS1Filter>();
             f->prepare(rate, 512);
             f->setCentreFrequency(1000.0f);
             // The value set is 100 × π, although the case's name says 100 Hz; the key-frequency
             // test expects -3.23 dB at 50 Hz from the centre.
             f->setBandwidth(100.0f * 3.1415927f);
             return std::unique_ptr<QuorinFilter>(std::move(f));
         },
         [](const QuorinFilter& q, double hz)
         { return resonatorResponse(static_cast<const FS1Filter&>(q), hz); }},
    };
}

// The ladders' pairs run in lanes on each route this processor has.
class FilterPairsOnEachRoute : public OnEachSimdRoute
{
};
// Instantiates the parameterised pair tests once for each route the fixture lists.
QUORIN_ON_EACH_SIMD_ROUTE(FilterPairsOnEachRoute);
} // namespace

// Compares the measured magnitude with the analytic one at eight frequencies for every case.
TEST(Filters, magnitudeMatchesTheStageEquations)
{
    for (const auto& c : filterCases())
    {
        SCOPED_TRACE(c.name);
        auto filter = c.make();
        // The response comes from the per-sample path of a freshly made filter.
        const auto response = impulseResponse([&](float x) { return filter->processSample(x); });
        for (double hz : {20.0, 100.0, 300.0, 1000.0, 2000.0, 5000.0, 12000.0, 20000.0})
        {
            SCOPED_TRACE(hz);
            const double expected = std::abs(c.analytic(*filter, hz));
            const double measured = magnitudeAt(response, hz, rate);
            // The tolerance is 0.1 % of the expected value plus 1e-6, so near-zero magnitudes,
            // such as a high-pass at 20 Hz, do not need an exact relative match.
            EXPECT_NEAR(measured, expected, 1.0e-3 * expected + 1.0e-6);
        }
    }
}

TEST(Filters, responsesAtKeyFrequencies)
{
    struct Case
    {
        const char* name;
        std::size_t filter;
        double hz;
        double decibels;
    };
    // Bilinear stages put -3 dB per stage at the cutoff; a ladder without resonance passes 0 dB.
    const Case cases[] = {
        {"low-pass pass band", 0, 20.0, 0.0},
        {"low-pass at cutoff", 0, 1000.0, -12.04},
        {"high-pass pass band", 3, 20000.0, 0.0},
        {"high-pass at cutoff", 3, 1000.0, -12.04},
        {"2-pole low-pass at cutoff", 5, 3000.0, -6.02},
        {"band-pass at centre", 8, 1000.0, 0.0},
        {"band-pass half its width off", 8, 1050.0, -3.23},
        {"band-pass an octave off", 8, 2000.0, -29.52},
    };
    const auto all = filterCases();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto filter = all[c.filter].make();
        const auto response = impulseResponse([&](float x) { return filter->processSample(x); });
        // Each level must be within 0.05 dB of the value in the table.
        EXPECT_NEAR(toDecibels(magnitudeAt(response, c.hz, rate)), c.decibels, 0.05);
    }
}

// Two filters made alike get the same 300 noise samples, one sample at a time and one block at a
// time; the outputs must agree to within float rounding.
TEST(Filters, blockAndSampleProcessingAgree)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const auto& c : filterCases())
    {
        SCOPED_TRACE(c.name);
        auto perSample = c.make();
        auto perBlock = c.make();
        std::vector<float> block(300);
        for (auto& x : block)
            x = noise(random);
        auto expected = block;
        for (auto& x : expected)
            x = perSample->processSample(x);
        perBlock->processBlock(block.data(), (int)block.size());
        for (std::size_t i = 0; i < block.size(); ++i)
            ASSERT_FLOAT_EQ(block[i], expected[i]) << i;
    }
}

TEST(Filters, ladderSettings)
{
    SorvelLowPassFilter f;
    f.prepare(rate, 512);
    // At 48 kHz a requested 30 kHz is clamped to half the rate, 24 kHz; the requested value is
    // kept as given.
    f.setCutoff(30000.0f);
    EXPECT_EQ(f.getRequestedCutoff(), 30000.0f);
    EXPECT_EQ(f.getEffectiveCutoff(), 24000.0f);
    f.setResonance(1.0f);
    // 1 / 4.8 is 1 / (1 + 3.8), the input gain paired with this feedback.
    EXPECT_FLOAT_EQ(f.getFeedback(), 3.8f);
    EXPECT_FLOAT_EQ(f.getInputGain(), 1.0f / 4.8f);

    // A cutoff valid at 96 kHz is clamped again at a lower rate.
    SorvelHiPassFilter h;
    // 40 kHz lies under half of 96 kHz, so it passes unchanged until prepare at 44.1 kHz clamps it
    // to 22050 Hz.
    h.prepare(96000.0, 512);
    h.setCutoff(40000.0f);
    EXPECT_EQ(h.getEffectiveCutoff(), 40000.0f);
    h.prepare(44100.0, 512);
    EXPECT_EQ(h.getEffectiveCutoff(), 22050.0f);

    FS1Filter bp;
    // A filter that was never prepared reports 44100 Hz, a 100 Hz centre and a 5000 bandwidth.
    EXPECT_EQ(bp.getSampleRate(), 44100.0f);
    EXPECT_EQ(bp.getEffectiveFrequency(), 100.0f);
    EXPECT_EQ(bp.getBandwidth(), 5000.0f);
    // An enormous bandwidth drives the output gain to zero, so every output is exactly zero, even
    // for a full-scale alternating input.
    bp.setBandwidth(1.0e9f);
    EXPECT_EQ(bp.getOutputGain(), 0.0f);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(bp.processSample(i % 2 ? 1.0f : -1.0f), 0.0f);
}

TEST(Filters, stagePolesStayInsideTheUnitCircleUpToHalfTheRate)
{
    for (double sampleRate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        // These cutoffs lie just under half the rate, exactly at half and far above it. After
        // clamping, |B| must stay below 1, keeping the stage's pole inside the unit circle, and A
        // must not exceed 1.
        for (float cutoff : {(float)sampleRate * 0.499f, (float)sampleRate * 0.5f, 1.0e6f})
        {
            SCOPED_TRACE(std::to_string(sampleRate) + " Hz, cutoff " + std::to_string(cutoff));
            SorvelLowPassFilter f;
            f.prepare(sampleRate, 512);
            f.setCutoff(cutoff);
            EXPECT_LT(std::abs(f.getCoefB()), 1.0f);
            EXPECT_LE(f.getCoefA(), 1.0f);
        }
    }
}

// A moving cutoff's coefficients come from a rational tangent: they match the exact bilinear ones
// across the whole range, on both sides of its switch at a quarter of the rate and near half the
// rate; the same cutoff set at rest gives the library tangent's coefficients again.
TEST(Filters, movingCutoffCoefficientsMatchTheExactTangent)
{
    for (double sampleRate : {44100.0, 48000.0, 96000.0})
    {
        SorvelLowPassFilter moving, resting;
        moving.prepare(sampleRate, 512);
        resting.prepare(sampleRate, 512);
        // Steps of 1 % from 1 Hz reach half of 48 kHz after about a thousand cutoffs.
        for (double cutoff = 1.0; cutoff < sampleRate * 0.5; cutoff *= 1.01)
        {
            // Each step tries the cutoff itself and two points a millionth either side of a
            // quarter of the rate.
            for (double hz : {cutoff, sampleRate * 0.25 * (1.0 + 1.0e-6), sampleRate * 0.25 * (1.0 - 1.0e-6)})
            {
                SCOPED_TRACE(std::to_string(sampleRate) + " Hz, cutoff " + std::to_string(hz));
                moving.prepare(sampleRate, 512); // from rest, so that no step is too small to count
                moving.setMovingCutoff((float)hz);
                // The angle is π × cutoff / rate. Capping it at 1.5707, just under π/2, keeps the
                // reference tangent finite at the clamped top.
                const double angle = 0.5 * twoPi * (double)moving.getEffectiveCutoff() / sampleRate;
                const double g = std::tan(std::min(angle, 1.5707));
                // Beyond the fit's error: the angle's own rounding, which the library tangent shares.
                EXPECT_NEAR(moving.getCoefA(), g / (1.0 + g), 1.0e-6);
                EXPECT_NEAR(moving.getCoefB(), (g - 1.0) / (g + 1.0), 1.0e-6);
            }
        }
        // setCutoff after setMovingCutoff must recompute exactly, matching a filter that only ever
        // used setCutoff.
        for (float hz : {440.0f, 12000.0f})
        {
            moving.setMovingCutoff(hz);
            moving.setCutoff(hz);
            resting.setCutoff(hz);
            EXPECT_EQ(moving.getCoefA(), resting.getCoefA());
            EXPECT_EQ(moving.getCoefB(), resting.getCoefB());
        }
    }
}

// A moving cutoff keeps its coefficients while it stays close to theirs: over a sweep of more than
// five octaves, slow and fast, short-time output levels stay within 0.1 dB of a filter that works
// them out at every sample, at every resonance.
TEST(Filters, movingCutoffKeepsThePerSampleResponse)
{
    // The filter is taken by value, so each run starts from a fresh copy. The cutoff swings as
    // 1000 × 2^(±2.6), from about 165 Hz to 6063 Hz. Levels are kept per 480-sample window, 10 ms
    // at 48 kHz, giving 200 windows over two seconds.
    const auto levels = [](auto filter, float resonance, double lfoHz, bool moving)
    {
        filter.prepare(rate, 512);
        filter.setResonance(resonance);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
        std::vector<double> windows;
        double sum = 0.0;
        for (int i = 1; i <= (int)rate * 2; ++i)
        {
            const auto hz = (float)(1000.0 * std::exp2(2.6 * std::sin(twoPi * lfoHz * i / rate)));
            moving ? filter.setMovingCutoff(hz) : filter.setCutoff(hz);
            const double y = filter.processSample(noise(random));
            sum += y * y;
            if (i % 480 == 0)
                windows.push_back(10.0 * std::log10(sum / 480.0 + 1.0e-30)), sum = 0.0;
        }
        return windows;
    };
    for (const bool highPass : {false, true})
        for (const float resonance : {0.0f, 0.5f, 1.0f})
            for (const double lfoHz : {0.5, 8.0})
            {
                SCOPED_TRACE(std::string(highPass ? "high" : "low") + "-pass, resonance " +
                             std::to_string(resonance) + ", LFO " + std::to_string(lfoHz) + " Hz");
                // The exact run sets the cutoff at every sample; the moved run uses
                // setMovingCutoff on the same noise.
                const auto run = [&](bool moving)
                {
                    return highPass ? levels(SorvelHiPassFilter{}, resonance, lfoHz, moving)
                                    : levels(SorvelLowPassFilter{}, resonance, lfoHz, moving);
                };
                const auto exact = run(false), moved = run(true);
                double worst = 0.0;
                for (size_t w = 0; w < exact.size(); ++w)
                    worst = std::max(worst, std::abs(moved[w] - exact[w]));
                EXPECT_LT(worst, 0.1);
                EXPECT_GT(worst, 0.0); // the coefficients did stay put somewhere
            }
}

// A pair whose coefficients glide between updates a few samples apart keeps the short-time output
// levels of filters that work them out at every sample, on both sides, at every resonance and
// sweep speed, with the resonance moving too.
TEST_P(FilterPairsOnEachRoute, lowPassPairGlidingBetweenUpdatesKeepsThePerSampleResponse)
{
    // The 96000 samples split into 187 blocks of 512 and a last block of 256, which the std::min
    // below handles.
    constexpr int length = (int)rate * 2, block = 512;
    const auto cutoffAt = [](double lfoHz, int i)
    { return (float)(1000.0 * std::exp2(2.6 * std::sin(twoPi * lfoHz * i / rate))); };
    const auto levels = [](const std::vector<float>& y)
    {
        std::vector<double> windows;
        for (size_t start = 0; start + 480 <= y.size(); start += 480)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + 480; ++i)
                sum += (double)y[i] * y[i];
            windows.push_back(10.0 * std::log10(sum / 480.0 + 1.0e-30));
        }
        return windows;
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    std::vector<float> inLeft(length), inRight(length);
    for (int i = 0; i < length; ++i)
        inLeft[(size_t)i] = noise(random), inRight[(size_t)i] = noise(random);

    for (const float resonance : {0.0f, 0.5f, 1.0f})
        for (const double lfoHz : {0.5, 8.0})
        {
            SCOPED_TRACE("resonance " + std::to_string(resonance) + ", LFO " + std::to_string(lfoHz) + " Hz");
            // The resonance sweeps from half to full in the first second.
            const auto resonanceAt = [&](int i)
            { return resonance * std::min(1.0f, 0.5f + (float)i / (float)rate); };
            // The exact pair is given cutoff and resonance at every sample, one filter per side;
            // left and right run as a gliding pair.
            SorvelLowPassFilter left, right, exactLeft, exactRight;
            for (auto* f : {&left, &right, &exactLeft, &exactRight})
                f->prepare(rate, block);
            auto l = inLeft, r = inRight, expectedLeft = inLeft, expectedRight = inRight;
            for (int i = 0; i < length; ++i)
            {
                for (auto* f : {&exactLeft, &exactRight})
                {
                    f->setCutoff(cutoffAt(lfoHz, i));
                    f->setResonance(resonanceAt(i));
                }
                expectedLeft[(size_t)i] = exactLeft.processSample(expectedLeft[(size_t)i]);
                expectedRight[(size_t)i] = exactRight.processSample(expectedRight[(size_t)i]);
            }
            // The callback's index counts from the start of the block; adding start gives the
            // absolute sample, so the pair follows the same settings as the exact filters.
            for (int start = 0; start < length; start += block)
                left.processPairMoving(
                    right, l.data() + start, r.data() + start, std::min(block, length - start),
                    [&](int i) {
                        return std::pair{cutoffAt(lfoHz, start + i), resonanceAt(start + i)};
                    });
            for (const auto& [moved, exact] : {std::pair{&l, &expectedLeft}, std::pair{&r, &expectedRight}})
            {
                const auto a = levels(*moved), b = levels(*exact);
                double worst = 0.0;
                for (size_t w = 0; w < a.size(); ++w)
                    worst = std::max(worst, std::abs(a[w] - b[w]));
                EXPECT_LT(worst, 0.1);
            }
            // After the run, both sides of the pair must hold the same settings.
            EXPECT_EQ(right.getEffectiveCutoff(), left.getEffectiveCutoff());
            EXPECT_EQ(right.getResonance(), left.getResonance());
        }
}

// A side whose output stops being finite starts again from rest, as alone, while the other plays on;
// settings that stay put give the filters' own samples exactly.
TEST_P(FilterPairsOnEachRoute, lowPassPairGlidingRecoversFromNonFiniteInput)
{
    std::array<SorvelLowPassFilter, 4> filters; // the pair, then each side alone
    std::array<std::vector<float>, 4> samples;
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t k = 0; k < 4; ++k)
    {
        filters[k].prepare(rate, 64);
        filters[k].setCutoff(2000.0f);
        filters[k].setResonance(0.6f);
        // The first two filters get fresh noise; the last two get copies of it, so each lone
        // filter sees its side's input.
        if (k < 2)
            std::generate_n(std::back_inserter(samples[k]), 512, [&] { return noise(random); });
        else
            samples[k] = samples[k - 2];
    }
    // Each side gets a different non-finite sample at a different time, so each recovery happens
    // while the other side keeps playing.
    samples[1][100] = samples[3][100] = std::numeric_limits<float>::infinity();
    samples[0][300] = samples[2][300] = std::numeric_limits<float>::quiet_NaN();
    for (size_t k = 2; k < 4; ++k)
        for (auto& x : samples[k])
            x = filters[k].processSample(x);
    // The settings stay at the values already set, so the pair's output must equal the lone
    // filters' output exactly, including each side's restart.
    filters[0].processPairMoving(filters[1], samples[0].data(), samples[1].data(), 512,
                                 [](int) {
                                     return std::pair{2000.0f, 0.6f};
                                 });
    EXPECT_EQ(samples[0], samples[2]);
    EXPECT_EQ(samples[1], samples[3]);
}

// A block call turns denormals off for its own samples and gives the caller its mode back, whether
// the caller had them on or off.
TEST(Filters, blockCallsRunWithoutDenormalsAndKeepTheCallersMode)
{
    // The caller's control register is saved here and restored after each case.
    const unsigned original = _mm_getcsr();
    // Each case runs once with the caller's mode with these bits cleared and once with them set.
    for (const unsigned mode : {original & ~0x8040u, original | 0x8040u})
    {
        for (const auto& c : filterCases())
        {
            SCOPED_TRACE(c.name);
            auto left = c.make(), right = c.make();
            // 1e-39 is below the smallest normal float, so every input sample is denormal.
            std::vector<float> l(64, 1.0e-39f), r(64, -1.0e-39f);
            _mm_setcsr(mode);
            left->processBlock(l.data(), 32);
            // The second half of each buffer goes through the pair path, so both block entry
            // points are checked.
            left->processBlockPair(*right, l.data() + 32, r.data() + 32, 32);
            const unsigned after = _mm_getcsr();
            // The mode is restored before the expectations run, so the test's own code runs in the
            // original mode.
            _mm_setcsr(original);
            EXPECT_EQ(after, mode);
            // Appending the right side's paired half lets one count cover every output of both
            // calls; no output may be a nonzero denormal.
            l.insert(l.end(), r.begin() + 32, r.end());
            EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                    [](float y)
                                    { return y != 0.0f && std::abs(y) < std::numeric_limits<float>::min(); }),
                      0);
        }
    }
}

TEST(Filters, recoverFromNonFiniteInput)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (const auto& c : filterCases())
    {
        for (float x : bad)
        {
            SCOPED_TRACE(std::string(c.name) + " fed " + std::to_string(x));
            auto hit = c.make();
            auto fresh = c.make();
            // One ordinary sample gives the filter state before the bad value arrives.
            hit->processSample(0.5f);
            hit->processSample(x);
            const auto sine = makeSine(440.0, rate, 20000);
            float lastDifference = 0.0f;
            for (float s : sine)
            {
                const float y = hit->processSample(s);
                ASSERT_TRUE(std::isfinite(y));
                lastDifference = std::abs(y - fresh->processSample(s));
            }
            // After 20000 samples of a 440 Hz sine, the hit filter must be within 1e-4 of one that
            // was never hit.
            EXPECT_LT(lastDifference, 1.0e-4f);
        }
    }
}

namespace
{
// A ladder that takes another's settings plays on from its own state as if it had computed them.
template <typename Ladder> void expectTakenSettingsActAsComputed()
{
    // taking and computing must give identical output before any settings change, so any later
    // difference comes from how the settings arrived.
    Ladder source, taking, computing;
    for (auto* f : {&source, &taking, &computing})
        f->prepare(rate, 64);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int i = 0; i < 64; ++i)
    {
        const float x = noise(random);
        EXPECT_EQ(taking.processSample(x), computing.processSample(x));
    }
    // The setters return true when a value changes and false when the value is already set.
    EXPECT_TRUE(source.setCutoff(2500.0f));
    EXPECT_TRUE(source.setResonance(0.7f));
    EXPECT_FALSE(source.setResonance(0.7f));
    computing.setCutoff(2500.0f);
    computing.setResonance(0.7f);
    // Only the settings are copied; taking keeps its own state from the first 64 samples and must
    // then match computing exactly.
    taking.takeSettingsOf(source);
    for (int i = 0; i < 256; ++i)
    {
        const float x = noise(random);
        ASSERT_EQ(taking.processSample(x), computing.processSample(x)) << i;
    }
}
} // namespace

TEST(Filters, ladderTakingAnothersSettingsKeepsItsOwnState)
{
    expectTakenSettingsActAsComputed<SorvelLowPassFilter>();
    expectTakenSettingsActAsComputed<SorvelHiPassFilter>();
    expectTakenSettingsActAsComputed<SorvelLowPassFilter12dB>();
    expectTakenSettingsActAsComputed<SorvelHiPassFilter12dB>();
}

namespace
{
// Moving the cutoff every sample, a pair run together gives what each filter gives alone, also
// where one side meets a sample that is not finite.
template <typename Ladder> void expectMovingPairActsAsEachAlone()
{
    Ladder left, right, aloneLeft, aloneRight;
    for (auto* f : {&left, &right, &aloneLeft, &aloneRight})
    {
        f->prepare(rate, 64);
        f->setResonance(0.6f);
    }
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> l(512), r(512);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = noise(random), r[i] = noise(random);
    // The non-finite sample is on the right side only, so the left must play on undisturbed.
    r[100] = std::numeric_limits<float>::quiet_NaN();
    // The cutoff rises by 5 Hz per sample, from 1000 Hz to 3555 Hz at the last sample.
    const auto cutoff = [](int i) { return 1000.0f + 5.0f * (float)i; };
    auto expectedLeft = l, expectedRight = r;
    for (int i = 0; i < 512; ++i)
    {
        for (auto* f : {&aloneLeft, &aloneRight})
            f->setCutoff(cutoff(i));
        expectedLeft[(size_t)i] = aloneLeft.processSample(expectedLeft[(size_t)i]);
        expectedRight[(size_t)i] = aloneRight.processSample(expectedRight[(size_t)i]);
    }
    // The callback sets only the left cutoff; the checks below show the pair carries it to the
    // right side too.
    left.processPairWhileSetting(right, l.data(), r.data(), 512, [&](int i) { left.setCutoff(cutoff(i)); });
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_EQ(l[i], expectedLeft[i]) << i;
        ASSERT_EQ(r[i], expectedRight[i]) << i;
    }
    // After the run, the right side must hold the cutoff and the state of the filter it stood in
    // for.
    EXPECT_EQ(right.getEffectiveCutoff(), aloneRight.getEffectiveCutoff());
    EXPECT_EQ(right.processSample(0.25f), aloneRight.processSample(0.25f));
}
} // namespace

TEST_P(FilterPairsOnEachRoute, pairWithMovingCutoffActsAsEachAlone)
{
    expectMovingPairActsAsEachAlone<SorvelLowPassFilter>();
    expectMovingPairActsAsEachAlone<SorvelHiPassFilter>();
    expectMovingPairActsAsEachAlone<SorvelLowPassFilter12dB>();
}
