// What a host restores and sets stands: a session reopened in each order a host may restore it in
// plays and shows as saved, the host's own change while the transport plays is not answered with an
// older value, a reset from free times shows what the mode switch converted, and a session saved
// before any block stores what plays. The host here shows the declared defaults for a new instance
// and passes every value its controls take to the processor with the next block, as Ardour 7.3 does.
#include "hosts/vst3/HeadlessHost.h"
#include "tests/deliverables/SorvelHostFixture.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
class SorvelHostSyncRestore : public quorin::host::test::SorvelHostFixture
{
protected:
    /** A new instance as Ardour makes it: its controls start from the declared defaults. */
    void loadAsArdour()
    {
        host.showDeclaredDefaultsAtLoad(true);
        host.passEditsToProcessor(true);
        host.handOutputChangesOnUiTurn(true);
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    }

    /** The state of "1 Alpha" (free times 0.25 s and 0.5 s, Filter LFO Rate 1.5) over the current one. */
    juce::MemoryBlock alphaState()
    {
        return stateWith({{"timesLink", "0.0"},
                          {"syncLeft", "0.0"},
                          {"syncRight", "0.0"},
                          {"timeLeft", "0.25"},
                          {"timeRight", "0.5"},
                          {"filterLFORate", "1.5"}});
    }

    /** The parameter values the processor plays, as its state writes them. */
    std::map<juce::String, double> playedValues()
    {
        std::map<juce::String, double> values;
        const auto xml = stateXml(host.getComponentState());
        if (const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr)
            for (int i = 0; i < params->getNumAttributes(); ++i)
                values[params->getAttributeName(i)] = params->getAttributeValue(i).getDoubleValue();
        return values;
    }

    double played(const char* parameterId) { return playedValues()[parameterId]; }

    /** Each parameter whose value differs between the two, by title. */
    juce::StringArray differing(const std::map<unsigned, double>& a, const std::map<unsigned, double>& b,
                                const char* aName, const char* bName)
    {
        juce::StringArray result;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if (std::abs(a.at(info.id) - b.at(info.id)) > 1.0e-5)
                result.add(info.title + ": " + aName + " " +
                           host.getParamStringByValue(info.id, a.at(info.id)) + ", " + bName + " " +
                           host.getParamStringByValue(info.id, b.at(info.id)));
        }
        return result;
    }

    /** The host's controls, the controller and the processor hold the same values. */
    void expectAllAgree(const std::string& when)
    {
        const auto shown = shownValues();
        const auto controller = controllerValues();
        const auto processor = processorValues();
        const auto shownAndPlayed = differing(shown, processor, "shows", "plays");
        const auto controllerAndPlayed = differing(controller, processor, "controller", "plays");
        EXPECT_TRUE(shownAndPlayed.isEmpty()) << when << ":\n" << shownAndPlayed.joinIntoString("\n");
        EXPECT_TRUE(controllerAndPlayed.isEmpty()) << when << ":\n"
                                                   << controllerAndPlayed.joinIntoString("\n");
    }
};

