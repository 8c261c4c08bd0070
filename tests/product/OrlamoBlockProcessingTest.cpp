/*
 * Tests the Orlamo processor's block processing through PreparedProcessor. It covers line and
 * buffer sizing at prepare, tempo-synced delay and filter-LFO times, feedback glides, LFO phase
 * while idle, bypass, dry/wet mixing, mono input, transport jumps, host resets, non-finite and
 * huge input, and allocation on the audio thread. Each test sets parameters with set or setAsHost,
 * moves the play head and pushes buffers through process. It then checks the output samples, the
 * engine's state or the published targets. Seeded noise lets separate processors get identical
 * input, so two outputs can be compared sample for sample.
 */
#include "framework/dsp/NoteValues.h"
#include "tests/product/OrlamoTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
using namespace orlamo::test;

juce::AudioBuffer<float> noise(int length, float amplitude = 0.5f, int seed = 1)
{
    // A fixed seed makes equal arguments give identical buffers; samples lie in [-amplitude,
    // amplitude).
    juce::Random random(seed);
    juce::AudioBuffer<float> audio(2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample(ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return audio;
}

juce::AudioBuffer<float> silence(int length)
{
    juce::AudioBuffer<float> audio(2, length);
    audio.clear();
    return audio;
}

bool allFinite(const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(ch, i)))
                return false;
    return true;
}

/** Free delay times, filter off: the echo of an impulse is the shifter's allpass response. */
void plainDelay(PreparedProcessor& p, double leftSeconds, double rightSeconds)
{
    // Sync off, so the time parameters are used as seconds.
    p.set(P::syncLeft, 0);
    p.set(P::syncRight, 0);
    p.set(P::timeLeft, leftSeconds);
    p.set(P::timeRight, rightSeconds);
    p.set(P::filterActive, 0);
}

TEST(OrlamoBlockProcessing, prepareSizesTheLinesAndBlocksBeyondTheCapacityRunInPieces)
{
    // Prepared for 512-sample blocks with a rate of 0.0. The test expects the engine to run at
    // 44100 with a capacity of 1024.
    PreparedProcessor p(512, 0.0);
    const auto& engine = p->getEngine();
    EXPECT_EQ(engine.getSampleRate(), 44100.0f);
    EXPECT_EQ(engine.getCapacity(), 1024);
    EXPECT_EQ(engine.getMainLine().getSize(), 16 * 44101);
    EXPECT_EQ(engine.getModulationLine().getSize(), 2206);
    EXPECT_EQ(engine.getWetBuffer().getNumSamples(), 1024);

    plainDelay(p, 0.5, 0.5);
    p.warmUp();
    auto audio = silence(30000);
    audio.setSample(0, 100, 1.0f);
    // Hands the processor 1500-sample blocks, more than the capacity, which must stay at 1024.
    p.process(audio, 1500);
    EXPECT_EQ(engine.getCapacity(), 1024) << "no buffer grows on the audio thread";
    // 0.5 s at 44100 is 22050 samples, so the echo of the impulse at 100 lands at 22150.
    EXPECT_NEAR(audio.getSample(0, 100 + 22050), -0.17f, 0.02f);

    // The same rate and a smaller block: nothing is reset, the echo on its way still arrives.
    auto first = silence(11025);
    first.setSample(0, 0, 1.0f);
    p.process(first, 256);
    // Preparing again at the same rate with a smaller block must keep the delay line's contents.
    p->prepareToPlay(44100.0, 256);
    auto second = silence(22050);
    p.process(second, 256);
    // The impulse was at sample 0 of an 11025-sample buffer; its echo is due 22050 samples later,
    // so 11025 into the second buffer.
    EXPECT_NEAR(second.getSample(0, 11025), -0.17f, 0.02f);
}

