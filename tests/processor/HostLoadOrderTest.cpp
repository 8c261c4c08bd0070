#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace quorin;

namespace
{
struct LoadOrderFixture : ::testing::Test
{
    LoadOrderFixture()
    {
        test::ProductFolders::clear();
        // Host program 0 and MIDI program 0 both set the gain to 3 dB.
        test::writePreset(test::ProductFolders::userPresets().getChildFile("Loud.bvpreset"),
                          {{"gain", "3.0"}});
        test::writePreset(test::ProductFolders::midiPrograms().getChildFile("1.bvpreset"), {{"gain", "3.0"}});
        processor.setUpPresetManagers();
        processor.setClock([this] { return processor.getCreationTime() + 5000; });
        processor.setMidiEnabled(true);
        processor.setProgramChangeEnabled(true);
    }

    ~LoadOrderFixture() override { test::ProductFolders::clear(); }

    test::StateTestProcessor processor;
};
} // namespace

// A program handed to the message thread (a host's choice made off it, a MIDI program change from
// the audio thread) that still waits there when the host acts itself does not land after the host's
// action: a value of its own that moves a parameter (a reset, its control) or a state it hands over.
// A value the host only hands back, which moves nothing, leaves the load to come.
TEST_F(LoadOrderFixture, AWaitingProgramLandsOnlyWhenTheHostHasNotActedSince)
{
    const auto savedState = processor.getState();
    const std::pair<const char*, std::function<void()>> queued[] = {
        {"a host program chosen off the message thread",
         [&] { std::thread([&] { processor.setCurrentProgram(0); }).join(); }},
        {"a MIDI program change",
         [&]
         {
             std::thread(
                 [&]
                 {
                     juce::AudioBuffer<float> audio(2, 16);
                     audio.clear();
                     juce::MidiBuffer midi;
                     midi.addEvent(juce::MidiMessage::programChange(1, 0), 0);
                     processor.processBlock(audio, midi);
                 })
                 .join();
         }},
    };
    const struct
    {
        const char* name;
        std::function<void()> act;
        bool lands;
    } actions[] = {
        {"the host moves a parameter", [&] { processor.hostSetValue(1, 0.9); }, false},
        {"the host hands over a state", [&] { processor.setState(savedState); }, false},
        {"the host hands back the value that plays",
         [&] { processor.hostSetValue(1, processor.mix->getNormalisedValue()); }, true},
    };
    for (const auto& [queuedName, queue] : queued)
    {
        for (const auto& action : actions)
        {
            SCOPED_TRACE(juce::String(queuedName) + ", then " + action.name);
            processor.setState(savedState);
            // Chosen again, a host program loads only once another was chosen in between.
            processor.setCurrentProgram(-1);
            processor.mix->setValue(50.0, ChangeSource::load);
            ASSERT_EQ(processor.gain->getValue(), 0.0);
            queue();
            action.act();
            test::pumpMessages(50);
            EXPECT_EQ(processor.gain->getValue(), action.lands ? 3.0 : 0.0);
        }
    }
}
