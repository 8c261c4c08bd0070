/*
 * Drives the processor's parameter handlers through a prepared test processor and checks their
 * effects. Each value that is set must reach the atomic delay targets in converted form. Link
 * switches must copy left to right and then keep the two sides moving together. Sync switches must
 * convert between seconds and note indices using the playhead's tempo and metre, and two taps must
 * turn their interval into a time. Changes from the host or from MIDI must touch only the
 * parameter they name and never enter the undo history. Edits passed an UndoManager, as an
 * editor's are, must undo together with their linked partner.
 */
#include "tests/product/OrlamoTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace orlamo::test;
using quorin::ChangeSource;

// One PreparedProcessor per test. value reads a parameter's plain value; edit sets one as a widget
// change recorded in the processor's undo manager, the way an editor would.
class OrlamoHandlers : public testing::Test
{
protected:
    double value(P index) { return p.param(index).getValue(); }
    void edit(P index, double v) { p.param(index).setValue(v, ChangeSource::widget, &p->getUndoManager()); }
    const OrlamoDelayTargets& targets() { return p->getTargets(); }

    /** Free left time at that length, times linked, and an empty undo history. */
    juce::UndoManager& linkTimesAt(double seconds)
    {
        // Sync is turned off first, so the time set next is the free time that linking copies.
        p.set(P::syncLeft, 0);
        p.set(P::timeLeft, seconds);
        p.set(P::timesLink, 1);
        auto& undo = p->getUndoManager();
        // The history is cleared last, so the set-up steps cannot be reached by the test's own
        // undo calls.
        undo.clearUndoHistory();
        return undo;
    }

    /** Runs one block of silence, so that the block reads the transport. */
    void runBlock()
    {
        juce::AudioBuffer<float> silence(2, 64);
        // The buffer is cleared because a juce::AudioBuffer does not zero the samples it
        // allocates.
        silence.clear();
        p.process(silence, 64);
    }

    PreparedProcessor p;
};