TEST(OrlamoBlockProcessing, syncedTimesFollowTempoAndMeter)
{
    const struct
    {
        double bpm;
        int numerator, denominator;
        bool playing;
        float seconds;
    } cases[] = {{120, 4, 4, true, 0.5f},
                 {120, 6, 8, true, 1.0f},
                 {60, 4, 4, false, 1.0f},
                 {90, 3, 4, true, 2.0f / 3.0f}};
    PreparedProcessor p(512, 44100.0);
    // Note index 7 in every case. At 4/4 it lasts one beat: 0.5 s at 120 bpm and 1.0 s at 60 bpm.
    // At 90 bpm in 3/4 it is 2/3 s. With denominator 8 the 120 bpm time doubles to 1.0 s. The 60
    // bpm case is stopped, so the tempo is followed without playback too.
    p.set(P::timeSyncedLeft, 7);
    p.set(P::timeSyncedRight, 7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.bpm) + " " + juce::String(c.numerator) + "/" +
                     juce::String(c.denominator));
        p.playHead.bpm = c.bpm;
        p.playHead.numerator = c.numerator;
        p.playHead.denominator = c.denominator;
        p.playHead.playing = c.playing;
        auto block = silence(512);
        p.process(block);
        EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeLeft.load(), c.seconds);
        EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeRight.load(), c.seconds);
    }
    EXPECT_EQ(p->getEngine().getFraction(0), 0.0f); // 0.5 s at 44.1 kHz: 22050 samples exactly

    // Linked, each side plays its own values: a move of the plug-in's keeps them equal, while an
    // undo or a host's value moves one side alone, free or synced, and that side plays it.
    p.set(P::timesLink, 1);
    p.set(P::timeSyncedLeft, 10);
    auto block = silence(512);
    p.process(block);
    EXPECT_EQ(p->getTargets().effectiveTimeRight.load(), p->getTargets().effectiveTimeLeft.load());
    const auto noteSeconds = [&p](int index)
    {
        return quorin::NoteValues::getLengthSeconds(quorin::NoteValues::getNoteDivision(index),
                                                    p.playHead.bpm, p.playHead.denominator);
    };
    // An undo moves the right side alone, even while the sides are linked.
    p.param(P::timeSyncedRight).setValue(3, quorin::ChangeSource::undoRedo);
    p.process(block);
    EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeRight.load(), noteSeconds(3));
    EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeLeft.load(), noteSeconds(10));
    // The host's values switch the right side to free time and move the left side's note alone.
    p.setAsHost(P::syncRight, 0);
    p.setAsHost(P::timeRight, 0.6);
    p.setAsHost(P::timeSyncedLeft, 5);
    p.process(block);
    EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeRight.load(), 0.6f);
    EXPECT_FLOAT_EQ(p->getTargets().effectiveTimeLeft.load(), noteSeconds(5));
}

TEST(OrlamoBlockProcessing, aFeedbackChangeGlidesAcrossOneBlockAndEndsOnItsTarget)
{
    const struct
    {
        double from, to;
    } cases[] = {{50, 100}, {50, 54}, {54, 54.1}, {80, 0}};
    PreparedProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.from) + " -> " + juce::String(c.to));
        // Runs one block at the starting value so that the glide starts from it.
        p.set(P::feedbackLeft, c.from);
        auto block = silence(512);
        p.process(block);
        p.set(P::feedbackLeft, c.to);
        p.process(block);
        // Percent over 100, compared exactly: after one 512-sample block, 54.1 must give 0.541f
        // and 0 must give 0.0f, with no leftover glide.
        EXPECT_EQ(p->getEngine().getFeedbackGain(0), (float)(c.to / 100.0));
    }
}

TEST(OrlamoBlockProcessing, theSyncedFilterLfoFollowsTempoMeterAndTheBeat)
{
    PreparedProcessor p;
    p.set(P::filterSync, 1);
    p.set(P::filterSyncedTime, 10); // "1/4"
    p.set(P::filterLfoDepth, 500);
    p.playHead.playing = true;
    const struct
    {
        double bpm;
        int denominator;
        float hz;
    } cases[] = {{120, 4, 2.0f}, {60, 4, 1.0f}, {120, 8, 1.0f}, {150, 4, 2.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.bpm) + " /" + juce::String(c.denominator));
        p.playHead.bpm = c.bpm;
        p.playHead.denominator = c.denominator;
        p.playHead.ppq = 8.0; // on a beat
        auto block = silence(64);
        p.process(block, 64);
        EXPECT_NEAR(p->getEngine().getFilterLfo().getFrequency(), c.hz, 1e-4f);
        // Locked to phase 0 at the block's start, then 64 ticks on.
        EXPECT_NEAR(p->getEngine().getFilterLfo().getPosition(), 64.0 * c.hz * 1024.0 / 48000.0, 1e-3);
    }
}

