/*
 * Tests a plug-in processor's MIDI handling: controllers mapped to parameters behind a channel
 * filter, program changes that load presets from the MIDI programs folder, MIDI learn, and
 * processing without allocation. MidiFixture writes three presets into freshly cleared product
 * folders, sets up the preset managers and switches MIDI on. Its process method runs one 16-sample
 * stereo block with the given MIDI. ValueLog, LearnLog and MappingLog record what their listeners
 * hear and, for values and mappings, on which thread. Several tests run processBlock on a separate
 * std::thread and then pump the message thread with pumpUntil or runHandOversSoFar to see the work
 * handed over.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/HandOvers.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quorin;

namespace
{
/** Records the values a parameter takes and whether each arrived on the message thread. */
struct ValueLog : Param::Listener
{
    explicit ValueLog(Param* p) : param(p)
    {
        registration = param->addListener(this);
        values.clear(); // the call-back of registration
        onMessageThread.clear();
    }

    void paramValueChanged(Param*, double value, double, int) override
    {
        values.push_back(value);
        // On the std::thread used as an audio thread this is false, so the log shows where each
        // change was delivered.
        onMessageThread.push_back(juce::MessageManager::existsAndIsCurrentThread());
    }

    Param* param;
    std::vector<double> values;
    std::vector<bool> onMessageThread;
    ListenerRegistration registration;
};

struct LearnLog : PluginProcessor::Listener
{
    // Only MIDI-enabled and learn changes are logged, so the learn test compares just those two
    // kinds.
    void midiEnabledChanged(PluginProcessor*, bool on) override { log.add("midi " + juce::String((int)on)); }
    void programChangeEnabledChanged(PluginProcessor*, bool) override {}
    void midiChannelChanged(PluginProcessor*, int) override {}
    void midiLearnChanged(PluginProcessor*, bool on) override { log.add("learn " + juce::String((int)on)); }
    juce::StringArray log;
};

struct MappingLog : ParamsMidiMapper::Listener
{
    void midiMappingChanged(ParamsMidiMapper*, const juce::String& id, int controller) override
    {
        log.add(id + " " + juce::String(controller));
        onMessageThread.push_back(juce::MessageManager::existsAndIsCurrentThread());
    }
    juce::StringArray log;
    std::vector<bool> onMessageThread;
};

// Each message gets its own sample position 0, 1, 2, ..., keeping the given order inside a
// 16-sample block.
juce::MidiBuffer midiOf(std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer buffer;
    int position = 0;
    for (const auto& message : messages)
        buffer.addEvent(message, position++);
    return buffer;
}

struct MidiFixture : ::testing::Test
{
    MidiFixture()
    {
        // The folders are cleared here and again in the destructor, so presets from one test never
        // reach another.
        test::ProductFolders::clear();
        // Program 0: gain 2, program 1: gain 10 (natural order puts 2 before 10), program 2: gain -5.
        test::writePreset(test::ProductFolders::midiPrograms().getChildFile("2.bvpreset"), {{"gain", "2.0"}});
        test::writePreset(test::ProductFolders::midiPrograms().getChildFile("10.bvpreset"),
                          {{"gain", "10.0"}});
        test::writePreset(test::ProductFolders::midiPrograms().getChildFile("Sub/a.bvpreset"),
                          {{"gain", "-5.0"}});
        processor.setUpPresetManagers();
        // MIDI starts on; a test that needs it off switches it off itself.
        processor.setMidiEnabled(true);
    }

    ~MidiFixture() override { test::ProductFolders::clear(); }

    void process(juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> audio(2, 16);
        audio.clear();
        processor.processBlock(audio, midi);
    }

    test::StateTestProcessor processor;
    // Declared after processor, so the processor exists before the mapper is taken from it.
    ParamsMidiMapper& mapper = *processor.getMidiMapper();
};
} // namespace