TEST_F(OrlamoHandlers, gainsAndMixesConvertToLinearTargets)
{
    // Expected values: 6 dB gives 10^(6/20) = 1.99526, and -12 dB gives 0.25119. An input gain at
    // or below -90 dB is silence, while -89.9 dB gives 3.199e-5. Dry/wet 25 % gives wet sqrt(0.25)
    // = 0.5 and dry sqrt(0.75) = 0.866. Reverse 30 % splits into 0.3 and 0.7. Drive and crossing
    // are divided by 100, phase 1 becomes a sign of -1, and the frequency shift and threshold pass
    // through unchanged.
    const struct
    {
        P index;
        double value;
        const std::atomic<float>* target;
        float expected;
    } cases[] = {
        {P::outputGain, 6.0, &targets().outputLinearGain, 1.9952623f},
        {P::outputGain, -12.0, &targets().outputLinearGain, 0.25118864f},
        {P::leftInputGain, -90.0, &targets().leftLinearGain, 0.0f},
        {P::leftInputGain, -91.0, &targets().leftLinearGain, 0.0f},
        {P::leftInputGain, -89.9, &targets().leftLinearGain, 3.1988951e-5f},
        {P::rightInputGain, -6.0, &targets().rightLinearGain, 0.50118723f},
        {P::dryWet, 25.0, &targets().wetGain, 0.5f},
        {P::dryWet, 25.0, &targets().dryGain, 0.8660254f},
        {P::reverse, 30.0, &targets().reverseMix, 0.3f},
        {P::reverse, 30.0, &targets().directMix, 0.7f},
        {P::drive, 40.0, &targets().driveAmount, 0.4f},
        {P::feedbackCrossing, 70.0, &targets().crossingAmount, 0.7f},
        {P::phaseLeft, 1.0, &targets().phaseLeftSign, -1.0f},
        {P::freqShiftLeft, -25.0, &targets().freqShiftLeftHz, -25.0f},
        {P::duckingThreshold, -30.0, &targets().duckingThresholdDb, -30.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(p.param(c.index).id + " = " + juce::String(c.value));
        p.set(c.index, c.value);
        // The 1e-6 tolerance absorbs float rounding in the dB conversion.
        EXPECT_NEAR(c.target->load(), c.expected, 1e-6f);
    }
}

TEST_F(OrlamoHandlers, linkingTheInputGainsCopiesTheLeftGainFlooredAtMinus90)
{
    const struct
    {
        double left, right, expectedRight;
    } cases[] = {{-6.0, 0.0, -6.0}, {-91.0, 0.0, -90.0}, {-20.0, -20.0, -20.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.left);
        // The link is cleared first so the two sides can be set apart before each relink; a left
        // gain of -91 (the silent bottom of the range) reaches the right side as -90.
        p.set(P::inputGainsLink, 0);
        p.set(P::leftInputGain, c.left);
        p.set(P::rightInputGain, c.right);
        p.set(P::inputGainsLink, 1);
        EXPECT_NEAR(value(P::rightInputGain), c.expectedRight, 1e-4);
    }
    // While linked, either side moves the other.
    p.set(P::rightInputGain, -3.0);
    EXPECT_NEAR(value(P::leftInputGain), -3.0, 1e-9);
}

TEST_F(OrlamoHandlers, theDelaysLinkSetsTheFourLinksButNotTheFrequencyShiftLink)
{
    // Delays Link switches the input-gain, times, mod and feedback links together, leaves the
    // frequency-shift link off, and clears them again when switched off.
    p.set(P::delaysLink, 1);
    for (auto link : {P::inputGainsLink, P::timesLink, P::modLink, P::feedbackLink})
        EXPECT_EQ(value(link), 1) << p.param(link).id;
    EXPECT_EQ(value(P::freqShiftLink), 0);
    p.set(P::delaysLink, 0);
    EXPECT_EQ(value(P::timesLink), 0);
}

TEST_F(OrlamoHandlers, switchingALinkOnCopiesLeftToRightAndLinkedChangesFollow)
{
    p.set(P::syncLeft, 0);
    p.set(P::timeLeft, 0.7);
    p.set(P::feedbackLeft, 80);
    p.set(P::leftModRate, 3);
    p.set(P::leftModAmp, 2);
    p.set(P::freqShiftLeft, 12);
    // modDifference reads 1 while the left mod settings differ from the right ones, and 0 once the
    // mod link has copied them across.
    EXPECT_EQ(targets().modDifference.load(), 1.0f);

    for (auto link : {P::timesLink, P::feedbackLink, P::modLink, P::freqShiftLink})
        p.set(link, 1);
    EXPECT_EQ(value(P::syncRight), 0);
    EXPECT_NEAR(value(P::timeRight), 0.7, 1e-6);
    EXPECT_NEAR(value(P::feedbackRight), 80, 1e-4);
    EXPECT_NEAR(value(P::rightModRate), 3, 1e-9);
    EXPECT_NEAR(value(P::rightModAmp), 2, 1e-9);
    EXPECT_NEAR(value(P::freqShiftRight), 12, 1e-4);
    EXPECT_EQ(targets().modDifference.load(), 0.0f);

    p.set(P::timeRight, 1.2);
    p.set(P::feedbackRight, 30);
    p.set(P::rightModAmp, 4);
    EXPECT_NEAR(value(P::timeLeft), 1.2, 1e-9);
    EXPECT_NEAR(value(P::feedbackLeft), 30, 1e-9);
    EXPECT_NEAR(value(P::leftModAmp), 4, 1e-9);

    // Unlinked, the sides part again.
    p.set(P::timesLink, 0);
    p.set(P::timeLeft, 0.1);
    EXPECT_NEAR(value(P::timeRight), 1.2, 1e-9);
}

TEST_F(OrlamoHandlers, freeAndSyncedSwitchingKeepsTheDelayAboutWhereItWas)
{
    // Note 7 is "1/4" and note 5 is "1/8d". At 120 BPM in 4/4 a quarter lasts 0.5 s. In 6/8 at 120
    // BPM the beat is an eighth, so a quarter lasts 1.0 s. At 60 BPM a quarter lasts 1.0 s, and
    // "1/8d" at 120 BPM lasts 0.25 × 1.5 = 0.375 s.
    const struct
    {
        double bpm;
        int numerator, denominator;
        int note;
        double freeTime;
    } cases[] = {{120, 4, 4, 7, 0.5}, {120, 6, 8, 7, 1.0}, {60, 4, 4, 7, 1.0}, {120, 4, 4, 5, 0.375}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.bpm) + " " + juce::String(c.numerator) + "/" +
                     juce::String(c.denominator));
        p.set(P::syncLeft, 1);
        p.playHead.bpm = c.bpm;
        p.playHead.numerator = c.numerator;
        p.playHead.denominator = c.denominator;
        // A block runs first so the processor has read the new tempo and metre before the note is
        // converted.
        runBlock();
        p.set(P::timeSyncedLeft, c.note);
        p.set(P::syncLeft, 0);
        EXPECT_NEAR(value(P::timeLeft), c.freeTime, 1e-6);
        // Switching back finds the same note, because the free time is exactly that note's length.
        p.set(P::syncLeft, 1);
        EXPECT_EQ(value(P::timeSyncedLeft), c.note);
    }
}