// An LFO that has come to rest at rate 0 is not ticked. Whatever wakes it later, it must go on
// exactly as an LFO ticked throughout: a copy taken at rest follows the same rate changes and ticks,
// and the two then tick alike.
TEST(OrlamoBlockProcessing, anLfoLeftAtRestGoesOnAsIfTickedThroughout)
{
    for (const bool filter : {false, true})
    {
        SCOPED_TRACE(filter ? "filter LFO" : "modulation LFO");
        PreparedProcessor p;
        // Returns a copy of the engine's LFO, so reference and woken are snapshots the test can
        // tick on its own.
        const auto lfo = [&]
        { return filter ? p->getEngine().getFilterLfo() : p->getEngine().getModulationLfo(0); };
        const auto rate = filter ? P::filterLfoRate : P::leftModRate;
        const auto depth = filter ? P::filterLfoDepth : P::leftModAmp;
        // The engine's amplitude: the depth in Hz, or the modulation in samples.
        const auto amplitude = [filter](float value) { return filter ? value : value * 0.001f * 48000.0f; };
        auto audio = noise(512 * 20);
        p.set(depth, 3.0);
        // Twenty blocks at 4 Hz start the LFO moving before its rate is taken to 0.
        p.set(rate, 4.0);
        p.process(audio);
        p.set(rate, 0.0);
        audio = noise(512 * 40);
        p.process(audio); // glides to rest and stays there
        auto reference = lfo();

        if (filter)
        {
            // Bypassed, the filter runs no LFO: the rate leaves 0 and returns without a tick.
            p.set(P::filterActive, 0);
            p.process(audio);
            for (const float hz : {5.0f, 0.0f})
            {
                p.set(rate, hz);
                // The reference takes the same rate changes without ticks, as the bypassed
                // filter's LFO should.
                reference.setRate(hz);
                auto block = noise(512);
                p.process(block);
            }
            p.set(P::filterActive, 1);
        }
        else
        {
            // A new amplitude at rate 0: a glide to it, then rest again.
            p.set(depth, 5.0);
        }
        p.process(audio);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            reference.tick(amplitude(filter ? 3.0f : 5.0f));

        auto woken = lfo();
        for (auto* l : {&woken, &reference})
            l->setRate(3.0f);
        for (int i = 0; i < 48000; ++i)
            ASSERT_EQ(woken.tick(amplitude(3.0f)), reference.tick(amplitude(3.0f))) << "tick " << i;
    }
}

// At depth 0 the filter LFO's values are skipped, not its phase: in the loop or outside it, the
// position moves exactly as ticks one by one move it, across binades and wraps.
TEST(OrlamoBlockProcessing, aSilentFilterLfoKeepsItsPhaseExactly)
{
    for (const bool inLoop : {false, true})
        for (const double hz : {0.37, 3.0, 10.0})
        {
            SCOPED_TRACE(std::string(inLoop ? "in the loop, " : "outside, ") + std::to_string(hz) + " Hz");
            PreparedProcessor p;
            p.set(P::filterInFeedback, inLoop ? 1 : 0);
            p.set(P::filterLfoDepth, 0);
            p.set(P::filterLfoRate, hz);
            auto audio = noise(512);
            p.process(audio);
            auto reference = p->getEngine().getFilterLfo();
            audio = noise(48000);
            // 333-sample blocks: 48000 = 144 × 333 + 48, so block boundaries fall at varied phases
            // and the last block is short.
            p.process(audio, 333);
            for (int i = 0; i < audio.getNumSamples(); ++i)
                reference.tick(0.0f);
            EXPECT_EQ(p->getEngine().getFilterLfo().getPosition(), reference.getPosition());
            // At depth 0 the output stays exactly 0 while the phase still advances.
            EXPECT_EQ(p->getEngine().getFilterLfo().getLastOutput(), 0.0f);
        }
}

TEST(OrlamoBlockProcessing, bypassPassesTheInputBitForBit)
{
    PreparedProcessor p;
    p.set(P::bypass, 1);
    const auto input = noise(5000);
    auto audio = input;
    // Odd-sized blocks, so any block-edge effect would show in the bit-for-bit comparison.
    p.process(audio, 333);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(audio.getSample(ch, i), input.getSample(ch, i));
}