// A session saved with free times is reopened in a new instance, the host restoring it in each
// order: its controls' values one by one and the saved state, in either order or alone, the state
// on the UI thread or another, before the first block, after blocks, while the transport plays or
// before the host hands the first block's output on; with and without a default preset. The
// saved values stand: the processor plays them and the host and the controller show them.
TEST_F(SorvelHostSyncRestore, aReopenedSessionPlaysAndShowsAsSavedInEachRestoreOrder)
{
    const auto defaultPreset = quorin::test::writePreset(
        presets.getChildFile("Default.bvpreset"), std::map<juce::String, double>{{"dryWet", 40.0},
                                                                                 {"outputGain", 3.0},
                                                                                 {"timeLeft", 0.9},
                                                                                 {"timeSyncedLeft", 9.0},
                                                                                 {"filterLFORate", 4.0},
                                                                                 {"feedbackLeft", 20.0}});

    // The session: "1 Alpha" (free times 0.25 s and 0.5 s, Filter LFO Rate 1.5) loaded, as the host
    // saves it: the values its controls show and the component's state.
    loadAsArdour();
    const auto alpha = alphaState();
    ASSERT_TRUE(host.loadPresetUnderStateLock(alpha));
    play(200);
    const auto savedState = host.getComponentState();
    const auto savedShown = shownValues();
    const auto savedPlayed = playedValues();
    ASSERT_NEAR(savedPlayed.at("timeLeft"), 0.25, 1.0e-6);
    ASSERT_NEAR(savedPlayed.at("filterLFORate"), 1.5, 1.0e-6);
    const auto programParameter = host.findProgramChange();
    host.unload();

    const auto restoreValues = [&]
    {
        for (const auto& [id, value] : savedShown)
            if (!programParameter.has_value() || id != *programParameter)
                host.setParamNormalized(id, value);
    };
    const auto restoreState = [&] { ASSERT_TRUE(host.loadPresetUnderStateLock(savedState)); };
    const std::vector<std::pair<const char*, std::function<void()>>> orders{
        {"values, then the state", [&] { restoreValues(), restoreState(); }},
        {"the state, then values", [&] { restoreState(), restoreValues(); }},
        {"values alone", restoreValues},
        {"the state alone", restoreState},
        {"the state on a loader thread, then values",
         [&] { std::thread(restoreState).join(), restoreValues(); }},
        {"the component's state, values, then the controller's",
         [&]
         {
             ASSERT_TRUE(host.setComponentState(savedState));
             restoreValues();
             ASSERT_TRUE(host.setControllerComponentState(savedState));
         }},
    };
    enum class Timing
    {
        beforeTheFirstBlock,
        afterBlocks,
        whilePlaying,
        // The host hands the first block's output changes to the controller after the restore.
        afterAFirstBlockHandedOnLater
    };

    for (const bool withDefaultPreset : {false, true})
    {
        if (withDefaultPreset)
            setDefaultPreset(defaultPreset);
        else
            settingsFile().deleteFile();

        for (const auto& [orderName, restore] : orders)
        {
            for (const auto timing : {Timing::beforeTheFirstBlock, Timing::afterBlocks, Timing::whilePlaying,
                                      Timing::afterAFirstBlockHandedOnLater})
            {
                const auto when =
                    juce::String(withDefaultPreset ? "with" : "without") + " a default preset, " + orderName +
                    (timing == Timing::beforeTheFirstBlock ? ", before the first block"
                     : timing == Timing::afterBlocks       ? ", after blocks"
                     : timing == Timing::whilePlaying      ? ", while playing"
                                                           : ", after a first block handed on later");
                SCOPED_TRACE(when);
                host.setPlaying(timing == Timing::whilePlaying);
                loadAsArdour();
                if (timing == Timing::afterBlocks || timing == Timing::whilePlaying)
                    play(150);
                if (timing == Timing::afterAFirstBlockHandedOnLater)
                {
                    ASSERT_TRUE(host.process({}));
                }
                restore();
                play(300);

                const auto nowPlayed = playedValues();
                juce::StringArray lost;
                for (const auto& [id, value] : savedPlayed)
                    if (std::abs(nowPlayed.at(id) - value) > 1.0e-5)
                        lost.add(id + " saved " + juce::String(value) + ", plays " +
                                 juce::String(nowPlayed.at(id)));
                EXPECT_TRUE(lost.isEmpty()) << lost.joinIntoString("\n");
                const auto shownLost = differing(shownValues(), savedShown, "shows", "saved");
                EXPECT_TRUE(shownLost.isEmpty()) << shownLost.joinIntoString("\n");
                const auto controllerLost = differing(controllerValues(), savedShown, "controller", "saved");
                EXPECT_TRUE(controllerLost.isEmpty()) << controllerLost.joinIntoString("\n");
                host.unload();
                host.setPlaying(false);
            }
        }
    }
}

// The host's own change while the transport plays, on a fresh instance and after a MIDI program
// change loaded another value: nothing the plug-in reports from inside that call carries an older
// value of the parameter, and after one block the processor, the controller and the host agree.
TEST_F(SorvelHostSyncRestore, theHostsOwnChangeStandsWhetherPlayingOrStopped)
{
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/1 low.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -9.0}});
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/2 mid.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -6.0}});

    for (const bool playing : {true, false})
    {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        // The user moves a control of the new instance after its first block, before the host has
        // handed that block's output changes to the controller.
        loadAsArdour();
        host.setPlaying(playing);
        ASSERT_TRUE(host.process({}));
        const auto timeLeft = idOf("Time Left");
        const auto gain = idOf("Output Gain");

        const auto setAndCheck = [&](unsigned id, double value, const char* what)
        {
            host.takePerformedEdits();
            ASSERT_TRUE(host.setParamNormalized(id, value));
            for (const auto& [editedId, editedValue] : host.takePerformedEdits())
                EXPECT_FALSE(editedId == id && std::abs(editedValue - value) > 1.0e-6)
                    << what << ": reported " << editedValue << " inside the host's call setting " << value;
            ASSERT_TRUE(host.process({})); // one block: the host passes its value on with it
            EXPECT_NEAR(host.getShownValue(id), value, 1.0e-6) << what;
            EXPECT_NEAR(host.getParamNormalized(id), value, 1.0e-6) << what;
        };

        setAndCheck(timeLeft, 0.75, "a fresh instance");
        EXPECT_NEAR(played("timeLeft"), 0.001 + 0.75 * 1.999, 1.0e-3);

        // MIDI program change 1 ("2 mid", -6 dB) as a point of the program-change parameter.
        const auto midiOn = editedState(
            [](juce::XmlElement& root)
            {
                root.setAttribute("isMidiEnabled", "1");
                root.setAttribute("isMidiProgramChangeEnabled", "1");
            });
        ASSERT_TRUE(host.loadPresetUnderStateLock(midiOn));
        const auto programParameter = host.findProgramChange();
        ASSERT_TRUE(programParameter.has_value());
        const auto numPrograms = host.getRootProgramNames().size();
        ASSERT_GT(numPrograms, 1);
        ASSERT_TRUE(host.processAt({{{*programParameter, 1.0 / (numPrograms - 1.0)}, 10}}));
        // The program loads on the plug-in's message thread; the user's change comes before the
        // host's next block.
        for (int waited = 0; waited < 4000 && std::abs(played("outputGain") + 6.0) > 1.0e-3; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NEAR(played("outputGain"), -6.0, 1.0e-3);

        setAndCheck(gain, quorin::host::test::sorvelOutputGain(-4.0), "after a MIDI program change");
        EXPECT_NEAR(played("outputGain"), -4.0, 1.0e-3);
        expectAllAgree(playing ? "playing" : "stopped");
        host.unload();
        host.setPlaying(false);
    }
}

