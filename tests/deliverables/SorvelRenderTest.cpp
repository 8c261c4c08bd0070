/*
 * Renders the built Sorvel VST3 bundle through a headless host at 48 kHz and checks the audio
 * against numbers worked out by hand. It covers echo arrival times, feedback decay, the ping-pong
 * crossing, the filter's response per repeat, the frequency shift, ducking depth, the dry/wet and
 * gain law, bypass, and ramped parameter changes. Most inputs get a silent lead-in of `start`
 * samples, so positions are measured from there. Before each test the fixture loads a plain delay:
 * free times, no filter and no feedback. Tests that need other settings per case reload the bundle
 * themselves.
 */
#include "SorvelFreeTimes.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/SignalMeasure.h"
#include "hosts/vst3/TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
// Sample positions are seconds times this rate: 0.25 s is 12000 samples.
constexpr double renderRate = 48000.0;
constexpr int start = 9600; // 0.2 s of silence first: the first blocks settle the filter and ramps

/** The normalised value of a parameter value, for a range whose centre (if any) sits at 0.5. */
float normalised(double value, double minimum, double maximum, double centre = 0.0)
{
    // Without a centre the mapping is linear, and a centre of 0 or less counts as none.
    const double proportion = (value - minimum) / (maximum - minimum);
    if (centre <= 0.0)
        return (float)proportion;
    // The proportion is raised to log(0.5)/log(centre's proportion), which sends the centre to
    // 0.5. For 20 to 20000 Hz with centre 1000, the centre's proportion is 980/19980 ≈ 0.049 and
    // the exponent ≈ 0.23, so 1000 Hz maps to 0.5.
    return (float)std::pow(proportion, std::log(0.5) / std::log((centre - minimum) / (maximum - minimum)));
}

float percent(double value)
{
    // For example, 50 gives 0.5.
    return normalised(value, 0, 100);
}

juce::AudioBuffer<float> withLeadIn(const juce::AudioBuffer<float>& signal, int channels = 2)
{
    // Channels are copied from the signal cyclically, so a mono signal fills both outputs.
    juce::AudioBuffer<float> audio(channels, start + signal.getNumSamples());
    audio.clear();
    for (int ch = 0; ch < channels; ++ch)
        audio.copyFrom(ch, start, signal, ch % signal.getNumChannels(), 0, signal.getNumSamples());
    return audio;
}

/** The signal with that much silence after it. */
juce::AudioBuffer<float> followedBySilence(const juce::AudioBuffer<float>& signal, int silence)
{
    juce::AudioBuffer<float> audio(signal.getNumChannels(), signal.getNumSamples() + silence);
    audio.clear();
    for (int ch = 0; ch < signal.getNumChannels(); ++ch)
        audio.copyFrom(ch, 0, signal, ch, 0, signal.getNumSamples());
    return audio;
}

juce::AudioBuffer<float> impulse(int length, float amplitude = 0.5f)
{
    // The impulse's first sample lands at `start`, which is where arrival times are measured from.
    return withLeadIn(TestSignal::impulse(2, length, 0, amplitude));
}

double renderDb(double ratio)
{
    // A ratio of 0.5 gives -6.02 dB; a ratio of 0 gives -inf.
    return 20.0 * std::log10(ratio);
}

class SorvelRender : public testing::Test
{
protected:
    void SetUp() override
    {
        // An empty string from load means success.
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), renderRate, 512), "");
        // A plain delay: free times, no filter.
        freeBothTimes(host);
        set("Filter Active", 0);
        set("Feedback Left", 0);
        set("Feedback Right", 0);
    }

    // An ASSERT here ends only this helper, not the test; the name is streamed so a failure says
    // which parameter was missing.
    void set(const char* name, float value) { ASSERT_TRUE(host.setParameter(name, value)) << name; }
    // Times map linearly over 0.001 to 2 s, so 0.25 s becomes 0.249/1.999 ≈ 0.125.
    void setTime(const char* name, double seconds) { set(name, normalised(seconds, 0.001, 2)); }

    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, Transport transport = {})
    {
        RenderOptions options;
        options.sampleRate = renderRate;
        options.transport = transport;
        return host.render(input, options);
    }

    HeadlessHost host;
};