TEST_F(MidiFixture, ChannelFilterAppliesToControlChangesOnly)
{
    processor.setProgramChangeEnabled(true);
    mapper.mapCcToParam(20, "gain");

    struct Case
    {
        int filter, channel;
        bool applied;
    };
    // Filter 0 passes every channel, so channels 4 and 16 both apply; filter 3 passes only channel
    // 3.
    for (const auto& c : {Case{3, 3, true}, Case{3, 4, false}, Case{0, 4, true}, Case{0, 16, true}})
    {
        SCOPED_TRACE(juce::String(c.filter) + " " + juce::String(c.channel));
        processor.gain->setValue(0.0, ChangeSource::load);
        processor.setMidiChannel(c.filter);
        process(midiOf({juce::MidiMessage::controllerEvent(c.channel, 20, 127)}));
        // Controller value 127 sets gain to the top of its range, 12.
        EXPECT_EQ(processor.gain->getValue(), c.applied ? 12.0 : 0.0);
        if (c.applied)
        {
            EXPECT_EQ(processor.lastSource.load(), ChangeSource::midiCC);
        }
    }
    // Changes from mapped controllers are not recorded for undo.
    EXPECT_FALSE(processor.getUndoManager().canUndo());

    // A program change on a channel the filter refuses for controllers is applied.
    processor.setMidiChannel(3);
    // Program 1 is 10.bvpreset, so its gain of 10 arrives once the load runs on the message
    // thread.
    process(midiOf({juce::MidiMessage::programChange(4, 1)}));
    ASSERT_TRUE(test::pumpUntil([&] { return processor.gain->getValue() == 10.0; }));
    EXPECT_FALSE(processor.getUndoManager().canUndo());
}

TEST_F(MidiFixture, ProgramChangesNeedTheirSwitchAndAPresetOfThatNumber)
{
    // Ignored because program changes are still switched off.
    process(midiOf({juce::MidiMessage::programChange(1, 0)}));
    processor.setProgramChangeEnabled(true);
    // Only programs 0 to 2 exist, so program 3 loads nothing.
    process(midiOf({juce::MidiMessage::programChange(1, 3)}));
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(processor.gain->getValue(), 0.0);

    processor.setMidiEnabled(false);
    process(midiOf({juce::MidiMessage::programChange(1, 0)}));
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_EQ(processor.gain->getValue(), 0.0);
}

TEST_F(MidiFixture, ProgramChangeLoadsItsPresetOnTheMessageThreadAndTheLastOneWins)
{
    processor.setProgramChangeEnabled(true);
    ValueLog gain(processor.gain);
    std::thread audio(
        [&] {
            // Programs 0 and 2 arrive in the same block; only the last is loaded.
            process(midiOf({juce::MidiMessage::programChange(1, 0), juce::MidiMessage::programChange(1, 2)}));
        });
    audio.join();
    // The audio thread only hands the load over, so nothing has changed yet.
    EXPECT_TRUE(gain.values.empty());

    ASSERT_TRUE(test::pumpUntil([&] { return !gain.values.empty(); }));
    ASSERT_TRUE(test::runHandOversSoFar());
    // One value only: program 0's gain of 2 is never applied.
    EXPECT_EQ(gain.values, std::vector<double>({-5.0}));
    EXPECT_EQ(gain.onMessageThread, std::vector<bool>({true}));
    EXPECT_EQ(processor.getPresetFileManager()->getCurrentFile(),
              test::ProductFolders::midiPrograms().getChildFile("Sub/a.bvpreset"));
    // Loading a preset leaves the preset file manager clean.
    EXPECT_FALSE(processor.getPresetFileManager()->isDirty());
}

TEST_F(MidiFixture, LearningMapsTheLastControllerOnTheMessageThread)
{
    ValueLog gain(processor.gain);
    MappingLog mappings;
    auto registration = mapper.addListener(&mappings);
    // mix is already mapped to CC 8 before learning starts; the log then drops that mapping.
    mapper.mapCcToParam(8, "mix");
    mappings.log.clear();
    mappings.onMessageThread.clear();

    processor.startMidiLearn("gain");
    std::thread audio(
        [&]
        {
            process(midiOf({juce::MidiMessage::controllerEvent(1, 7, 0),
                            juce::MidiMessage::controllerEvent(1, 8, 127)}));
        });
    audio.join();

    // Both changes reach the learnt parameter at once; the mapping follows on the message thread.
    EXPECT_EQ(gain.values, std::vector<double>({-24.0, 12.0}));
    // mix still gets CC 8 through its earlier mapping while gain learns it.
    EXPECT_EQ(processor.mix->getValue(), 100.0);
    ASSERT_TRUE(test::pumpUntil([&] { return mapper.getCcForParam("gain") == 8; }));
    // Each controller heard while learning remaps the target in turn, so the last one, CC 8, wins
    // and CC 7 is left unmapped.
    EXPECT_EQ(mappings.log, juce::StringArray({"gain 7", "gain 8"}));
    EXPECT_EQ(mappings.onMessageThread, std::vector<bool>({true, true}));
    EXPECT_TRUE(mapper.getParamsForCc(7).isEmpty());
    // CC 8 now drives both parameters, the earlier mapping first.
    EXPECT_EQ(mapper.getParamsForCc(8), juce::StringArray({"mix", "gain"}));

    processor.stopMidiLearn();
    process(midiOf({juce::MidiMessage::controllerEvent(1, 8, 0)}));
    // After learning stops, CC 8 at 0 moves both mapped parameters to their lowest values: -24 for
    // gain and 0 for mix.
    EXPECT_EQ(processor.gain->getValue(), -24.0);
    EXPECT_EQ(processor.mix->getValue(), 0.0);
}

