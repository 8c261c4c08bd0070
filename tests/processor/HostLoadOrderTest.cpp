#include "tests/support/HandOvers.h"
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>
#include <utility>

using namespace quorin;

namespace
{
struct LoadOrderFixture : ::testing::Test
{
    LoadOrderFixture()
    {
        test::ProductFolders::clear();
        // Host program 0 and MIDI program 0 both set the gain to 3 dB and the mix to 80 %.
        test::writePreset(test::ProductFolders::userPresets().getChildFile("Loud.bvpreset"),
                          {{"gain", "3.0"}, {"mix", "80.0"}});
        test::writePreset(test::ProductFolders::midiPrograms().getChildFile("1.bvpreset"),
                          {{"gain", "3.0"}, {"mix", "80.0"}});
        processor.setUpPresetManagers();
        processor.setClock([this] { return processor.getCreationTime() + 5000; });
        processor.setMidiEnabled(true);
        processor.setProgramChangeEnabled(true);
    }

    ~LoadOrderFixture() override { test::ProductFolders::clear(); }

    /** MIDI program 0 arrives in a block on an audio thread of its own. */
    void queueMidiProgram()
    {
        std::thread(
            [this]
            {
                juce::AudioBuffer<float> audio(2, 16);
                audio.clear();
                juce::MidiBuffer midi;
                midi.addEvent(juce::MidiMessage::programChange(1, 0), 0);
                processor.processBlock(audio, midi);
            })
            .join();
    }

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
        {"a MIDI program change", [&] { queueMidiProgram(); }},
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
            ASSERT_TRUE(test::runHandOversSoFar());
            EXPECT_EQ(processor.gain->getValue(), action.lands ? 3.0 : 0.0);
        }
    }
}

// The host acts while a program loads, beside it: its reset sets the values its copy shows apart
// from the defaults, and skips the rest, also one the load is about to set. The load goes back to
// what it found, whatever the order of its values and the host's; the host's values stand, and the
// program chosen again loads. A value the host only hands back lets the load land. The host hears
// only where the load ended: a value it heard on the way, which the load then took back, would
// stay on its controls, and a host that hands reports back as edits would set it again.
TEST_F(LoadOrderFixture, AProgramLoadTheHostActsInTheMiddleOfGoesBackAndTheHostsValuesStand)
{
    const auto savedState = processor.getState();
    const auto gainIndex = processor.getParamSet().indexOf(processor.gain);
    const auto mixIndex = processor.getParamSet().indexOf(processor.mix);
    // What the processor tells the host (JUCE's report path), the last value per parameter.
    struct HostEar : juce::AudioProcessorListener
    {
        std::map<int, float> heard;
        void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
        {
            heard[index] = value;
        }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    } ear;
    processor.addListener(&ear);
    const juce::ScopeGuard removeEar{[&] { processor.removeListener(&ear); }};
    struct Mover : Param::Listener
    {
        std::function<void()> onLoadedGain;
        void paramValueChanged(Param*, double, double, int source) override
        {
            if (source == ChangeSource::load && onLoadedGain)
                std::exchange(onLoadedGain, {})();
        }
    } mover;
    const auto moverRegistration = processor.gain->addListener(&mover);

    const std::pair<const char*, std::function<void()>> loads[] = {
        {"a host program chosen on the message thread", [&] { processor.setCurrentProgram(0); }},
        {"a host program chosen off the message thread",
         [&]
         {
             std::thread([&] { processor.setCurrentProgram(0); }).join();
             ASSERT_TRUE(test::runHandOversSoFar());
         }},
        {"a host program chosen on the host's thread, loaded on the message thread",
         [&]
         {
             const HostLoadOrder::ChosenEarlier chosen{processor, processor.hostChoseProgram()};
             processor.setCurrentProgram(0);
         }},
        {"a MIDI program change",
         [&]
         {
             queueMidiProgram();
             ASSERT_TRUE(test::runHandOversSoFar());
         }},
    };
    // The host's reset sets the mix to 20 % (its controller, then the block carries the value).
    const auto hostSetsMix = [&] { processor.hostSetValue(mixIndex, processor.mix->convertTo0to1(20.0)); };
    const auto blockCarriesMix = [&]
    { processor.setParameter(mixIndex, (float)processor.mix->convertTo0to1(20.0)); };
    const struct
    {
        const char* name;
        bool beforeTheLoadsValues; // else after its first one
        std::function<void()> duringTheLoad, afterTheLoad;
        bool lands;
    } actions[] = {
        {"the host's reset and its block before the load's values",
         true,
         [&] { hostSetsMix(), blockCarriesMix(); },
         {},
         false},
        {"the host's reset and its block after the load's first value",
         false,
         [&] { hostSetsMix(), blockCarriesMix(); },
         {},
         false},
        {"the host's reset within the load, its block after it", false, hostSetsMix, blockCarriesMix, false},
        {"the host hands back the value that plays",
         false,
         [&] { processor.hostSetValue(mixIndex, processor.mix->getNormalisedValue()); },
         {},
         true},
    };
    for (const auto& [loadName, load] : loads)
    {
        for (const auto& action : actions)
        {
            SCOPED_TRACE(juce::String(loadName) + ", " + action.name);
            processor.setState(savedState);
            processor.setCurrentProgram(-1);
            ASSERT_EQ(processor.gain->getValue(), 0.0);
            ASSERT_EQ(processor.mix->getValue(), 50.0);
            if (action.beforeTheLoadsValues)
                processor.getPresetFileManager()->applyStateHook =
                    [&action, once = true](const juce::XmlElement&, const juce::File&) mutable
                {
                    if (std::exchange(once, false))
                        action.duringTheLoad();
                };
            else
                mover.onLoadedGain = action.duringTheLoad;
            ear.heard.clear();
            load();
            if (action.afterTheLoad)
                action.afterTheLoad();
            processor.getPresetFileManager()->applyStateHook = {};
            mover.onLoadedGain = {};

            EXPECT_EQ(processor.gain->getValue(), action.lands ? 3.0 : 0.0);
            EXPECT_EQ(processor.mix->getValue(), action.lands ? 80.0 : 20.0);
            if (action.lands)
            {
                EXPECT_EQ(ear.heard[gainIndex], (float)processor.gain->getNormalisedValue());
                EXPECT_EQ(ear.heard[mixIndex], (float)processor.mix->getNormalisedValue());
                continue;
            }
            EXPECT_EQ(ear.heard.count(gainIndex), 0u) << "the load's gain, taken back, reached the host";
            if (ear.heard.count(mixIndex) > 0)
            {
                EXPECT_EQ(ear.heard[mixIndex], (float)processor.mix->getNormalisedValue());
            }
            // Nothing of the load stayed: the host's program chosen again loads, and the host's
            // values no longer return after a later load.
            processor.setCurrentProgram(0);
            EXPECT_EQ(processor.gain->getValue(), 3.0);
            EXPECT_EQ(processor.mix->getValue(), 80.0);
        }
    }
}