TEST_F(SorvelRender, loadsAsTheStereoDelayOfItsMaker)
{
    EXPECT_EQ(host.pluginName(), "Sorvel");
    EXPECT_EQ(host.numInputChannels(), 2);
    EXPECT_EQ(host.numOutputChannels(), 2);
    EXPECT_EQ(host.tailSeconds(), 120.0);
    const auto list = host.parameters();
    // There are 52 parameters, and the plug-in's own Bypass doubles as the host's bypass.
    ASSERT_EQ(list.size(), 52u) << "the delay's own, its Bypass serving as the host's";
    EXPECT_EQ(list[0].name, "Dry/Wet");
    EXPECT_EQ(list[51].name, "Ducking Release");
    EXPECT_FALSE(list[20].automatable);
    EXPECT_TRUE(list[2].bypass);
    EXPECT_EQ(host.getParameterText(host.findParameter("Time Synced Left")), "1/8d");
}

TEST_F(SorvelRender, anImpulseArrivesAtTheSetDelayTime)
{
    const struct
    {
        // The seconds column is the delay expected from the note, tempo and meter; a note index is
        // sent as note/17.
        int note; // -1: free
        double seconds;
        double bpm;
        int numerator, denominator;
    } cases[] = {
        {-1, 0.25, 120, 4, 4}, {-1, 1.333, 120, 4, 4},
        {7, 0.5, 120, 4, 4},   {7, 2.0 / 3.0, 90, 4, 4},
        {7, 1.0, 120, 6, 8},   {5, 0.75 * 60.0 / 140.0, 140, 3, 4},
        {0, 0.05, 200, 4, 4},  {16, 8 * 60.0 / 170.0, 170, 7, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.note) + " at " + juce::String(c.bpm) + " " + juce::String(c.numerator) +
                     "/" + juce::String(c.denominator));
        // Each case reloads the bundle, so no setting carries over from the case before.
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), renderRate, 512), "");
        set("Filter Active", 0);
        if (c.note < 0)
            freeBothTimes(host);
        for (const auto* side : {"Left", "Right"})
        {
            const auto suffix = juce::String(side);
            set(("Sync " + suffix).toRawUTF8(), c.note >= 0 ? 1.0f : 0.0f);
            if (c.note >= 0)
                set(("Time Synced " + suffix).toRawUTF8(), c.note / 17.0f);
            else
                setTime(("Time " + suffix).toRawUTF8(), c.seconds);
        }
        Transport transport;
        transport.bpm = c.bpm;
        transport.numerator = c.numerator;
        transport.denominator = c.denominator;
        transport.playing = true;
        // The input lasts the delay plus 0.1 s, so the first echo falls inside the render.
        const auto out = render(impulse((int)(c.seconds * renderRate) + 4800), transport);
        const double expected = start + c.seconds * renderRate;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The search starts 10 samples after `start`, skipping the input impulse. A 0.03
            // threshold against a 0.5 impulse finds the echo's onset, and it must be within one
            // sample.
            const int arrival = SignalMeasure::firstAbove(out, ch, 0.03f, start + 10);
            EXPECT_NEAR(arrival, expected, 1.0) << "channel " << ch;
        }
    }
}

TEST_F(SorvelRender, eachRepeatFallsByTheFeedback)
{
    const double delay = 0.25;
    // 0.25 s is 12000 samples.
    const int d = (int)(delay * renderRate);
    setTime("Time Left", delay);
    for (const double feedback : {25.0, 50.0, 80.0})
    {
        SCOPED_TRACE(feedback);
        set("Feedback Left", percent(feedback));
        const auto out = render(impulse(6 * d));
        // Successive echoes of the impulse, each one delay long.
        for (int n = 2; n <= 4; ++n)
        {
            // Each window opens 20 samples before an echo and spans one delay. Repeat n divided by
            // repeat n-1 should equal the feedback: 50% gives -6.02 dB.
            const double rms = SignalMeasure::rms(out, 0, start + n * d - 20, d);
            const double previous = SignalMeasure::rms(out, 0, start + (n - 1) * d - 20, d);
            EXPECT_NEAR(renderDb(rms / previous), renderDb(feedback / 100.0), 0.3) << "repeat " << n;
        }
    }
}

