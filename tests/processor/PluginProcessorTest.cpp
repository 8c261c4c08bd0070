/*
 * Tests how PluginProcessor faces a host: the parameter descriptions and texts it reports by
 * index, how value changes and gestures travel between widgets, undo, the host and listeners,
 * which blocks run the audio and MIDI hooks, the control word around a block, listener and
 * MIDI-learn notifications, and the version, tag and wrapper names. Most tests use Fixture, whose
 * HostListener records each change and gesture the processor reports to the host. Calls go through
 * a PluginProcessor reference, so the base class's host-facing entry points are the ones under
 * test. Tests that need another subclass build their own processor and add and remove their
 * listener themselves.
 */
#include "tests/support/HostFacingProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <xmmintrin.h>

using namespace quorin;

namespace
{
// Logs each notification as a word and a number, so a test can compare the whole order of
// notifications with one StringArray; bools are logged as 0 or 1.
struct ProcessorListener : PluginProcessor::Listener
{
    void midiEnabledChanged(PluginProcessor*, bool on) override { log.add("midi " + juce::String((int)on)); }
    void programChangeEnabledChanged(PluginProcessor*, bool on) override
    {
        log.add("program " + juce::String((int)on));
    }
    void midiChannelChanged(PluginProcessor*, int channel) override
    {
        log.add("channel " + juce::String(channel));
    }
    void midiLearnChanged(PluginProcessor*, bool on) override { log.add("learn " + juce::String((int)on)); }
    juce::StringArray log;
};

struct Fixture : ::testing::Test
{
    // The host listener is added once every member exists, and it is removed in the destructor
    // body, before host goes away while the processor still holds it (host is declared last, so it
    // is destroyed first).
    Fixture() { processor.addListener(&host); }
    ~Fixture() override { processor.removeListener(&host); }

    test::HostFacingProcessor processor;
    // Calls made through base reach PluginProcessor's own entry points, as a host would call them,
    // even where the subclass declares members of the same name.
    PluginProcessor& base = processor;
    test::HostListener host;
};
} // namespace

TEST_F(Fixture, DescribesEachParameterToTheHost)
{
    struct Case
    {
        const char* name;
        const char* label;
        int steps;
        bool automatable, meta;
        float defaultValue;
    };
    // JUCE's value for a parameter without steps; Free is expected to report it rather than a
    // count of its own.
    const int continuous = juce::AudioProcessor::getDefaultNumParameterSteps();
    // Mode runs over 0..3, so its default of 1/3 is step 1 of its four steps.
    const std::vector<Case> cases{
        {"Level", "dB", 911, true, false, 1.0f},     {"Time", "ms", 2001, true, false, 0.25f},
        {"Mode", "", 4, true, false, 1.0f / 3.0f},   {"On", "", 2, true, false, 1.0f},
        {"Tap", "", 2, false, false, 0.0f},          {"Link", "", 2, true, true, 0.0f},
        {"Free", "", continuous, true, false, 0.0f}, {"Down", "", 11, true, false, 0.8f}};
    // Indices follow the order of the set: 1 is Time, 2 is Mode, 4 is Tap and 5 is Link, which
    // later tests rely on.
    ASSERT_EQ(base.getNumParameters(), (int)cases.size());
    for (int i = 0; i < (int)cases.size(); ++i)
    {
        SCOPED_TRACE(cases[(size_t)i].name);
        EXPECT_EQ(base.getParameterName(i), cases[(size_t)i].name);
        EXPECT_EQ(base.getParameterLabel(i), cases[(size_t)i].label);
        EXPECT_EQ(base.getParameterNumSteps(i), cases[(size_t)i].steps);
        EXPECT_EQ(base.isParameterAutomatable(i), cases[(size_t)i].automatable);
        EXPECT_EQ(base.isMetaParameter(i), cases[(size_t)i].meta);
        EXPECT_FLOAT_EQ(base.getParameterDefaultValue(i), cases[(size_t)i].defaultValue);
        // Before any change every parameter sits at its default, so the host's first read matches
        // the default it was told.
        EXPECT_FLOAT_EQ(base.getParameter(i), base.getParameterDefaultValue(i));
    }
    EXPECT_EQ(base.getParameterIdAt(2), "mode");
    // Out-of-range indices, whether above the set or negative, give empty text and 0 rather than
    // failing.
    EXPECT_EQ(base.getParameterIdAt(99), "");
    EXPECT_EQ(base.getParameterName(99), "");
    EXPECT_EQ(base.getParameter(99), 0.0f);
    EXPECT_EQ(base.getParameterText(-1, 5), "");
    EXPECT_EQ(base.getNumParams(), 8);
}