// Host program choices and MIDI program changes land in the order they came, whichever the message
// thread reaches first: a change that came before a choice never lands over it, one that came after
// lands over it. The preset file the state names tells which landed last.
TEST_F(LoadOrderFixture, ProgramChoicesAndMidiProgramChangesLandInTheOrderTheyCame)
{
    const auto savedState = processor.getState();
    HostLoadOrder::Choice choice;
    const struct
    {
        const char* name;
        std::function<void()> choose, load; // load: where the load runs apart from the choice
        bool loadsAtOnce;
    } choices[] = {
        {"chosen on the message thread", [&] { processor.setCurrentProgram(0); }, {}, true},
        {"chosen off the message thread",
         [&] { std::thread([&] { processor.setCurrentProgram(0); }).join(); },
         {},
         false},
        {"chosen on the host's thread, loaded on the message thread",
         [&] { std::thread([&] { choice = processor.hostChoseProgram(); }).join(); },
         [&]
         {
             const HostLoadOrder::ChosenEarlier chosen{processor, choice};
             processor.setCurrentProgram(0);
         },
         false},
    };
    for (const auto& path : choices)
    {
        for (const bool midiFirst : {true, false})
        {
            if (path.loadsAtOnce && !midiFirst)
                continue;
            SCOPED_TRACE(juce::String(path.name) +
                         (midiFirst ? ", a MIDI program change before" : ", one after"));
            processor.setState(savedState);
            processor.setCurrentProgram(-1);
            if (midiFirst)
                queueMidiProgram();
            path.choose();
            if (!midiFirst)
                queueMidiProgram();
            if (path.load)
                path.load();
            ASSERT_TRUE(test::runHandOversSoFar());
            EXPECT_EQ(processor.getPresetFileManager()->getCurrentFile().getFileName(),
                      midiFirst ? "Loud.bvpreset" : "1.bvpreset");
            EXPECT_EQ(processor.gain->getValue(), 3.0);
        }
    }
}