TEST_F(SorvelRender, theCrossingSendsLeftEchoesRight)
{
    const int d = (int)(0.2 * renderRate);
    for (const char* side : {"Left", "Right"})
    {
        setTime((juce::String("Time ") + side).toRawUTF8(), 0.2);
        set((juce::String("Feedback ") + side).toRawUTF8(), percent(60));
    }
    set("Feedback Crossing", 1.0f);
    set("Right Input Gain", 0.0f); // "-inf": only the left input enters
    const auto out = render(impulse(5 * d));
    // Full crossing: each repeat changes sides, a ping-pong starting on the left.
    for (int n = 1; n <= 4; ++n)
    {
        const double left = SignalMeasure::rms(out, 0, start + n * d - 20, d);
        const double right = SignalMeasure::rms(out, 1, start + n * d - 20, d);
        SCOPED_TRACE(n);
        // Odd repeats must be at least 40 dB (100 times) louder on the left, even repeats on the
        // right.
        if (n % 2 == 1)
            EXPECT_GT(left, 100.0 * right);
        else
            EXPECT_GT(right, 100.0 * left);
        if (n > 1)
        {
            // Repeat n lies n-1 feedback passes below the first echo. At 60% each pass is -4.44
            // dB, so repeat 3 is 8.87 dB down.
            EXPECT_NEAR(renderDb(std::max(left, right)),
                        renderDb(0.6) * (n - 1) + renderDb(SignalMeasure::rms(out, 0, start + d - 20, d)),
                        0.3);
        }
    }
}

//==============================================================================
/** The magnitude response of the ladder filters: n one-pole bilinear stages, low- or high-pass. */
double ladderResponse(bool highPass, double cutoff, double frequency)
{
    // The prewarped g puts the -3 dB point of one bilinear stage exactly at the cutoff.
    const double g = std::tan(juce::MathConstants<double>::pi * cutoff / renderRate), h = 2.0 * g;
    const double a = h / (h + 2.0), b = (h - 2.0) / (h + 2.0);
    const auto z1 = std::polar(1.0, -juce::MathConstants<double>::twoPi * frequency / renderRate);
    // The one-pole low-pass is a(1+z⁻¹)/(1+bz⁻¹), and the high-pass is its complement, 1 - stage.
    const auto stage = a * (1.0 + z1) / (1.0 + b * z1);
    // The fourth power models four stages: at the cutoff each stage gives 1/√2, so the ladder
    // gives 0.25, -12 dB.
    return std::pow(std::abs(highPass ? 1.0 - stage : stage), 4.0);
}

TEST_F(SorvelRender, theFilterShapesTheEchoesOnceOutsideTheLoopAndOnEveryRepeatInside)
{
    const double delay = 0.3;
    const int d = (int)(delay * renderRate);
    const struct
    {
        bool highPass;
        double cutoff;
        bool inLoop;
        int echo;
    } cases[] = {{false, 1000, false, 1}, {false, 1000, false, 2}, {false, 1000, true, 1},
                 {false, 1000, true, 2},  {true, 2000, false, 2},  {true, 2000, true, 2}};

    // Every render reloads the bundle, so the filter state and settings start fresh.
    const auto renderWith = [&](bool filtered, bool highPass, double cutoff, bool inLoop)
    {
        EXPECT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), renderRate, 512), "");
        freeBothTimes(host);
        setTime("Time Left", delay);
        set("Feedback Left", percent(50));
        set("Filter Active", filtered ? 1.0f : 0.0f);
        set("Filter Type", highPass ? 2.0f / 3.0f : 0.0f);
        set(highPass ? "HP Filter Freq" : "LP Filter Freq",
            normalised(cutoff, 20, 20000, highPass ? 1000 : 2000));
        set("Filter In Feedback", inLoop ? 1.0f : 0.0f);
        return render(impulse(3 * d));
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.highPass ? "HP " : "LP ") + juce::String(c.cutoff) +
                     (c.inLoop ? " in" : " out") + " echo " + juce::String(c.echo));
        // The unfiltered render with identical settings is the reference, so the ratio isolates
        // the filter.
        const auto reference = renderWith(false, c.highPass, c.cutoff, c.inLoop);
        const auto filtered = renderWith(true, c.highPass, c.cutoff, c.inLoop);
        const int from = start + c.echo * d - 20;
        for (const double f : {250.0, 1000.0, 3000.0})
        {
            const double measured = SignalMeasure::magnitudeAt(filtered, 0, f, renderRate, from, d) /
                                    SignalMeasure::magnitudeAt(reference, 0, f, renderRate, from, d);
            // Inside the loop, echo n has passed the filter n times; outside, only once. A 1 kHz
            // low-pass in the loop gives echo 2 at 1 kHz 2 × -12 = -24 dB.
            const double passes = c.inLoop ? c.echo : 1;
            EXPECT_NEAR(renderDb(measured), passes * renderDb(ladderResponse(c.highPass, c.cutoff, f)), 0.5)
                << f << " Hz";
        }
    }
}