// A reopened session reaches the host as the values it restored, never as an edit of the plug-in's
// own: a host that marks its preset as changed on any edit from the plug-in (Ardour does) would show
// the reopened session's preset as modified. The saved state has free times (the times the sync
// switches convert while it loads) or a new instance's synced ones; the host restores it as Ardour
// does (the component's state, then the controller's, then each value it reads back set again
// after the first block), the state under its lock, or the state from a loader thread; before or
// after blocks.
TEST_F(SorvelHostSyncRestore, aRestoredStateReachesTheHostAsNoEditOfThePlugins)
{
    loadAsArdour();
    play(100);
    const auto synced = host.getComponentState();
    const auto freeTimes = alphaState();
    host.unload();

    for (const auto& [stateName, state] :
         {std::pair{"free times", freeTimes}, std::pair{"synced times", synced}})
    {
        const auto restoreAsArdour = [&, &state = state]
        {
            ASSERT_TRUE(host.setComponentState(state));
            ASSERT_TRUE(host.setControllerComponentState(state));
        };
        const auto restoreUnderLock = [&, &state = state]
        { ASSERT_TRUE(host.loadPresetUnderStateLock(state)); };
        const auto restoreFromLoader = [&, &state = state]
        {
            std::thread([&] { ASSERT_TRUE(host.setComponentState(state)); }).join();
            ASSERT_TRUE(host.setControllerComponentState(state));
        };
        const std::vector<std::pair<const char*, std::function<void()>>> orders{
            {"as Ardour", restoreAsArdour},
            {"under the state lock", restoreUnderLock},
            {"from a loader thread", restoreFromLoader}};

        for (const auto& [orderName, restore] : orders)
        {
            for (const bool afterBlocks : {false, true})
            {
                SCOPED_TRACE(juce::String(stateName) + ", " + orderName +
                             (afterBlocks ? ", after blocks" : ", before the first block"));
                loadAsArdour();
                if (afterBlocks)
                    play(100);
                host.takePerformedEdits();
                restore();
                play(200);
                // Ardour reads every value after the restore and sets each control's value again.
                for (const auto& [id, value] : controllerValues())
                    host.setParamNormalized(id, value);
                play(200);

                juce::StringArray edits;
                for (const auto& [id, value] : host.takePerformedEdits())
                    edits.add(juce::String(id) + " " + host.getParamStringByValue(id, value));
                EXPECT_TRUE(edits.isEmpty()) << edits.joinIntoString("\n");
                host.unload();
            }
        }
    }
}

// A reset as Ardour makes it (each control that differs from its declared default set to it, and
// passed to the processor) from a preset with free times: what the switch to synced times converts
// reaches the host's controls, playing or stopped.
TEST_F(SorvelHostSyncRestore, aResetFromFreeTimesShowsWhatTheModeSwitchConverts)
{
    for (const bool playing : {false, true})
    {
        SCOPED_TRACE(playing ? "playing" : "stopped");
        loadAsArdour();
        host.setPlaying(playing);
        play(100);
        const auto freeTimes = stateWith({{"timesLink", "0.0"},
                                          {"syncLeft", "0.0"},
                                          {"syncRight", "0.0"},
                                          {"timeLeft", "0.25"},
                                          {"timeRight", "0.5"},
                                          {"timeSyncedLeft", "6.0"},
                                          {"timeSyncedRight", "6.0"}});
        ASSERT_TRUE(host.loadPresetUnderStateLock(freeTimes));
        play(200);

        ASSERT_FALSE(resetShownToDefaults().empty());
        play(1000);
        expectAllAgree(playing ? "after a reset, playing" : "after a reset, stopped");
        host.unload();
        host.setPlaying(false);
    }
}

// A host that shows the declared defaults saves a new instance before any block: what it stores is
// what the plug-in plays, with and without a default preset.
TEST_F(SorvelHostSyncRestore, aSaveBeforeAnyBlockStoresWhatPlays)
{
    const auto defaultPreset = quorin::test::writePreset(
        presets.getChildFile("Default.bvpreset"),
        std::map<juce::String, double>{{"outputGain", -3.0}, {"feedbackLink", 0.0}, {"filterLFORate", 2.67}});
    for (const bool withDefaultPreset : {false, true})
    {
        SCOPED_TRACE(withDefaultPreset ? "with a default preset" : "without a default preset");
        if (withDefaultPreset)
            setDefaultPreset(defaultPreset);
        loadAsArdour();
        expectAllAgree("before any block");
        host.unload();
    }
}
} // namespace

#endif