// Once no gain glides, the output is the dry input and the wet signal at their gains, scaled by the
// output gain: the wet signal is what the same settings give fully wet.
TEST(OrlamoBlockProcessing, steadyGainsMixTheDryAndWetSignalsAtTheirGains)
{
    const struct
    {
        double dryWet, outputDb;
    } cases[] = {{50.0, -6.0}, {25.0, 3.0}, {0.0, 0.0}, {100.0, -3.0}};
    // Each render uses a fresh processor and the same seeded input, and it reads the gains the
    // processor published after the glides settled.
    const auto render = [](double dryWet, double outputDb, float& dryGain, float& wetGain, float& outputGain)
    {
        PreparedProcessor p;
        plainDelay(p, 0.01, 0.013);
        p.set(P::feedbackLeft, 60);
        p.set(P::dryWet, dryWet);
        p.set(P::outputGain, outputDb);
        p.warmUp();
        auto audio = noise(4800, 0.3f);
        p.process(audio, 64);
        dryGain = p->getTargets().dryGain.load();
        wetGain = p->getTargets().wetGain.load();
        outputGain = p->getTargets().outputLinearGain.load();
        return audio;
    };
    float d = 0.0f, w = 0.0f, o = 0.0f;
    // Fully wet at 0 dB; the asserted gains of 0 and 1 show this output holds only the wet signal.
    const auto wet = render(100.0, 0.0, d, w, o);
    ASSERT_EQ(d, 0.0f);
    ASSERT_EQ(w, 1.0f);
    // Same length, amplitude and seed as the render's input, so this is the dry signal.
    const auto dry = noise(4800, 0.3f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.dryWet) + " % wet, " + std::to_string(c.outputDb) + " dB");
        const auto out = render(c.dryWet, c.outputDb, d, w, o);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_NEAR(out.getSample(ch, i), (dry.getSample(ch, i) * d + wet.getSample(ch, i) * w) * o,
                            1.0e-6f)
                    << ch << ", " << i;
    }
}

TEST(OrlamoBlockProcessing, aMonoInputFeedsBothSidesAndALayoutChangeNeedsNoPrepare)
{
    PreparedProcessor p;
    plainDelay(p, 0.1, 0.1);
    p.set(P::dryWet, 50);
    auto layout = p->getBusesLayout();
    // Only the input becomes mono; the output stays stereo.
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE(p->setBusesLayout(layout));
    p.warmUp();

    auto audio = silence(9600);
    audio.setSample(0, 0, 1.0f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample(1, i, 0.25f); // whatever an output-only channel holds
    p.process(audio);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ(audio.getSample(1, i), audio.getSample(0, i)) << i;
    // 0.1 s at 48 kHz is 4800 samples after the impulse at 0.
    EXPECT_GT(std::abs(audio.getSample(0, 4800)), 0.05f) << "the echo of channel 0";
}

//==============================================================================
TEST(OrlamoBlockProcessing, aTransportJumpSilencesWhatWasPlayedBeforeIt)
{
    const struct
    {
        double seconds;
        double reverse;
        double jumpSeconds;
    } cases[] = {{0.3, 0, 20}, {1.5, 0, -20}, {0.4, 100, 20}, {1.2, 50, 5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.seconds) + " s, reverse " + juce::String(c.reverse) + ", jump " +
                     juce::String(c.jumpSeconds));
        PreparedProcessor p;
        plainDelay(p, c.seconds, c.seconds * 0.75);
        p.set(P::feedbackLeft, 90);
        p.set(P::feedbackRight, 90);
        p.set(P::reverse, c.reverse);
        p.playHead.playing = true;
        // Playback starts at 30 s, so a jump of -20 s still leaves a positive position.
        p.playHead.samples = 48000 * 30;
        auto before = noise(48000 * 2);
        p.process(before);

        p.playHead.samples += (juce::int64)(c.jumpSeconds * 48000);
        auto after = silence(48000 * 4);
        const int impulseAt = 48000 * 2;
        after.setSample(0, impulseAt, 1.0f);
        p.process(after);
        // With 90 % feedback the noise's tails would still sound after 2 s; the first 2 s after
        // the jump must be exactly silent on both channels.
        EXPECT_EQ(energy(after, 0, 0, impulseAt), 0.0);
        EXPECT_EQ(energy(after, 1, 0, impulseAt), 0.0);
        // Measured over the 2 s from the impulse, so the delay line works again after the cut.
        EXPECT_GT(energy(after, 0, impulseAt, 48000 * 2), 0.01)
            << "what comes after the jump is delayed again";
    }
}