TEST_F(SorvelRender, theFrequencyShifterMovesTheEcho)
{
    setTime("Time Left", 0.5);
    const int d = (int)(0.5 * renderRate);
    for (const double shift : {100.0, -100.0, 37.5})
    {
        SCOPED_TRACE(shift);
        set("Freq Shift Left", normalised(shift, -100, 100));
        const auto out =
            render(followedBySilence(withLeadIn(TestSignal::sine(2, d, renderRate, 1000.0, 0.25f)), d));
        // The window skips 1000 samples at each edge of the echo, leaving out its onset and end.
        const int from = start + d + 1000, length = d - 2000;
        const double shifted = SignalMeasure::magnitudeAt(out, 0, 1000.0 + shift, renderRate, from, length);
        const double original = SignalMeasure::magnitudeAt(out, 0, 1000.0, renderRate, from, length);
        const double mirror = SignalMeasure::magnitudeAt(out, 0, 1000.0 - shift, renderRate, from, length);
        // Single-sideband shifting leaves the shifted tone 25 dB above both the original and the
        // mirror image.
        EXPECT_GT(renderDb(shifted / original), 25.0);
        EXPECT_GT(renderDb(shifted / mirror), 25.0);
    }
}

TEST_F(SorvelRender, duckingLowersTheEchoesWhileTheInputIsLoudAndLetsThemBackAfter)
{
    const double delay = 0.4;
    setTime("Time Left", delay);
    const auto padded =
        followedBySilence(withLeadIn(TestSignal::sine(2, (int)(1.5 * renderRate), renderRate, 1000.0, 0.5f)),
                          (int)(0.5 * renderRate));

    const auto plain = render(padded);
    set("Ducking Active", 1.0f);
    set("Ducking Threshold", normalised(-20, -60, 0));
    set("Ducking Ratio", 1.0f); // 100:1
    set("Ducking Attack", 0.0f);
    set("Ducking Release", normalised(50, 0, 500, 100));
    const auto ducked = render(padded);

    // Both input channels feed the level: 0.5 peak makes -6.02 dB, 13.98 dB over the threshold.
    const double expected = 13.98 * (1.0 / 100.0 - 1.0);
    // The echo begins at 0.4 s and the input stays loud until 1.5 s, so 0.6 to 1.4 s is fully
    // ducked.
    const int loud = start + (int)(0.6 * renderRate), loudLength = (int)(0.8 * renderRate);
    EXPECT_NEAR(renderDb(SignalMeasure::rms(ducked, 0, loud, loudLength) /
                         SignalMeasure::rms(plain, 0, loud, loudLength)),
                expected, 0.5);
    // The input stops at 1.5 s. A 50 ms release has passed by 1.75 s, while the echo runs until
    // 1.9 s.
    const int after = start + (int)(1.75 * renderRate), afterLength = (int)(0.14 * renderRate);
    EXPECT_NEAR(renderDb(SignalMeasure::rms(ducked, 0, after, afterLength) /
                         SignalMeasure::rms(plain, 0, after, afterLength)),
                0.0, 0.3);
}