TEST_F(Fixture, ParameterTextPrefersValueTexts)
{
    struct Case
    {
        Param* param;
        double value;
        int maximumLength;
        const char* text;
    };
    // Values between Mode's steps show a nearby step's text: 0.6 and 1.4 give BP, and 2.5 gives 2.
    // Step 2 has no text and shows its number, and a maximum length does not cut a value text such
    // as HP+LP. Level shows -inf at -91 and -90.6 but a number at -90.4. A maximum of 0 leaves
    // -90.40 whole, and 3 cuts it to -90.
    for (const auto& c : std::vector<Case>{{processor.mode, 1.0, 1, "BP"},
                                           {processor.mode, 0.6, 1, "BP"},
                                           {processor.mode, 1.4, 1, "BP"},
                                           {processor.mode, 2.0, 1, "2"},
                                           {processor.mode, 2.5, 1, "2"},
                                           {processor.mode, 3.0, 2, "HP+LP"},
                                           {processor.level, -91.0, 2, "-inf"},
                                           {processor.level, -90.4, 0, "-90.40"},
                                           {processor.level, -90.4, 3, "-90"},
                                           {processor.level, -90.6, 0, "-inf"},
                                           {processor.time, 123.456, 0, "123.46"}})
    {
        SCOPED_TRACE(c.param->id + " " + juce::String(c.value));
        c.param->setValue(c.value, ChangeSource::load);
        // The index comes from the set, so each case asks the host-facing call about the very
        // parameter it just set.
        EXPECT_EQ(base.getParameterText(processor.getParamSet().indexOf(c.param), c.maximumLength), c.text);
    }
}

TEST_F(Fixture, OwnChangeReachesTheHostOnceAndIsRecordedOnce)
{
    auto& undo = processor.getUndoManager();
    // 1000 ms reaches the host as 0.5 normalised, and the undo back to the default reaches it as
    // 0.25.
    processor.time->setValue(1000.0, ChangeSource::widget, &undo);

    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_EQ(host.changes[0].first, 1);
    EXPECT_FLOAT_EQ(host.changes[0].second, 0.5f);
    EXPECT_EQ(processor.time->getValue(), 1000.0);
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);
    // lastSource holds the source of the latest change as the subclass hook saw it.
    EXPECT_EQ(processor.lastSource.load(), ChangeSource::widget);

    // Undo is reported to the host too.
    host.changes.clear();
    undo.undo();
    ASSERT_EQ(host.changes.size(), 1u);
    EXPECT_FLOAT_EQ(host.changes[0].second, 0.25f);
}

TEST_F(Fixture, HostChangesApplyToAutomatableParametersOnly)
{
    // 0.75 normalised becomes 1500 ms. A change that came from the host is neither echoed back to
    // it nor recorded for undo.
    base.setParameter(1, 0.75f);
    EXPECT_EQ(processor.time->getValue(), 1500.0);
    EXPECT_EQ(processor.lastSource.load(), ChangeSource::host);
    EXPECT_TRUE(host.changes.empty());
    EXPECT_FALSE(processor.getUndoManager().canUndo());

    // Tap is not automatable, so the host's call leaves it at 0, while a widget can still set it
    // and have it reported.
    base.setParameter(4, 1.0f);
    EXPECT_EQ(processor.tap->getValue(), 0.0);
    processor.tap->setValue(1.0, ChangeSource::widget, &processor.getUndoManager());
    EXPECT_EQ(processor.tap->getValue(), 1.0);
    EXPECT_EQ(host.changes.size(), 1u);

    // Only checks that the call returns quietly for an index past the set.
    base.setParameter(99, 1.0f); // outside the set: ignored
}

TEST_F(Fixture, HostChangeOnAnotherThreadIsNotTakenForTheEcho)
{
    // While the message thread reports its own change, the audio thread automates the same parameter.
    host.onChange = [this]
    {
        // Runs once, during the report of the widget's change. It clears itself first so that the
        // report of the other thread's change cannot call it again, then joins that thread while
        // the report is still under way.
        host.onChange = nullptr;
        std::thread([this] { base.setParameter(1, 0.75f); }).join();
    };
    processor.time->setValue(100.0, ChangeSource::widget);
    // The host's later 1500 wins: the processor does not drop it as the host echoing the widget's
    // 100.
    EXPECT_EQ(processor.time->getValue(), 1500.0);
}