TEST(OrlamoBlockProcessing, aHostResetStopsTheTailsAndPlaysNewSettingsWithoutAGlide)
{
    const auto setUp = [](PreparedProcessor& p)
    {
        plainDelay(p, 0.3, 0.2);
        p.set(P::feedbackLeft, 90);
        p.set(P::feedbackRight, 90);
    };
    PreparedProcessor p, settled;
    setUp(p);
    setUp(settled);
    auto before = noise(48000);
    p.process(before);

    // Set while stopped, before the host's reset: heard at once, not faded in.
    for (auto* processor : {&p, &settled})
    {
        processor->set(P::dryWet, 100);
        processor->set(P::outputGain, -6);
    }
    // Only p has heard noise, and it gets the host reset; settled has been through warmUp alone.
    p->reset();
    settled.warmUp();
    const auto after = p.impulseResponse(48000);
    const auto expected = settled.impulseResponse(48000);
    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE(ch);
        // 0.3 s and 0.2 s at 48 kHz: 14400 and 9600 samples.
        const int echo = ch == 0 ? 14400 : 9600;
        // Up to the sample before the echo: fully wet removes the dry impulse, and the reset
        // removed the noise's tail.
        EXPECT_EQ(energy(after, ch, 0, echo - 1), 0.0) << "no dry signal and no tail";
        // The echo's energy matches settled's to within 1e-4 of it, so the new wet and output
        // gains are heard at full and do not fade in.
        EXPECT_NEAR(energy(after, ch, echo - 1, echo), energy(expected, ch, echo - 1, echo),
                    1.0e-4 * energy(expected, ch, echo - 1, echo));
    }
}

TEST(OrlamoBlockProcessing, aBackwardMoveWhileLoopingIsNoJump)
{
    PreparedProcessor p;
    plainDelay(p, 0.5, 0.5);
    p.playHead.playing = true;
    p.playHead.looping = true;
    p.playHead.samples = 48000 * 10;
    p.warmUp();
    auto audio = silence(12000);
    audio.setSample(0, 0, 1.0f);
    p.process(audio);
    // While looping, a move back by 8 s is a loop restart, so it must not clear the lines.
    p.playHead.samples -= 48000 * 8;
    auto next = silence(24000);
    p.process(next);
    // The impulse's echo is due 0.5 s, 24000 samples, after it, 12000 into next; its energy shows
    // the line was kept.
    EXPECT_GT(energy(next, 0, 0, next.getNumSamples()), 0.05);
}

/** Every feature on, so that a bad sample meets every block of the signal path. */
void allFeatures(PreparedProcessor& p)
{
    plainDelay(p, 0.25, 0.3);
    p.set(P::dryWet, 50);
    p.set(P::duckingActive, 1);
    p.set(P::duckingThreshold, -30);
    p.set(P::filterActive, 1);
    p.set(P::filterInFeedback, 1);
    p.set(P::filterLfoDepth, 300);
    p.set(P::filterLfoRate, 1);
    p.set(P::freqShiftLeft, 30);
    p.set(P::leftModRate, 1);
    p.set(P::leftModAmp, 2);
    p.set(P::drive, 50);
    p.set(P::reverse, 50);
    p.warmUp();
}

juce::AudioBuffer<float> withBadSamples(float value)
{
    auto audio = noise(4800, 0.1f);
    // Puts the value at samples 100, 600, …, 4600: ten bad samples.
    for (int i = 100; i < 4800; i += 500)
        audio.setSample(i % 2, i, value);
    return audio;
}