//==============================================================================
TEST_F(SorvelRender, dryWetOutputGainPhaseAndBypass)
{
    setTime("Time Left", 0.1);
    setTime("Time Right", 0.1);
    const int d = (int)(0.1 * renderRate);
    const auto input = impulse(2 * d);
    const auto reference = render(input);
    // The fixture's default mix is fully wet, so this sample holds only the first echo.
    const float echo = reference.getSample(0, start + d);
    ASSERT_GT(std::abs(echo), 0.05f);
    EXPECT_EQ(reference.getSample(0, start), 0.0f) << "fully wet: no dry signal";

    set("Dry/Wet", percent(50));
    auto out = render(input);
    // The mix is equal-power: at 50% both paths get √0.5, so the 0.5 impulse becomes 0.354.
    EXPECT_NEAR(out.getSample(0, start), 0.5f * std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(out.getSample(0, start + d), echo * std::sqrt(0.5f), 1e-6f);

    set("Output Gain", normalised(6, -12, 12));
    out = render(input);
    // 6 dB maps to 0.75, and 1.9952623 is 10^(6/20).
    EXPECT_NEAR(out.getSample(0, start), 0.5f * std::sqrt(0.5f) * 1.9952623f, 1e-5f);

    set("Output Gain", 0.5f);
    set("Dry/Wet", 1.0f);
    set("Phase Left", 1.0f);
    out = render(input);
    EXPECT_NEAR(out.getSample(0, start + d), -echo, 1e-6f);
    EXPECT_NEAR(out.getSample(1, start + d), echo, 1e-6f);

    set("Bypass", 1.0f);
    const auto noise = TestSignal::noise(2, 20000);
    // Under bypass there is no lead-in and no latency: the output equals the input sample for
    // sample.
    out = render(noise);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            ASSERT_EQ(out.getSample(ch, i), noise.getSample(ch, i));
}

TEST_F(SorvelRender, parameterChangesRampWithoutSteps)
{
    const struct
    {
        const char* name;
        float from, to;
        // The extremes of Output Gain are ±12 dB (3.98 and 0.251). Dry/Wet 0.25 leaves a dry gain
        // of √0.75.
        double gainFrom, gainTo; // of a constant input through the dry path
        int blockSize;
    } cases[] = {
        {"Output Gain", 0.5f, 1.0f, 1.0, 3.9810717, 512},
        {"Output Gain", 1.0f, 0.0f, 3.9810717, 0.25118864, 512},
        {"Output Gain", 0.5f, 1.0f, 1.0, 3.9810717, 64},
        {"Dry/Wet", 0.0f, 1.0f, 1.0, 0.0, 512},
        {"Dry/Wet", 1.0f, 0.25f, 0.0, 0.8660254, 128},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " block " + juce::String(c.blockSize));
        // Each case reloads with its own block size, since ramps must not depend on it.
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), renderRate, c.blockSize), "");
        // Short delays, so that the echo of the input's start is over long before the change.
        freeBothTimes(host);
        setTime("Time Left", 0.05);
        setTime("Time Right", 0.05);
        set("Feedback Left", 0);
        set("Feedback Right", 0);
        set("Dry/Wet", 0.0f);
        set(c.name, c.from);
        juce::AudioBuffer<float> input(2, (int)(1.5 * renderRate));
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(input.getWritePointer(ch), 0.1f, input.getNumSamples());
        RenderOptions options;
        options.blockSize = c.blockSize;
        // The test expects the old level at 0.9 s and the new one at the end, so the automated
        // change must fall between them.
        options.automation = {{1.0, host.findParameter(c.name), c.to}};
        const auto out = host.render(input, options);

        // From the settled level before to the one after, no step beyond one ramp step of 1/256.
        const double largest = std::abs(c.gainTo - c.gainFrom) * 0.1 / 256.0;
        float biggest = 0.0f;
        // Scanning starts at 0.5 s, long after the 0.05 s echo of the input's start.
        for (int i = (int)(0.5 * renderRate); i < out.getNumSamples(); ++i)
            biggest = std::max(biggest, std::abs(out.getSample(0, i) - out.getSample(0, i - 1)));
        // The 2% and 1e-5 margins absorb rounding in the ramp.
        EXPECT_LE(biggest, largest * 1.02 + 1e-5);
        EXPECT_NEAR(out.getSample(0, (int)(0.9 * renderRate)), 0.1 * c.gainFrom, 2e-3);
        EXPECT_NEAR(out.getSample(0, out.getNumSamples() - 1), 0.1 * c.gainTo, 2e-3);
    }
}
} // namespace

#endif