// What a host's value changes on the way (here Link setting Mode, as a link or a sync switch sets
// other parameters, naming the change as a link's or as the host's) reaches the host later, from
// the message thread, whichever thread the host's call came on: nothing is reported from inside
// its call, where a wrapper takes any report for the host's own value. The same change made by a
// widget is reported at once.
TEST(PluginProcessorHostValues, whatTheHostsValueChangesIsReportedLaterAsItsConsequence)
{
    struct LinkingProcessor : test::HostFacingProcessor
    {
        // When Link changes, sets Mode to 3 or 0, naming the change with sourceNamed when that is
        // set and otherwise with Link's own source.
        void parameterValueChanged(Param* param, double value, double normalised, int source) override
        {
            HostFacingProcessor::parameterValueChanged(param, value, normalised, source);
            if (param == link)
                mode->setValue(value > 0.5 ? 3.0 : 0.0, sourceNamed >= 0 ? sourceNamed : source);
        }
        int sourceNamed = -1;
    };
    constexpr int linkIndex = 5, modeIndex = 2;

    // Covers Mode's change named as a link's and as passed on from the host, each one made from
    // the message thread and from another thread.
    for (const int sourceNamed : {(int)ChangeSource::link, -1})
    {
        for (const bool fromAnotherThread : {false, true})
        {
            SCOPED_TRACE(juce::String(sourceNamed < 0 ? "named as the host's" : "named as a link's") +
                         (fromAnotherThread ? ", from another thread" : ", from the message thread"));
            LinkingProcessor processor;
            processor.sourceNamed = sourceNamed;
            processor.setUpPresetManagers();
            test::HostListener host;
            processor.addListener(&host);

            PluginProcessor& base = processor;
            if (fromAnotherThread)
                std::thread([&] { base.setParameter(linkIndex, 1.0f); }).join();
            else
                base.setParameter(linkIndex, 1.0f);
            EXPECT_EQ(processor.mode->getValue(), 3.0);
            EXPECT_TRUE(host.changes.empty()) << "nothing from inside the host's call";

            // pumpUntil runs the message loop until the report arrives. Mode at 3 reaches the host
            // as 1.0 at index 2, and Link's own value is not echoed back.
            EXPECT_TRUE(test::pumpUntil([&] { return !host.changes.empty(); }));
            EXPECT_EQ(host.changes, (std::vector<std::pair<int, float>>{{modeIndex, 1.0f}}));

            host.changes.clear();
            // From a widget, Link's change and the Mode change it causes are both reported at
            // once, in that order.
            processor.link->setValue(0.0, ChangeSource::widget);
            EXPECT_EQ(host.changes,
                      (std::vector<std::pair<int, float>>{{linkIndex, 0.0f}, {modeIndex, 0.0f}}));
            processor.removeListener(&host);
        }
    }
}

TEST_F(Fixture, GesturesAreForwardedOnceForParametersOfTheSet)
{
    // Each gesture on a parameter of the set reaches the host once and carries Mode's index 2 in
    // the listener's codes; the parameter outside the set adds nothing.
    processor.beginParameterGesture(processor.mode);
    processor.endParameterGesture(processor.mode);
    // Made outside the processor's set, so it has no index to give the host.
    ParamFloat stranger("x", "X", nullptr, 0.0, 0.0, 1.0, 0.1, {});
    processor.beginParameterGesture(&stranger);
    EXPECT_EQ(host.gestures, (std::vector<int>{1002, 2002}));
}

TEST_F(Fixture, ProcessesMidiOnlyWhenEnabledAndNothingWhileBypassed)
{
    juce::AudioBuffer<float> buffer(2, 16);
    juce::MidiBuffer midi;
    // MIDI is off by default: processAudio runs but the MIDI hook does not.
    base.processBlock(buffer, midi);
    EXPECT_EQ(processor.midiCalls.load(), 0);
    EXPECT_EQ(processor.audioCalls.load(), 1);

    processor.setMidiEnabled(true);
    base.processBlock(buffer, midi);
    EXPECT_EQ(processor.midiCalls.load(), 1);
    EXPECT_EQ(processor.audioCalls.load(), 2);

    for (int i = 0; i < 16; ++i)
        buffer.setSample(0, i, 0.5f);
    // When bypassed, neither hook runs and the buffer is left as it was, so the 0.5 samples
    // survive.
    base.processBlockBypassed(buffer, midi);
    EXPECT_EQ(processor.audioCalls.load(), 2);
    EXPECT_EQ(buffer.getSample(0, 15), 0.5f);
}