// A host holds each parameter on its own and resets only those it holds away from their defaults: a
// sync switch it sets converts no time, the filter switch it sets keeps both the rate and the note,
// a note it sets leaves the rate, and Delays Link set by the host leaves the other links; a link it
// switches on and a side it moves while linked copy nothing either. The delay plays what the switches say.
TEST_F(OrlamoHandlers, aSwitchTheHostSetsMovesNoOtherParameter)
{
    p.set(P::syncLeft, 0);
    p.set(P::syncRight, 0);
    p.set(P::timeLeft, 0.7);
    p.set(P::filterLfoRate, 1.5);
    p.set(P::filterSync, 1);
    p.set(P::filterSyncedTime, 3);

    const std::pair<P, double> switches[] = {
        {P::syncLeft, 1},         {P::syncRight, 1},       {P::syncLeft, 0},
        {P::filterSync, 0},       {P::filterLfoRate, 1.5}, {P::filterSync, 1},
        {P::filterSyncedTime, 5}, {P::delaysLink, 1},      {P::delaysLink, 0}};
    for (const auto& [index, newValue] : switches)
    {
        SCOPED_TRACE(p.param(index).id);
        // Every parameter is recorded before each host change and compared afterwards, so any side
        // effect on another parameter fails.
        std::vector<double> before;
        for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
            before.push_back(value((P)i));
        p.setAsHost(index, newValue);
        for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
        {
            if ((P)i != index)
            {
                EXPECT_EQ(value((P)i), before[(size_t)i]) << p.param((P)i).id;
            }
        }
        EXPECT_EQ(value(index), newValue);
    }
    // The targets follow the switches as last set: left free, right synced, filter synced.
    EXPECT_TRUE(targets().syncRightOn.load());
    EXPECT_FALSE(targets().syncLeftOn.load());
    EXPECT_TRUE(targets().filterSynced.load());

    // Nor does a link it switches on, or a side it moves while linked: it sends the other side's
    // value itself, before or after, in the same block or not.
    for (const auto link : {P::inputGainsLink, P::timesLink, P::feedbackLink, P::modLink, P::freqShiftLink})
        p.setAsHost(link, 1);
    // Sync Right stays 1 while Sync Left is 0, so switching the times link on from the host copied
    // nothing.
    EXPECT_EQ(value(P::syncRight), 1);
    EXPECT_EQ(value(P::freqShiftRight), 0);
    const auto right = value(P::timeRight);
    p.setAsHost(P::timeLeft, 0.4);
    EXPECT_EQ(value(P::timeRight), right);
    // The same move made through set rather than as the host is followed by the linked right time.
    p.set(P::timeLeft, 0.5);
    EXPECT_NEAR(value(P::timeRight), 0.5, 1e-6) << "a learnt controller's move is followed";
}