TEST(OrlamoBlockProcessing, nonFiniteInputEntersAsSilence)
{
    for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(value);
        PreparedProcessor bad, clean;
        allFeatures(bad);
        allFeatures(clean);
        auto audio = withBadSamples(value);
        auto reference = withBadSamples(0.0f);
        auto tail = silence(48000), referenceTail = silence(48000);
        // The clean processor gets the same noise with zeros where bad has the bad value.
        bad.process(audio);
        bad.process(tail);
        clean.process(reference);
        clean.process(referenceTail);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < tail.getNumSamples(); ++i)
                ASSERT_EQ(tail.getSample(ch, i), referenceTail.getSample(ch, i)) << i;
        // The matching tail must also hold echo energy, so silence on both sides cannot pass.
        EXPECT_GT(energy(tail, 0, 0, 48000), 1.0e-3);
    }
}

// The limiters keep such a peak out of the loop and the output, then release slowly, as they do
// after any loud peak.
TEST(OrlamoBlockProcessing, hugeInputLeavesTheOutputFiniteAndTheLoopRecovering)
{
    for (const float value : {1.0e30f, -std::numeric_limits<float>::max()})
    {
        SCOPED_TRACE(value);
        PreparedProcessor p, clean;
        for (auto* processor : {&p, &clean})
        {
            allFeatures(*processor);
            // The filter is taken out of the feedback loop on both processors, so the limiters
            // alone face the peak there.
            processor->set(P::filterInFeedback, 0);
        }
        auto audio = withBadSamples(value);
        auto reference = withBadSamples(0.0f);
        p.process(audio);
        clean.process(reference);
        ASSERT_TRUE(allFinite(audio));

        // 22 s of silence with 0.5 impulses at 1 s and 20 s, handed to both processors.
        auto later = silence(48000 * 22);
        for (const int second : {1, 20})
            later.setSample(0, 48000 * second, 0.5f);
        auto referenceLater = later;
        p.process(later);
        clean.process(referenceLater);
        ASSERT_TRUE(allFinite(later));
        // Echo energy against the same echo without the peak, one second and twenty seconds on.
        const auto share = [&](int second)
        {
            // The window is 4800 samples starting 11000 after each impulse; the left echo at 0.25
            // s, 12000 samples, falls inside it.
            const int start = 48000 * second + 11000;
            return energy(later, 0, start, 4800) / energy(referenceLater, 0, start, 4800);
        };
        // Twenty seconds on, the echo must keep more than 5 % of the clean echo's energy and no
        // less than it had after one second, so the loop is recovering.
        EXPECT_GT(share(20), 0.05);
        EXPECT_GE(share(20), share(1));
    }
}

TEST(OrlamoBlockProcessing, nothingAllocatesWhileProcessingWhateverTheParametersTempoAndBlockSizes)
{
    PreparedProcessor p;
    std::size_t allocations = 0;
    std::thread audioThread(
        [&]
        {
            juce::Random random(7);
            juce::AudioBuffer<float> audio(2, 5000);
            juce::MidiBuffer midi;
            // Created after the buffers, so only allocations made during processing are counted.
            const quorin::test::AllocationCounter counter;
            p.playHead.playing = true;
            // From empty blocks up to the full 5000-sample buffer, including sizes beyond the
            // capacity.
            const int sizes[] = {0, 1, 64, 512, 1024, 1500, 4096, 333, 5000};
            for (int round = 0; round < 40; ++round)
            {
                for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
                    if (random.nextInt(3) == 0)
                        p->setParameter(i, random.nextFloat());
                // The tap parameter gets MIDI values of 127 or 0.
                p.param(P::tapLeft)
                    .setValueFromMidi(random.nextBool() ? 127 : 0, quorin::ChangeSource::midiCC);
                // Tempos from 40 to 239 bpm and denominators 1, 2, 4 or 8.
                p.playHead.bpm = 40.0 + random.nextInt(200);
                p.playHead.denominator = 1 << random.nextInt(4);
                // Rounds 0, 7, …, 35: six 60 s jumps.
                if (round % 7 == 0)
                    p.playHead.samples += 48000 * 60; // a jump
                const int count = sizes[round % std::size(sizes)];
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < count; ++i)
                        audio.setSample(ch, i, random.nextFloat() - 0.5f);
                // Wraps the existing channel memory, so building the block allocates nothing of
                // its own.
                juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, count);
                p->processBlock(block, midi);
                p.playHead.advance(count, 48000.0);
            }
            // Read while the counter still exists on this thread; the main thread checks it after
            // join.
            allocations = counter.count();
        });
    audioThread.join();
    EXPECT_EQ(allocations, 0u);
}
} // namespace