// Whatever the host's thread had, the block runs with denormals flushed and the thread gets its
// own control word back.
TEST(PluginProcessorAudio, ProcessesWithDenormalsFlushedAndRestoresTheControlWord)
{
    struct Recorder : test::StubProcessor
    {
        // Records the control word as processAudio sees it inside the block.
        void processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&) override { seen = _mm_getcsr(); }
        unsigned int seen = 0;
    } processor;
    PluginProcessor& base = processor;
    juce::AudioBuffer<float> buffer(2, 16);
    juce::MidiBuffer midi;
    const unsigned int original = _mm_getcsr();
    // The starting words have both bits of 0x8040 clear, both set, or only 0x0040 set, so the
    // block meets the bits in several starting states.
    for (const unsigned int word : {original & ~0x8040u, original | 0x8040u, (original & ~0x8040u) | 0x0040u})
    {
        _mm_setcsr(word);
        base.processBlock(buffer, midi);
        const unsigned int after = _mm_getcsr();
        // The original word is restored before the checks, so a failing check cannot leave the
        // test thread with a changed word.
        _mm_setcsr(original);
        // Inside the block both bits are set whatever the starting word; afterwards the word is
        // exactly the one the test set.
        EXPECT_EQ(processor.seen & 0x8040u, 0x8040u) << std::hex << word;
        EXPECT_EQ(after, word) << std::hex << word;
    }
}

TEST_F(Fixture, ProcessorListenersHearOnlyChanges)
{
    ProcessorListener listener;
    // Adding tells the listener the current MIDI flag at once, so the log starts with midi 0.
    auto registration = processor.addListener(&listener);
    // Registered once, yet told the current flag again; the empty registration removes nothing.
    EXPECT_FALSE(processor.addListener(&listener));
    // Setting a flag or the channel to the value it already has sends nothing, so setting MIDI to
    // false and the second channel 3 stay silent.
    processor.setMidiEnabled(false);
    processor.setMidiEnabled(true);
    processor.setProgramChangeEnabled(true);
    processor.setMidiChannel(3);
    processor.setMidiChannel(3);
    // Resetting the registration removes the listener, so channel 4 is not heard.
    registration.reset();
    processor.setMidiChannel(4);
    EXPECT_EQ(listener.log, juce::StringArray({"midi 0", "midi 0", "midi 1", "program 1", "channel 3"}));
}

TEST_F(Fixture, MidiLearnNestsStartsForOtherParameters)
{
    ProcessorListener listener;
    auto registration = processor.addListener(&listener);
    // Drops the midi 0 logged on registration.
    listener.log.clear();

    // Learning switches MIDI on (midi 1) and reports learn 1 only when learning starts, not for
    // the repeat or for the nested start on mode.
    processor.startMidiLearn("time");
    processor.startMidiLearn("time"); // already the target: no extra stop needed
    processor.startMidiLearn("mode");
    EXPECT_EQ(processor.getMidiLearnTarget(), processor.mode);
    // The start for another parameter nests: the first stop leaves mode as the target, and the
    // second ends learning and reports learn 0.
    processor.stopMidiLearn();
    EXPECT_EQ(processor.getMidiLearnTarget(), processor.mode);
    processor.stopMidiLearn();
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
    EXPECT_EQ(listener.log, juce::StringArray({"midi 1", "learn 1", "learn 0"}));
}

TEST(PluginProcessorIdentity, VersionAndTags)
{
    struct Beta : test::StubProcessor
    {
        // The name mixes an underscore, a hyphen, a colon and spaces, and the tag keeps only its
        // letters.
        const juce::String getName() const override { return "My_Plug-in: X"; }
        bool isBetaVersion() override { return beta; }
        int getBetaNumber() override { return number; }
        bool beta = false;
        int number = 0;
    } processor;

    // The base version gains "beta" once the flag is set, then the beta number once it is not 0.
    EXPECT_EQ(processor.getVersionString(), "1.5.0");
    processor.beta = true;
    EXPECT_EQ(processor.getVersionString(), "1.5.0 beta");
    processor.number = 3;
    EXPECT_EQ(processor.getVersionString(), "1.5.0 beta 3");
    EXPECT_EQ(processor.getStateTagName(), "MyPluginX");

    // unique_ptr takes ownership of the returned element. Its root carries the tag as its name and
    // the full version string.
    std::unique_ptr<juce::XmlElement> preset(processor.createPresetXml());
    EXPECT_EQ(preset->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<MyPluginX company=\"Brenvo\" version=\"1.5.0 beta 3\"/>");

    test::StubProcessor plain;
    // A processor whose name is not overridden gets the default tag shown here.
    EXPECT_EQ(plain.getStateTagName(), "sorvel");
}

TEST(PluginProcessorIdentity, WrapperTypeNames)
{
    const char* names[] = {"Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2"};
    // Casts 0..8 to WrapperType, relying on JUCE's enum order matching the names. The type applies
    // to the next processor built, so it is reset afterwards for later tests.
    for (int type = 0; type < 9; ++type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin((juce::AudioProcessor::WrapperType)type);
        test::StubProcessor processor;
        EXPECT_EQ(PluginProcessor::getWrapperTypeName(&processor), names[type]);
    }
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    // A null processor gives empty text.
    EXPECT_EQ(PluginProcessor::getWrapperTypeName(nullptr), "");
}