TEST_F(MidiFixture, NestedLearnStartsNeedAsManyStops)
{
    processor.setMidiEnabled(false);
    LearnLog listener;
    auto registration = processor.addListener(&listener);
    listener.log.clear();

    struct Step
    {
        const char* start; // nullptr: a stop
        const char* heard; // what the listeners hear, "" for nothing
        Param* target;
    };
    // An unknown ID switches MIDI back on but starts nothing. Starting the current target again
    // adds no level; a different target nests and becomes the target. The first stop then leaves
    // mix as the target, and the second ends learning. A further stop reports the end again.
    const Step steps[] = {
        {"nosuch", "midi 1", nullptr}, // no such parameter: MIDI on, learning does not start
        {"gain", "learn 1", processor.gain},
        {"gain", "", processor.gain}, // the current target: no extra stop needed
        {"mix", "", processor.mix},   // another target nests
        {nullptr, "", processor.mix},
        {nullptr, "learn 0", nullptr},
        {nullptr, "learn 0", nullptr}, // a stop without a start still ends learning
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.start != nullptr ? step.start : "stop");
        listener.log.clear();
        if (step.start != nullptr)
            processor.startMidiLearn(step.start);
        else
            processor.stopMidiLearn();
        EXPECT_EQ(listener.log.joinIntoString(","), step.heard);
        EXPECT_EQ(processor.getMidiLearnTarget(), step.target);
    }
}

TEST_F(MidiFixture, ProcessingMidiAllocatesNothingOnTheAudioThread)
{
    processor.setProgramChangeEnabled(true);
    mapper.mapCcToParam(20, "gain");
    mapper.mapCcToParam(21, "mix");
    // CC 21 drives two parameters, CC 22 drives none, and a program change sits in the middle, so
    // each of these paths is covered.
    mapper.mapCcToParam(21, "mode");
    const auto midi = midiOf(
        {juce::MidiMessage::controllerEvent(1, 20, 0), juce::MidiMessage::controllerEvent(1, 21, 127),
         juce::MidiMessage::controllerEvent(1, 22, 64), juce::MidiMessage::programChange(1, 1),
         juce::MidiMessage::controllerEvent(1, 20, 100), juce::MidiMessage::controllerEvent(1, 21, 3)});
    juce::AudioBuffer<float> audio(2, 16);

    for (const auto* learnTarget : {(const char*)nullptr, "mix"})
    {
        SCOPED_TRACE(learnTarget != nullptr ? "learning" : "not learning");
        if (learnTarget != nullptr)
            processor.startMidiLearn(learnTarget);
        // The buffer is copied before the audio thread starts, so the copy is not counted.
        auto buffer = midi;
        std::size_t allocations = 0;
        std::thread audioThread(
            [&]
            {
                // The counter lives on the audio thread for the four blocks it measures.
                const test::AllocationCounter counter;
                for (int block = 0; block < 4; ++block)
                    processor.processBlock(audio, buffer);
                allocations = counter.count();
            });
        audioThread.join();
        EXPECT_EQ(allocations, 0u);
        if (learnTarget != nullptr)
            processor.stopMidiLearn();
        // Handed-over work, such as the program load and learnt mappings, runs here between the
        // rounds and after the last one.
        ASSERT_TRUE(test::runHandOversSoFar());
    }
}