// A state holds a synced filter's note and the rate it does not play (one a host set on its own):
// loaded in the parameters' order it keeps both, so saving it again gives the same state.
TEST_F(OrlamoHandlers, aStateKeepsTheRateAndTheNoteOfASyncedFilter)
{
    // The values are applied in parameter order as a load: rate, then sync, then note. Each one
    // must stay as saved, so switching sync on does not choose a note from the rate, and the note
    // does not rewrite the rate.
    const std::pair<P, double> state[] = {
        {P::filterLfoRate, 1.5}, {P::filterSync, 1}, {P::filterSyncedTime, 5}};
    for (const auto& [index, saved] : state)
        p.param(index).setValue(saved, ChangeSource::load);
    for (const auto& [index, saved] : state)
        EXPECT_NEAR(value(index), saved, 1e-6) << p.param(index).id;
}

TEST_F(OrlamoHandlers, tapsSetTheFreeTimeOrTheNearestNote)
{
    // Each tap advances the test clock before a press-and-release pair, so two taps 0.5 s apart
    // give a 0.5 s free time.
    const auto tapTwice = [&](P tap, double seconds)
    {
        for (int i = 0; i < 2; ++i)
        {
            p.clock.advanceSeconds(seconds);
            p.param(tap).setValue(1, ChangeSource::productEditor, &p->getUndoManager());
            p.param(tap).setValue(0, ChangeSource::productEditor, &p->getUndoManager());
        }
    };
    p.set(P::syncLeft, 0);
    tapTwice(P::tapLeft, 0.5);
    EXPECT_NEAR(value(P::timeLeft), 0.5, 1e-6);

    p.set(P::syncRight, 1);
    tapTwice(P::tapRight, 0.25);
    // 0.25 s at 120 BPM is an eighth, which is index 4 in the note list.
    EXPECT_EQ(value(P::timeSyncedRight), 4); // "1/8" at 120 BPM

    // Clamped by the parameter.
    tapTwice(P::tapLeft, 3.0);
    // A 3 s interval is above the 2 s maximum of timeLeft, so the value is clamped to 2.
    EXPECT_NEAR(value(P::timeLeft), 2.0, 1e-9);
}

TEST_F(OrlamoHandlers, filterSettingsRaiseTheirFlagsOnlyOnChange)
{
    p.set(P::filterType, 2);
    auto& t = const_cast<OrlamoDelayTargets&>(targets());
    // exchange(false) reads the flag and clears it, so the identical second set can be shown to
    // leave it down.
    EXPECT_TRUE(t.filterTypeDirty.exchange(false));
    p.set(P::filterType, 2);
    EXPECT_FALSE(t.filterTypeDirty.load());
    EXPECT_EQ(t.currentFilterType.load(), 2);

    // The bandwidth flag is cleared by hand; 1000 is already the current value, so only the move
    // to 300 raises it.
    t.bpBandwidthDirty.store(false);
    p.set(P::bpFilterBandwidth, 1000);
    EXPECT_FALSE(t.bpBandwidthDirty.load());
    p.set(P::bpFilterBandwidth, 300);
    EXPECT_TRUE(t.bpBandwidthDirty.load());

    p.set(P::filterActive, 0);
    EXPECT_TRUE(t.filterActiveChanged.exchange(false));
    p.set(P::filterActive, 0);
    EXPECT_FALSE(t.filterActiveChanged.load());
}

TEST_F(OrlamoHandlers, theSyncedFilterLfoRateFollowsItsNote)
{
    // Going synced picks the note nearest to the free rate: 2.6667 Hz is "1/8d".
    p.set(P::filterSync, 1);
    // The filter notes run in reverse, so index 12 is "1/8d" (0.375 s, about 2.6667 Hz). Index 10
    // is "1/4" (0.5 s, 2 Hz) and index 13 is "1/8" (0.25 s, 4 Hz).
    EXPECT_EQ(value(P::filterSyncedTime), 12);
    p.set(P::filterSyncedTime, 10); // "1/4"
    EXPECT_NEAR(value(P::filterLfoRate), 2.0, 1e-6);

    p.set(P::filterSyncedTime, 13); // "1/8"
    EXPECT_NEAR(value(P::filterLfoRate), 4.0, 1e-6);

    // A rate of 0 searches for 100 s and lands on the longest note.
    p.set(P::filterSync, 0);
    p.set(P::filterLfoRate, 0);
    p.set(P::filterSync, 1);
    // Index 0 in the reversed order is "2/1d", the longest note.
    EXPECT_EQ(value(P::filterSyncedTime), 0);
}

TEST_F(OrlamoHandlers, movingTheFilterIntoTheLoopKeepsTheOutsideFiltersForOneLongestDelay)
{
    // The expected count is the longer of the two times at 48 kHz: 1.0 s gives 48000 and 0.75 s
    // gives 36000. 0.510052085 × 48000 = 24482.5 rounds to the even 24482. The tail adds 1024
    // samples.
    const struct
    {
        double left, right;
        int delaySamples;
    } cases[] = {
        {1.0, 0.5, 48000},
        {0.25, 0.75, 36000},
        // 24482.5 samples in single precision: a half goes to the even neighbour.
        {0.510052085, 0.1, 24482},
    };
    p.set(P::timesLink, 0);
    p.set(P::syncLeft, 0);
    p.set(P::syncRight, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.left, 9) + " / " + juce::String(c.right));
        // The filter goes back out of the loop before each case, so switching it in is a real
        // change; a block runs with the new times before that switch.
        p.set(P::filterInFeedback, 0);
        p.set(P::timeLeft, c.left);
        p.set(P::timeRight, c.right);
        runBlock();
        p.set(P::filterInFeedback, 1);
        EXPECT_EQ(targets().outsideFilterTail.load(), c.delaySamples + 1024);
        EXPECT_TRUE(targets().placementChanged.load());
    }
}

TEST_F(OrlamoHandlers, aMidiControllerOfATimeParameterDrivesItsPartnerToo)
{
    const struct
    {
        const char* id;
        const char* partner;
    } cases[] = {
        {"timeLeft", "timeSyncedLeft"},   {"timeSyncedLeft", "timeLeft"}, {"timeRight", "timeSyncedRight"},
        {"timeSyncedRight", "timeRight"}, {"feedbackLeft", ""},           {"syncLeft", ""}};
    auto& mapper = *p->getMidiMapper();
    // Controllers are numbered from 20, one per case, so timeSyncedRight, the fourth case, ends up
    // on 23.
    int controller = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(OrlamoAudioProcessor::getMidiPartnerId(c.id), c.partner);
        mapper.mapCcToParam(controller, c.id);
        if (*c.partner != 0)
        {
            EXPECT_EQ(mapper.getCcForParam(c.partner), controller);
        }
        // Mapping a time parameter maps its partner to the same controller as well, giving two
        // parameters on that controller.
        EXPECT_EQ(mapper.getParamsForCc(controller).size(), *c.partner != 0 ? 2 : 1);
        ++controller;
    }

    // Removing a mapping leaves the partner's alone.
    mapper.removeMapping("timeRight");
    EXPECT_EQ(mapper.getCcForParam("timeSyncedRight"), 23);
}

//==============================================================================
TEST_F(OrlamoHandlers, undoRestoresBothSidesOfALinkedEditWithoutFurtherCopies)
{
    // The left edit and the right copy it causes share one transaction, so a single undo restores
    // both sides and a single redo brings both back.
    auto& undo = linkTimesAt(0.5);
    undo.beginNewTransaction();
    edit(P::timeLeft, 1.5);
    EXPECT_NEAR(value(P::timeRight), 1.5, 1e-9);

    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(value(P::timeLeft), 0.5, 1e-9);
    EXPECT_NEAR(value(P::timeRight), 0.5, 1e-9);
    ASSERT_TRUE(undo.redo());
    EXPECT_NEAR(value(P::timeRight), 1.5, 1e-9);
}

TEST_F(OrlamoHandlers, aTapIsUndoable)
{
    p.set(P::syncLeft, 0);
    p.set(P::timeLeft, 1.0);
    auto& undo = p->getUndoManager();
    undo.clearUndoHistory();
    for (int i = 0; i < 2; ++i)
    {
        undo.beginNewTransaction();
        p.clock.advanceSeconds(0.3);
        p.param(P::tapLeft).setValue(1, ChangeSource::productEditor, &undo);
        p.param(P::tapLeft).setValue(0, ChangeSource::productEditor, &undo);
    }
    // Only the second tap sets a time (0.3 s); one undo returns to 1.0, so the tap's change is a
    // single undoable step.
    EXPECT_NEAR(value(P::timeLeft), 0.3, 1e-6);
    ASSERT_TRUE(undo.undo());
    EXPECT_NEAR(value(P::timeLeft), 1.0, 1e-9);
}

TEST_F(OrlamoHandlers, changesThatFollowTheHostOrMidiAreNeverRecorded)
{
    p.set(P::syncLeft, 0);
    p.set(P::timesLink, 1);
    p.set(P::feedbackLink, 1);
    auto& undo = p->getUndoManager();
    undo.clearUndoHistory();

    // Host automation arriving on the message thread, then on the audio thread.
    p->setParameter((int)P::timeLeft, 0.5f);
    std::thread audio(
        [&]
        {
            p->setParameter((int)P::feedbackLeft, 0.9f);
            // MIDI CC value 20 on the right feedback moves the left side through the feedback
            // link.
            p.param(P::feedbackRight).setValueFromMidi(20, ChangeSource::midiCC);
            // A tap learnt on MIDI.
            for (int i = 0; i < 2; ++i)
            {
                p.clock.advanceSeconds(0.4);
                p.param(P::tapLeft).setValueFromMidi(127, ChangeSource::midiCC);
                p.param(P::tapLeft).setValueFromMidi(0, ChangeSource::midiCC);
            }
        });
    audio.join();

    EXPECT_NEAR(value(P::timeRight), value(P::timeLeft), 1e-9);
    // The MIDI taps come 0.4 s apart, so the left time becomes 0.4.
    EXPECT_NEAR(value(P::timeLeft), 0.4, 1e-6);
    EXPECT_NEAR(value(P::feedbackLeft), value(P::feedbackRight), 1e-9);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(OrlamoHandlers, automationOnTheAudioThreadStaysOutOfTheEditsRecordedMeanwhile)
{
    auto& undo = linkTimesAt(1.0);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            // Keeps writing the left feedback until the main thread has made all 50 time edits.
            for (int i = 0; !done.load(); ++i)
                p->setParameter((int)P::feedbackLeft, i % 2 == 0 ? 0.8f : 0.2f);
        });
    for (int i = 1; i <= 50; ++i)
    {
        undo.beginNewTransaction();
        edit(P::timeLeft, 1.0 + 0.01 * i);
    }
    done.store(true);
    audio.join();

    const double feedback = value(P::feedbackLeft);
    EXPECT_NEAR(value(P::timeRight), value(P::timeLeft), 1e-9);
    // Undoing everything brings both times back to 1.0 and leaves the feedback as automation last
    // set it, so no automation write entered a recorded transaction.
    while (undo.undo())
        ;
    EXPECT_NEAR(value(P::timeLeft), 1.0, 1e-9);
    EXPECT_NEAR(value(P::timeRight), 1.0, 1e-9);
    EXPECT_EQ(value(P::feedbackLeft), feedback);
}

//==============================================================================
TEST_F(OrlamoHandlers, aaxIdentifiersFollowTheInputLayoutAndAudioSuite)
{
    // Packs four characters big-endian into an int32 for comparison. In the expected IDs the
    // second letter follows the AudioSuite flag and the last letter follows the input layout.
    const auto code = [](const char* c) { return (juce::int32)juce::ByteOrder::bigEndianInt(c); };
    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    EXPECT_EQ(p->getAAXPluginIDForMainBusConfig(stereo, stereo, false), code("jcaa"));
    EXPECT_EQ(p->getAAXPluginIDForMainBusConfig(mono, stereo, false), code("jcab"));
    EXPECT_EQ(p->getAAXPluginIDForMainBusConfig(stereo, mono, true), code("jyaa"));
    EXPECT_EQ(p->getAAXPluginIDForMainBusConfig(mono, mono, true), code("jyab"));
}

TEST_F(OrlamoHandlers, identityAnswers)
{
    EXPECT_EQ(p->getAboutText(), "v1.5.0 - Undefined");
    // The tail length reported to the host is 120 s.
    EXPECT_EQ(p->getTailLengthSeconds(), 120.0);
    EXPECT_EQ(p->getProductYear(), 2014);
}
} // namespace
