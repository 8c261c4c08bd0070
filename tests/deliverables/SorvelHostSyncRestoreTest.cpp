// What a host restores and sets stands: a session reopened in each order a host may restore it in
// plays and shows as saved, the host's own change while the transport plays is not answered with an
// older value, and a session saved before any block stores what plays. The host here shows the
// declared defaults for a new instance and passes every value its controls take to the processor
// with the next block, as Ardour 7.3 does; a model of Ardour's side drives resets, switches,
// automation, reopened sessions and program changes and finds the host holding what plays.
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XErrorGuard.h"
#include "tests/deliverables/SorvelHostFixture.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <utility>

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
            deleteSettingsFile();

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
        // The program loads on the plug-in's message thread, which hands the host what it moved
        // once it has landed; the user acts on what the host then shows, before its next block.
        // A value playing is no sign: the load may still be under way. The bound only ends a hang.
        const auto minus6 = quorin::host::test::sorvelOutputGain(-6.0);
        for (int round = 0; round < 60000 && std::abs(host.getShownValue(gain) - minus6) > 1.0e-6; ++round)
        {
            host.runUiThreadCalls();
            ASSERT_TRUE(host.process({}));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NEAR(host.getShownValue(gain), minus6, 1.0e-6)
            << "the program's values never reached the host";
        ASSERT_NEAR(played("outputGain"), -6.0, 1.0e-3);

        setAndCheck(gain, quorin::host::test::sorvelOutputGain(-4.0), "after a MIDI program change");
        EXPECT_NEAR(played("outputGain"), -4.0, 1.0e-3);
        expectAllAgree(playing ? "playing" : "stopped");
        host.unload();
        host.setPlaying(false);
    }
}

// What the host held for an instance it removes stays with it: the output changes it had not yet
// handed to the controller and its values waiting for the next block. A new instance handed them
// would take them for the host's own values, play them and show others.
TEST_F(SorvelHostSyncRestore, aNewInstanceGetsNothingTheHostHeldForTheOneBefore)
{
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/1 low.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -9.0}});
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/2 mid.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -6.0}});
    const auto minus6 = quorin::host::test::sorvelOutputGain(-6.0);

    const std::vector<std::pair<const char*, std::function<void(unsigned gain)>>> leftBehind{
        {"output changes not yet handed to the controller",
         [&](unsigned gain)
         {
             // A MIDI program change moves the gain; its output change reaches the host's control
             // with a block, and the controller only on the host's next UI turn.
             ASSERT_TRUE(host.loadPresetUnderStateLock(editedState(
                 [](juce::XmlElement& root)
                 {
                     root.setAttribute("isMidiEnabled", "1");
                     root.setAttribute("isMidiProgramChangeEnabled", "1");
                 })));
             const auto programParameter = host.findProgramChange();
             ASSERT_TRUE(programParameter.has_value());
             ASSERT_TRUE(host.processAt(
                 {{{*programParameter, 1.0 / (host.getRootProgramNames().size() - 1.0)}, 10}}));
             for (int round = 0; round < 60000 && std::abs(host.getShownValue(gain) - minus6) > 1.0e-6;
                  ++round)
             {
                 ASSERT_TRUE(host.process({}));
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             }
             ASSERT_NEAR(host.getShownValue(gain), minus6, 1.0e-6);
         }},
        {"a value of the host's own waiting for the next block",
         [&](unsigned gain) { ASSERT_TRUE(host.setParamNormalized(gain, minus6)); }},
    };

    for (const auto& [what, leave] : leftBehind)
    {
        SCOPED_TRACE(what);
        loadAsArdour();
        ASSERT_TRUE(host.process({}));
        leave(idOf("Output Gain"));
        host.unload();

        loadAsArdour();
        const auto gain = idOf("Output Gain");
        play(50);
        EXPECT_NEAR(played("outputGain"), 0.0, 1.0e-3);
        EXPECT_NEAR(host.getParamNormalized(gain), host.getShownValue(gain), 1.0e-6);
        expectAllAgree(what);
        host.unload();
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

// Ardour 7.3's side of a session, modelled: the host keeps its own copy of each value, starts a new
// instance's copy from the declared defaults, and changes it only by what the plug-in reports
// (performEdit, output parameter changes, every value read again on a request to re-read them) and
// by its own values. Its reset sets, in parameter order, each value whose copy differs from the
// declared default, and passes it to the processor with the next block; from its realtime thread
// it makes the same calls on that thread. Its automation sets values in the process data while
// the transport plays and hands them to the controller on its next UI turn, as it hands on output
// parameter changes. A session reopens as Ardour restores it: the state to the component and the
// controller, the values read again, then each saved value that differs set again.
//
// Random sequences of its actions run from every host program (the user's and factory presets),
// with and without a default preset, the plug-in's editor open (the plug-in then runs its messages
// on the host's UI thread) or closed. After each action and a block, the host's copy is what the
// processor plays, for every parameter.
class SorvelArdourModel : public SorvelHostSyncRestore
{
protected:
    void SetUp() override
    {
        SorvelHostSyncRestore::SetUp();
        quorin::test::writePreset(presets.getChildFile("1 Alpha.bvpreset"),
                                  std::map<juce::String, double>{{"timesLink", 0.0},
                                                                 {"syncLeft", 0.0},
                                                                 {"syncRight", 0.0},
                                                                 {"timeLeft", 0.25},
                                                                 {"timeRight", 0.5},
                                                                 // The notes a new instance starts with.
                                                                 {"timeSyncedLeft", 5.0},
                                                                 {"timeSyncedRight", 6.0},
                                                                 {"filterLFORate", 1.5}});
        quorin::test::writePreset(presets.getChildFile("2 Linked.bvpreset"),
                                  std::map<juce::String, double>{{"delaysLink", 1.0},
                                                                 {"inputGainsLink", 1.0},
                                                                 {"timesLink", 1.0},
                                                                 {"feedbackLink", 1.0},
                                                                 {"modLink", 1.0},
                                                                 {"leftInputGain", -6.0},
                                                                 {"rightInputGain", -6.0},
                                                                 {"timeSyncedLeft", 9.0},
                                                                 {"timeSyncedRight", 9.0}});
        quorin::test::writePreset(
            presets.getChildFile("MIDI Programs/1 free.bvpreset"),
            std::map<juce::String, double>{
                {"syncLeft", 0.0}, {"syncRight", 0.0}, {"timeRight", 0.7}, {"filterSync", 1.0}});
        // A factory preset, in the bank every user shares: synced times, links and the synced filter.
        factoryPreset = quorin::test::writePreset(factoryPresets().getChildFile("Echo Synced.bvpreset"),
                                                  std::map<juce::String, double>{{"syncLeft", 1.0},
                                                                                 {"syncRight", 1.0},
                                                                                 {"timeSyncedLeft", 11.0},
                                                                                 {"timeSyncedRight", 3.0},
                                                                                 {"feedbackLink", 1.0},
                                                                                 {"freqShiftLink", 1.0},
                                                                                 {"filterSync", 1.0},
                                                                                 {"filterSyncedTime", 4.0}});
        defaultPreset =
            quorin::test::writePreset(presets.getParentDirectory().getChildFile("Default.bvpreset"),
                                      std::map<juce::String, double>{{"delaysLink", 0.0},
                                                                     {"inputGainsLink", 1.0},
                                                                     {"feedbackLink", 1.0},
                                                                     {"timeSyncedLeft", 4.0},
                                                                     {"outputGain", -2.0}});
        ASSERT_EQ(probe.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    }

    void TearDown() override
    {
        host.unload();
        probe.unload();
        window.reset();
        SorvelHostSyncRestore::TearDown();
        defaultPreset.deleteFile();
        factoryPreset.deleteFile();
    }

    /** Sorvel's factory bank: the first folder of $XDG_DATA_DIRS, which the test's home sets. */
    static juce::File factoryPresets()
    {
        const auto dataDirs = juce::String::fromUTF8(std::getenv("XDG_DATA_DIRS"));
        return juce::File(dataDirs.upToFirstOccurrenceOf(":", false, false))
            .getChildFile("Brenvo/sorvel/presets");
    }

    /** What the processor plays, normalised: its state loaded into a second instance, whose
        controller then holds it (the host's instance is left as it is). */
    std::map<unsigned, double> played() { return valuesOf(host.getComponentState()); }

    /** What this state holds, normalised, as a controller given it holds it (read through a second
        instance). */
    std::map<unsigned, double> valuesOf(const juce::MemoryBlock& state)
    {
        EXPECT_TRUE(probe.setComponentState(state));
        EXPECT_TRUE(probe.setControllerComponentState(state));
        std::map<unsigned, double> values;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto id = probe.getParameterInfo(i).id;
            values[id] = probe.getParamNormalized(id);
        }
        return values;
    }

    /** The parameters whose copy differs from what plays, by title. */
    juce::StringArray copyAndPlayedDiffer()
    {
        return differing(shownValues(), played(), "the host holds", "the plug-in plays");
    }

    /** Rounds of the host (a UI turn, a block, a UI turn) that a wait runs at most: far more than any
        loaded machine needs, so the bound only ends a hang and never fails a slow run. */
    static constexpr int hangRounds = 4000;

    /** One round of the host: its UI turn, a block, a pause for the plug-in's message thread, its UI
        turn again. */
    bool hostRound()
    {
        host.runUiThreadCalls();
        const bool processed = host.process({});
        host.runUiThreadCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        host.runUiThreadCalls();
        return processed;
    }

    /** A block; then, as the host goes on (its UI turns, more blocks), the copy reaches what plays:
        the rounds end as soon as it does. Returns what still differs after the hang bound. */
    juce::StringArray settle()
    {
        juce::StringArray differ;
        for (int round = 0; round < hangRounds; ++round)
        {
            if (!hostRound())
                return {"the block failed"};
            differ = copyAndPlayedDiffer();
            if (differ.isEmpty())
                break;
        }
        return differ;
    }

    /** The presets a state names (the file names of its preset references) and whether each is
        unmodified. */
    static std::vector<std::pair<juce::String, bool>> presetsNamedBy(const juce::MemoryBlock& state)
    {
        std::vector<std::pair<juce::String, bool>> named;
        const auto xml = stateXml(state);
        std::vector<const juce::XmlElement*> pending{xml.get()};
        while (!pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            if (element == nullptr)
                continue;
            if (element->hasTagName("lastPreset"))
                named.emplace_back(element->getStringAttribute("path")
                                       .fromLastOccurrenceOf("/", false, false)
                                       .upToLastOccurrenceOf(".", false, false),
                                   element->getStringAttribute("dirty") == "0");
            for (const auto* child : element->getChildIterator())
                pending.push_back(child);
        }
        return named;
    }

    /** Whether the processor's state names this preset, unmodified. */
    bool namesPresetUnmodified(const juce::String& name)
    {
        const auto named = presetsNamedBy(host.getComponentState());
        return std::find(named.begin(), named.end(), std::pair{name, true}) != named.end();
    }

    /** A program the host chose or a MIDI program change loads on the plug-in's message thread: the
        host goes on (blocks, its UI turns) until the state names that preset, unmodified. The
        caller waits only for a load it expects, after which the host does nothing of its own
        until it lands: one that never lands ends the wait at the hang bound and is counted. Returns
        what the state names then, empty once the preset landed. */
    juce::String awaitPreset(const juce::String& name)
    {
        for (int round = 0; !namesPresetUnmodified(name); ++round)
        {
            if (round == hangRounds)
            {
                ++loadsNotLanded;
                juce::StringArray named;
                for (const auto& [preset, unmodified] : presetsNamedBy(host.getComponentState()))
                    named.add(preset + (unmodified ? " (unmodified)" : " (modified)"));
                return "\"" + name + "\" never landed; the state names " + named.joinIntoString(", ");
            }
            EXPECT_TRUE(hostRound());
        }
        return {};
    }

    /** The host plays until the instance is past its first second, in which a host program it
        chooses loads nothing. */
    void playPastTheFirstSecond()
    {
        while (std::chrono::steady_clock::now() - loadedAt < std::chrono::milliseconds(1100))
            play(20);
    }

    /** A new instance as Ardour makes it, its editor open or not, with MIDI program changes on,
        by default past its first second. */
    void newInstance(bool withDefaultPreset, bool editorOpen, bool pastTheFirstSecond = true)
    {
        host.unload();
        if (withDefaultPreset)
            setDefaultPreset(defaultPreset);
        else
            deleteSettingsFile();
        host.showOutputChanges(false);
        loadAsArdour();
        loadedAt = std::chrono::steady_clock::now();
        if (editorOpen)
        {
            if (window == nullptr)
            {
                window = std::make_unique<juce::Component>();
                window->setSize(1200, 700);
                window->addToDesktop(0);
                window->setVisible(true);
            }
            ASSERT_TRUE(host.openEditor((unsigned long)(juce::pointer_sized_uint)window->getWindowHandle()));
        }
        play(100);
        const auto midiOn = editedState(
            [](juce::XmlElement& root)
            {
                root.setAttribute("isMidiEnabled", "1");
                root.setAttribute("isMidiProgramChangeEnabled", "1");
            });
        ASSERT_TRUE(host.loadPresetUnderStateLock(midiOn));
        // A host program chosen in an instance's first second loads nothing.
        if (pastTheFirstSecond)
            playPastTheFirstSecond();
        else
            play(50);
    }

    bool playsOtherThanDeclaredDefaults()
    {
        const auto plays = played();
        for (int i = 0; i < numSorvelParameters; ++i)
            if (const auto info = host.getParameterInfo(i);
                std::abs(plays.at(info.id) - info.defaultValue) > 1.0e-5)
                return true;
        return false;
    }

    /** Ardour's reset: in parameter order, each value whose copy differs from the declared
        default is set to it, on this thread. */
    void resetAsArdour()
    {
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if ((float)host.getShownValue(info.id) != (float)info.defaultValue)
                host.setParamNormalized(info.id, info.defaultValue);
        }
    }

    /** The parameters whose value differs between what plays and the start values, by title. */
    juce::StringArray playedAndStartDiffer(const std::map<unsigned, double>& start)
    {
        return differing(played(), start, "plays", "a new instance plays");
    }

    /** Ardour's reset as its UI thread (or realtime thread) makes it while its realtime thread
        goes on: a block runs after the first `split` values it sets (all of them for a split past
        the last), and the plug-in's messages run then too when `messagesAtSplit` (an open editor
        runs them on the host's UI thread, between the host's own calls). */
    void resetAsArdour(int split, bool messagesAtSplit)
    {
        int sent = 0;
        const auto splitHere = [&]
        {
            EXPECT_TRUE(host.process({}));
            if (messagesAtSplit)
                host.runUiThreadCalls();
        };
        if (split == 0)
            splitHere();
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if ((float)host.getShownValue(info.id) != (float)info.defaultValue)
            {
                host.setParamNormalized(info.id, info.defaultValue);
                if (++sent == split)
                    splitHere();
            }
        }
        if (split > sent)
            splitHere();
    }

    int indexOf(unsigned id)
    {
        for (int i = 0; i < numSorvelParameters; ++i)
            if (host.getParameterInfo(i).id == id)
                return i;
        return -1;
    }

    juce::String titleOf(unsigned id) { return host.getParameterInfo(indexOf(id)).title; }

    /** The host's own switch of a parameter (its generic control), on the UI thread. */
    void toggle(unsigned id) { host.setParamNormalized(id, host.getShownValue(id) > 0.5 ? 0.0 : 1.0); }

    /** The delay a side plays, in seconds, as the host's controls show it: its free time, or the
        length of its note at 120 BPM in 4/4 when synced ("3/16" is 3/16 of a 2 s whole note, "d"
        adds half, "T" takes two thirds). */
    double shownDelay(const char* side)
    {
        const auto title = [side](const char* what) { return juce::String(what) + " " + side; };
        if (host.getShownValue(idOf(title("Sync").toRawUTF8())) <= 0.5)
            return 0.001 + host.getShownValue(idOf(title("Time").toRawUTF8())) * 1.999;
        const auto synced = idOf(title("Time Synced").toRawUTF8());
        const auto note = host.getParamStringByValue(synced, host.getShownValue(synced));
        const auto whole = note.upToFirstOccurrenceOf("/", false, false).getDoubleValue() /
                           note.fromFirstOccurrenceOf("/", false, false).getDoubleValue();
        return 2.0 * whole * (note.endsWith("d") ? 1.5 : note.endsWith("T") ? 2.0 / 3.0 : 1.0);
    }

    /** An impulse through the stopped host's blocks: the first echo on each channel, in seconds
        (the first sample reaching half the channel's peak), or -1 for none within 2.2 s. */
    std::array<double, 2> renderedEchoes()
    {
        constexpr double rate = 48000.0;
        host.feedInput({1.0f});
        std::vector<std::vector<float>> output(2);
        while (output[0].size() < (size_t)(2.2 * rate))
        {
            EXPECT_TRUE(host.process({}));
            auto block = host.takeOutput();
            for (size_t channel = 0; channel < 2; ++channel)
                output[channel].insert(output[channel].end(), block[channel].begin(), block[channel].end());
        }
        std::array<double, 2> echoes{-1.0, -1.0};
        for (size_t channel = 0; channel < 2; ++channel)
        {
            const auto& x = output[channel];
            float peak = 0.0f;
            for (const auto sample : x)
                peak = std::max(peak, std::abs(sample));
            for (size_t i = 0; i < x.size() && peak > 1.0e-3f; ++i)
                if (std::abs(x[i]) >= 0.5f * peak)
                {
                    echoes[channel] = (double)i / rate;
                    break;
                }
        }
        return echoes;
    }

    /** Each side whose rendered echo is not the delay the host shows for it (within a millisecond). */
    juce::StringArray echoesAndShownDiffer()
    {
        juce::StringArray differ;
        const auto echoes = renderedEchoes();
        for (const auto& [channel, side] : {std::pair{0, "Left"}, std::pair{1, "Right"}})
        {
            const auto shown = shownDelay(side);
            if (std::abs(echoes[(size_t)channel] - shown) > 0.001)
                differ.add(juce::String(side) + " delay: the host shows " + juce::String(shown * 1000.0, 1) +
                           " ms, the channel echoes at " + juce::String(echoes[(size_t)channel] * 1000.0, 1) +
                           " ms");
        }
        return differ;
    }

    /** A new instance as the host sets one up, then given a state of the host's own: the
        instance's state with these values set, which the host keeps to restore later. Returns
        what the state holds, by parameter id. */
    std::map<unsigned, double>
    newInstanceWithTheHostsState(const std::map<juce::String, juce::String>& hostsValues,
                                 juce::MemoryBlock& state)
    {
        newInstance(false, false);
        state = stateWith(hostsValues);
        return valuesOf(state);
    }

    /** The host's program menu chooses this program; with wait, returns once the plug-in's message
        thread loaded it, no block running (the bound only ends a hang). */
    bool chooseHostProgram(const juce::String& name, bool wait = true)
    {
        const auto programId = host.findProgramChange();
        const auto names = host.getRootProgramNames();
        const auto index = names.indexOf(name);
        if (!programId.has_value() || index < 0)
        {
            ADD_FAILURE() << "no host program " << name << " in " << names.joinIntoString(", ");
            return false;
        }
        host.setParamNormalized(*programId, index / (double)(names.size() - 1));
        return !wait || waitUntilLoaded(name);
    }

    /** The host settles (blocks, its UI turns): it holds what plays, and these values play. */
    void expectSettledOn(const std::map<unsigned, double>& values, const char* whatHoldsThem)
    {
        const auto differ = settle();
        EXPECT_TRUE(differ.isEmpty()) << differ.joinIntoString("\n");
        const auto lost = differing(played(), values, "plays", whatHoldsThem);
        EXPECT_TRUE(lost.isEmpty()) << lost.joinIntoString("\n");
    }

    /** Whether the plug-in's message thread loads this preset on its own, with the host idle. */
    bool waitUntilLoaded(const juce::String& preset)
    {
        for (int round = 0; round < hangRounds && !namesPresetUnmodified(preset); ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        return namesPresetUnmodified(preset);
    }

    Vst3InterfaceHost probe;
    std::chrono::steady_clock::time_point loadedAt;
    int loadsNotLanded = 0;
    std::unique_ptr<juce::Component> window;
    juce::File defaultPreset, factoryPreset;
};

// Ardour's "Reset Plugin" from a preset with free times and no default preset (the sync switches
// convert the free times into notes), and from a preset with the links on while a default preset
// with Delays Link off and Input Gains Link on is set (Delays Link sets the other links): the host
// holds what plays.
TEST_F(SorvelArdourModel, aResetShowsWhatItsSwitchesChanged)
{
    const bool display = HostEditorWindow::hasDisplay();
    if (display)
        XErrorGuard::install();
    for (const auto& [preset, withDefaultPreset] : {std::pair{"1 Alpha", false}, std::pair{"2 Linked", true}})
    {
        for (const bool editorOpen : {false, true})
        {
            if (editorOpen && !display)
                continue;
            SCOPED_TRACE(juce::String(preset) + (editorOpen ? ", the editor open" : ", the editor closed"));
            newInstance(withDefaultPreset, editorOpen);
            const auto programId = host.findProgramChange();
            ASSERT_TRUE(programId.has_value());
            const auto names = host.getRootProgramNames();
            ASSERT_TRUE(names.contains(preset)) << names.joinIntoString(", ");
            host.setParamNormalized(*programId, names.indexOf(preset) / (names.size() - 1.0));
            const auto chosen = settle();
            EXPECT_TRUE(chosen.isEmpty()) << "the preset chosen:\n" << chosen.joinIntoString("\n");
            ASSERT_TRUE(playsOtherThanDeclaredDefaults()) << "the preset loaded";
            host.takePerformedEdits();
            resetAsArdour();
            const auto reset = settle();
            EXPECT_TRUE(reset.isEmpty()) << "after the reset:\n" << reset.joinIntoString("\n");
            host.closeEditor();
            host.unload();
        }
    }
}

// Ardour's "Reset Plugin", one press, from presets with free times, links and a synced filter, with
// and without a default preset, the editor open or closed, on the UI thread or the realtime thread;
// the realtime thread's block falls before, within or after the values the reset sets, and the
// plug-in's messages run there or only afterwards. What plays is then what a new instance plays,
// and the host shows it; the same reset from the same values ends the same way every time.
TEST_F(SorvelArdourModel, oneResetLandsOnTheStartValuesInEveryInterleaving)
{
    const bool display = HostEditorWindow::hasDisplay();
    if (display)
        XErrorGuard::install();
    int resets = 0, notAtStart = 0, notShown = 0, differentEnds = 0;
    for (const bool withDefaultPreset : {false, true})
    {
        for (const bool editorOpen : {false, true})
        {
            if (editorOpen && !display)
                continue;
            newInstance(withDefaultPreset, editorOpen);
            const auto start = played();
            const auto programId = host.findProgramChange();
            ASSERT_TRUE(programId.has_value());
            const auto names = host.getRootProgramNames();
            // A choice other than the program applied last loads: the host goes on until it has
            // landed, and then until its copy holds what plays.
            juce::String applied;
            const auto choose = [&](const char* preset)
            {
                host.setParamNormalized(*programId, names.indexOf(preset) / (names.size() - 1.0));
                if (const auto wasApplied = std::exchange(applied, preset); wasApplied != preset)
                    if (const auto missing = awaitPreset(preset); missing.isNotEmpty())
                        return juce::StringArray(missing);
                return settle();
            };
            for (const auto* preset : {"1 Alpha", "2 Linked", "Echo Synced"})
            {
                ASSERT_TRUE(names.contains(preset)) << names.joinIntoString(", ");
                // The program chosen already loads nothing: another one first.
                const auto* other = juce::String(preset) == "2 Linked" ? "1 Alpha" : "2 Linked";
                for (const bool onRealtimeThread : {false, true})
                {
                    std::optional<std::map<unsigned, double>> firstEnd;
                    for (const int split : {0, 2, 99})
                    {
                        for (const bool messagesAtSplit : {false, true})
                        {
                            // The plug-in's messages run on the UI thread only.
                            if (messagesAtSplit && (!editorOpen || onRealtimeThread))
                                continue;
                            const auto what = juce::String("from \"") + preset + "\"" +
                                              (withDefaultPreset ? ", a default preset set" : "") +
                                              (editorOpen ? ", the editor open" : ", the editor closed") +
                                              (onRealtimeThread ? ", on the realtime thread" : "") +
                                              ", a block after " + juce::String(split) + " values" +
                                              (messagesAtSplit ? " and the plug-in's messages there" : "");
                            SCOPED_TRACE(what);
                            for (const auto* chosen : {other, preset})
                                if (const auto loaded = choose(chosen); !loaded.isEmpty())
                                    ADD_FAILURE() << chosen << " chosen:\n" << loaded.joinIntoString("\n");
                            ASSERT_TRUE(playsOtherThanDeclaredDefaults());
                            host.takePerformedEdits();
                            if (onRealtimeThread)
                                std::thread([&] { resetAsArdour(split, false); }).join();
                            else
                                resetAsArdour(split, messagesAtSplit);
                            ++resets;
                            const auto shown = settle();
                            const auto atStart = playedAndStartDiffer(start);
                            if (!shown.isEmpty())
                                ++notShown;
                            if (!atStart.isEmpty())
                                ++notAtStart;
                            EXPECT_TRUE(shown.isEmpty()) << "the host shows:\n" << shown.joinIntoString("\n");
                            EXPECT_TRUE(atStart.isEmpty()) << "after one reset:\n"
                                                           << atStart.joinIntoString("\n");
                            const auto end = played();
                            if (!firstEnd)
                                firstEnd = end;
                            else if (!differing(*firstEnd, end, "first", "now").isEmpty())
                                ++differentEnds;
                        }
                    }
                }
            }
            host.closeEditor();
            host.unload();
        }
    }
    std::cout << resets << " resets: " << notAtStart << " not at the start values, " << notShown
              << " not shown as played, " << differentEnds << " ending elsewhere than the same reset before"
              << std::endl;
    EXPECT_EQ(differentEnds, 0);
}

// Ardour's lanes of parameters the plug-in could move itself, in Touch, Latch and Write: while the
// transport plays, lanes of Time Left and of the sync switches (in Play) drive a linked delay, and
// the lane of each parameter a switch or the link could move records the plug-in's edits of it
// (Touch: the values of its gestures; Latch: those, then the last one held; Write: the host's value
// at every block).
// Played again with every lane, the delay ends where the recording pass ended, the host shows what
// plays, and the whole sequence ends on the same values on every run.
TEST_F(SorvelArdourModel, lanesOfWhatThePluginCouldMoveRecordAndReplayTheSameEnd)
{
    const bool display = HostEditorWindow::hasDisplay();
    if (display)
        XErrorGuard::install();
    enum Mode
    {
        touch,
        latch,
        write
    };
    newInstance(false, false);
    const auto timeLeft = idOf("Time Left"), syncLeft = idOf("Sync Left"), syncRight = idOf("Sync Right");
    const std::vector<unsigned> recorded{idOf("Time Right"), idOf("Time Synced Left"),
                                         idOf("Time Synced Right")};
    constexpr int blocks = 24;
    // The lanes in Play: Time Left moves, Sync Left goes free and synced again, Sync Right synced.
    const auto playedLanes = [&](int block)
    {
        std::vector<std::pair<Vst3ParamChange, int>> points;
        if (block % 3 == 0)
            points.push_back({{timeLeft, 0.05 + 0.03 * block}, 5});
        if (block == 6 || block == 15)
            points.push_back({{syncLeft, block == 6 ? 0.0 : 1.0}, 9});
        if (block == 10)
            points.push_back({{syncRight, 1.0}, 9});
        return points;
    };
    for (const bool editorOpen : {false, true})
    {
        if (editorOpen && !display)
            continue;
        for (const auto mode : {touch, latch, write})
        {
            const auto what = juce::String(mode == touch   ? "Touch"
                                           : mode == latch ? "Latch"
                                                           : "Write") +
                              (editorOpen ? ", the editor open" : ", the editor closed");
            SCOPED_TRACE(what);
            std::vector<std::map<unsigned, double>> ends;
            for (int run = 0; run < 2; ++run)
            {
                // A new instance from "2 Linked", as each pass starts.
                const auto start = [&]
                {
                    host.closeEditor();
                    newInstance(false, editorOpen);
                    const auto programId = host.findProgramChange();
                    ASSERT_TRUE(programId.has_value());
                    const auto names = host.getRootProgramNames();
                    host.setParamNormalized(*programId, names.indexOf("2 Linked") / (names.size() - 1.0));
                    ASSERT_TRUE(settle().isEmpty());
                };
                start();

                // The recording pass.
                std::map<unsigned, std::map<int, double>> lanes;
                host.takePerformedEdits();
                host.setPlaying(true);
                for (int block = 0; block < blocks; ++block)
                {
                    ASSERT_TRUE(host.processAt(playedLanes(block)));
                    host.runUiThreadCalls();
                    for (const auto& [id, value] : host.takePerformedEdits())
                        if (std::find(recorded.begin(), recorded.end(), id) != recorded.end())
                            for (int at = block; at < (mode == latch ? blocks : block + 1); ++at)
                                lanes[id][at] = value;
                    if (mode == write)
                        for (const auto id : recorded)
                            lanes[id][block] = host.getShownValue(id);
                }
                host.setPlaying(false);
                const auto recordingEnd = settle();
                EXPECT_TRUE(recordingEnd.isEmpty()) << "recording:\n" << recordingEnd.joinIntoString("\n");
                const auto afterRecording = played();

                // The same passage played again from the same start, every lane in Play.
                start();
                host.setPlaying(true);
                for (int block = 0; block < blocks; ++block)
                {
                    auto points = playedLanes(block);
                    for (const auto& [id, lane] : lanes)
                        if (const auto found = lane.find(block); found != lane.end())
                            points.push_back({{id, found->second}, 11});
                    ASSERT_TRUE(host.processAt(points));
                    host.runUiThreadCalls();
                }
                host.setPlaying(false);
                const auto playbackEnd = settle();
                EXPECT_TRUE(playbackEnd.isEmpty()) << "playback:\n" << playbackEnd.joinIntoString("\n");
                const auto afterPlayback = played();
                const auto replayed = differing(afterRecording, afterPlayback, "recorded", "played back");
                EXPECT_TRUE(replayed.isEmpty()) << replayed.joinIntoString("\n");
                ends.push_back(afterPlayback);
                host.closeEditor();
                host.unload();
            }
            ASSERT_EQ(ends.size(), 2u);
            const auto runs = differing(ends[0], ends[1], "first run", "second run");
            EXPECT_TRUE(runs.isEmpty()) << runs.joinIntoString("\n");
        }
    }
}

TEST_F(SorvelArdourModel, theHostsCopyIsWhatPlaysAfterEachOfItsActions)
{
    const bool display = HostEditorWindow::hasDisplay();
    if (display)
        XErrorGuard::install();
    enum Action
    {
        presetChoice,
        reset,
        resetOnTheProcessThread,
        syncSwitch,
        linkSwitch,
        automation,
        sessionReopen,
        midiProgramChange,
        numActions
    };
    const char* const actionNames[] = {"preset choice",
                                       "reset",
                                       "reset on the process thread",
                                       "sync switch",
                                       "link switch",
                                       "automation",
                                       "session reopened",
                                       "MIDI program change"};

    // Bounded and reproducible: the seed of each sequence follows from its starting point.
    constexpr int actionsPerSequence = 12;
    int sequences = 0, actions = 0, resets = 0, failures = 0;
    const auto programNames = [&]
    {
        newInstance(false, false);
        return host.getRootProgramNames();
    }();
    ASSERT_TRUE(programNames.contains("1 Alpha") && programNames.contains("Echo Synced"))
        << programNames.joinIntoString(", ");
    const auto switches = std::vector<unsigned>{idOf("Sync Left"), idOf("Sync Right"), idOf("Filter Sync")};
    const auto links =
        std::vector<unsigned>{idOf("Delays Link"),   idOf("Input Gains Link"), idOf("Times Link"),
                              idOf("Feedback Link"), idOf("Mod Link"),         idOf("Freq Shift Link")};
    const auto automated =
        std::vector<unsigned>{idOf("Sync Left"),   idOf("Sync Right"), idOf("Times Link"),
                              idOf("Delays Link"), idOf("Time Right"), idOf("Time Synced Left")};

    for (int program = 0; program < programNames.size(); ++program)
    {
        for (const bool withDefaultPreset : {false, true})
        {
            for (const bool editorOpen : {false, true})
            {
                if (editorOpen && !display)
                    continue;
                const auto seed =
                    (unsigned)(program * 4 + (withDefaultPreset ? 2 : 0) + (editorOpen ? 1 : 0));
                std::mt19937 random(seed);
                const auto pick = [&random](int count)
                { return std::uniform_int_distribution<int>(0, count - 1)(random); };
                juce::StringArray done;
                done.add("from \"" + programNames[program] + "\"" +
                         (withDefaultPreset ? ", a default preset set" : ", no default preset") +
                         (editorOpen ? ", the editor open" : ", the editor closed") + ", seed " +
                         juce::String(seed));
                ++sequences;

                newInstance(withDefaultPreset, editorOpen);
                const auto start = played();
                const auto programId = host.findProgramChange();
                ASSERT_TRUE(programId.has_value());
                const auto last = (double)(programNames.size() - 1);
                const auto choose = [&](int index) { host.setParamNormalized(*programId, index / last); };
                choose(program);
                const auto firstLoad = awaitPreset(programNames[program]);
                ASSERT_TRUE(firstLoad.isEmpty()) << done[0] << ": " << firstLoad;
                // The host program the instance applied last: choosing it again loads nothing.
                int applied = program;
                const auto chosen = settle();
                ASSERT_TRUE(chosen.isEmpty()) << done[0] << ":\n" << chosen.joinIntoString("\n");
                ASSERT_TRUE(playsOtherThanDeclaredDefaults()) << done[0] << ": the preset loaded";

                for (int step = 0; step <= actionsPerSequence; ++step)
                {
                    const auto action = step == 0 ? presetChoice : (Action)pick(numActions);
                    juce::String detail, missedLoad;
                    switch (action)
                    {
                        case presetChoice:
                            if (step > 0)
                            {
                                const auto index = pick(programNames.size());
                                playPastTheFirstSecond();
                                choose(index);
                                // A user acts on what the load shows: it lands before the next action.
                                if (index != applied)
                                    missedLoad = awaitPreset(programNames[index]);
                                applied = index;
                            }
                            break;
                        case reset:
                            resetAsArdour();
                            break;
                        case resetOnTheProcessThread:
                            std::thread(
                                [&]
                                {
                                    resetAsArdour();
                                    ASSERT_TRUE(host.process({}));
                                })
                                .join();
                            break;
                        case syncSwitch:
                        case linkSwitch:
                        {
                            const auto& from = action == syncSwitch ? switches : links;
                            const auto id = from[(size_t)pick((int)from.size())];
                            detail = " " + titleOf(id);
                            toggle(id);
                            break;
                        }
                        case automation:
                        {
                            host.setPlaying(true);
                            const auto id = automated[(size_t)pick((int)automated.size())];
                            // A list's automation steps from one of its values to the next.
                            const auto steps = host.getParameterInfo((int)indexOf(id)).stepCount;
                            const auto value =
                                steps > 0 ? pick(steps + 1) / (double)steps : pick(1000) / 999.0;
                            detail = " " + titleOf(id);
                            ASSERT_TRUE(host.processAt({{{id, value}, 7}}));
                            ASSERT_TRUE(host.process({}));
                            host.setPlaying(false);
                            // Ardour hands the values it played to the controller on its UI turn.
                            host.setParamNormalized(id, host.getShownValue(id));
                            break;
                        }
                        case sessionReopen:
                        {
                            const auto state = host.getComponentState();
                            const auto saved = shownValues();
                            newInstance(withDefaultPreset, editorOpen, false);
                            ASSERT_TRUE(host.loadPresetUnderStateLock(state));
                            // The program of the preset the state names counts as applied.
                            applied = -1;
                            for (const auto& [name, unmodified] : presetsNamedBy(state))
                                if (programNames.contains(name))
                                    applied = programNames.indexOf(name);
                            play(20);
                            for (const auto& [id, value] : saved)
                                if ((float)host.getShownValue(id) != (float)value)
                                    host.setParamNormalized(id, value);
                            break;
                        }
                        case midiProgramChange:
                        {
                            const auto program = pick(programNames.size());
                            ASSERT_TRUE(host.processAt({{{*programId, program / last}, 3}}));
                            // Only "MIDI Programs" has a program 0: "1 free". It leaves no host
                            // program applied.
                            if (program == 0)
                            {
                                missedLoad = awaitPreset("1 free");
                                applied = -1;
                            }
                            break;
                        }
                        default:
                            break;
                    }
                    ++actions;
                    done.add(actionNames[action] + detail);
                    // Nothing of the host's own came after the choice: it must have loaded.
                    if (missedLoad.isNotEmpty())
                    {
                        ++failures;
                        ADD_FAILURE() << done.joinIntoString(", ") << ": " << missedLoad;
                        break;
                    }
                    const auto differ = settle();
                    if (!differ.isEmpty())
                    {
                        ++failures;
                        ADD_FAILURE() << done.joinIntoString(", ") << ":\n" << differ.joinIntoString("\n");
                        break;
                    }
                    // One reset, whatever came before it, lands on what a new instance plays.
                    if (action == reset || action == resetOnTheProcessThread)
                    {
                        ++resets;
                        if (const auto atStart = playedAndStartDiffer(start); !atStart.isEmpty())
                        {
                            ++failures;
                            ADD_FAILURE() << done.joinIntoString(", ") << ": not at the start values:\n"
                                          << atStart.joinIntoString("\n");
                            break;
                        }
                    }
                }
                host.closeEditor();
                host.unload();
            }
        }
    }
    std::cout << sequences << " sequences, " << actions << " actions (" << resets << " resets), " << failures
              << " failures, " << loadsNotLanded << " expected loads that never landed" << std::endl;
}

// The host restores a state (a session, a preset of its own) after the plug-in loaded a program,
// on each route by which the program's values reach the host: a host program's values heard as
// edits on the host's UI thread, which the host passes to the processor with its next block; a MIDI
// program change's values waiting as output changes of the next block and as reports for the
// host's UI thread; output changes a block sent out, which the host hands to the controller only on
// its next UI turn. The state came last: the processor plays it, and the host holds what plays.
TEST_F(SorvelArdourModel, aStateTheHostRestoresAfterAProgramLoadedStands)
{
    enum class Program
    {
        hostChoice,
        midiProgramChange
    };
    enum class Restore
    {
        whileItMayLoad,
        onceItLanded,
        afterABlockSentItOut
    };
    const struct
    {
        const char* name;
        Program program;
        Restore restore;
    } routes[] = {
        {"a host program's edits, while it may still load", Program::hostChoice, Restore::whileItMayLoad},
        {"a host program's edits, once it landed", Program::hostChoice, Restore::onceItLanded},
        {"a host program's edits, after a block sent them back", Program::hostChoice,
         Restore::afterABlockSentItOut},
        {"a MIDI program's output changes and reports, once it landed", Program::midiProgramChange,
         Restore::onceItLanded},
        {"a MIDI program's output changes, after a block sent them out", Program::midiProgramChange,
         Restore::afterABlockSentItOut},
    };
    for (const auto& route : routes)
    {
        SCOPED_TRACE(route.name);
        // The state of the instance as it started, with values of the host's own.
        juce::MemoryBlock state;
        const auto stateValues =
            newInstanceWithTheHostsState({{"outputGain", "-7.0"}, {"dryWet", "12.0"}}, state);

        // Only "MIDI Programs" has a MIDI program 0: "1 free" (free times, the synced filter).
        const auto preset = route.program == Program::hostChoice ? juce::String("1 Alpha") : "1 free";
        if (route.program == Program::hostChoice)
        {
            ASSERT_TRUE(chooseHostProgram(preset, false));
        }
        else
        {
            const auto programId = host.findProgramChange();
            ASSERT_TRUE(programId.has_value());
            ASSERT_TRUE(host.processAt({{{*programId, 0.0}, 3}}));
        }
        if (route.restore != Restore::whileItMayLoad)
        {
            ASSERT_TRUE(waitUntilLoaded(preset));
        }
        if (route.restore == Restore::afterABlockSentItOut)
        {
            ASSERT_TRUE(host.process({}));
        }
        ASSERT_TRUE(host.loadPresetUnderStateLock(state));

        expectSettledOn(stateValues, "the state holds");
        host.unload();
    }
}

// A host program loads, the host restores a state over it before a block carried the program's
// values out, and then the first block brings values of the host's own: its control moved (to
// another value or to the program's), an automation lane (at the block's start or later in it), of a
// parameter the program moved (a switch, a continuous value) or of one it left alone. Each value of
// the host's own is what plays; everything else plays the state.
TEST_F(SorvelArdourModel, theHostsOwnValuesInTheFirstBlockAfterARestoreReachTheProcessor)
{
    enum class Target
    {
        programSwitch,
        programValue,
        untouched
    };
    enum class Route
    {
        control,
        automationAtStart,
        automationLater
    };
    const struct
    {
        const char* name;
        Target target;
        Route route;
        bool programsValue; // the host's value is the one the program had set, else another
    } cases[] = {
        {"its control, a value the program moved, to another value", Target::programValue, Route::control,
         false},
        {"its control, a value the program moved, to the program's", Target::programValue, Route::control,
         true},
        {"its control, a switch the program moved, to the program's", Target::programSwitch, Route::control,
         true},
        {"its control, a parameter the program left alone", Target::untouched, Route::control, false},
        {"a lane at the block's start, a value the program moved, to another value", Target::programValue,
         Route::automationAtStart, false},
        {"a lane at the block's start, a parameter the program left alone", Target::untouched,
         Route::automationAtStart, false},
        {"a lane later in the block, a value the program moved, to the program's", Target::programValue,
         Route::automationLater, true},
        {"a lane later in the block, a switch the program moved, to the program's", Target::programSwitch,
         Route::automationLater, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::MemoryBlock state;
        auto expected = newInstanceWithTheHostsState({{"outputGain", "-7.0"}, {"dryWet", "12.0"}}, state);

        host.takePerformedEdits();
        ASSERT_TRUE(chooseHostProgram("1 Alpha"));
        std::map<unsigned, double> heard;
        for (const auto& [id, value] : host.takePerformedEdits())
            heard[id] = value;

        std::optional<unsigned> target;
        for (int i = 0; i < numSorvelParameters && !target; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if (info.programChange || info.bypass)
                continue;
            const bool moved =
                heard.count(info.id) > 0 && std::abs(heard[info.id] - expected[info.id]) > 1.0e-3;
            const bool fits = c.target == Target::untouched ? heard.count(info.id) == 0 && info.stepCount == 0
                              : c.target == Target::programSwitch ? moved && info.stepCount == 1
                                                                  : moved && info.stepCount == 0;
            if (fits)
                target = info.id;
        }
        ASSERT_TRUE(target.has_value()) << "no parameter fits";
        const auto id = *target;
        const auto value = c.programsValue ? heard[id] : (expected[id] > 0.5 ? 0.125 : 0.875);
        ASSERT_GT(std::abs(value - expected[id]), 1.0e-3);
        expected[id] = value;

        ASSERT_TRUE(host.loadPresetUnderStateLock(state));
        if (c.route == Route::control)
        {
            ASSERT_TRUE(host.setParamNormalized(id, value));
            ASSERT_TRUE(host.process({}));
        }
        else
        {
            host.setPlaying(true);
            ASSERT_TRUE(host.processAt({{{id, value}, c.route == Route::automationLater ? 20 : 0}}));
            host.setPlaying(false);
        }

        const auto lost = differing(played(), expected, "plays", "expected");
        EXPECT_TRUE(lost.isEmpty()) << titleOf(id) << ":\n" << lost.joinIntoString("\n");
        if (lost.isEmpty())
            expectSettledOn(expected, "expected");
        host.unload();
    }
}

// The same restore in the other orders a host makes it in: with no program before it, twice in a
// row, on a thread other than the host's UI thread, and followed by a program the host chooses
// before any block. What came last plays, and the host holds it.
TEST_F(SorvelArdourModel, aRestoreStandsWithoutAProgramTwiceOnAnotherThreadAndBeforeTheNextProgram)
{
    enum class Order
    {
        noProgram,
        twice,
        otherThread,
        programAfter
    };
    const struct
    {
        const char* name;
        Order order;
    } orders[] = {
        {"no program chosen before it", Order::noProgram},
        {"two restores back to back", Order::twice},
        {"on another thread than the host's UI thread", Order::otherThread},
        {"a program chosen after it", Order::programAfter},
    };
    for (const auto& o : orders)
    {
        SCOPED_TRACE(o.name);
        juce::MemoryBlock state;
        const auto stateValues =
            newInstanceWithTheHostsState({{"outputGain", "-7.0"}, {"dryWet", "12.0"}}, state);
        const auto first = stateWith({{"outputGain", "-3.0"}, {"timeLeft", "0.9"}});

        if (o.order != Order::noProgram)
        {
            ASSERT_TRUE(chooseHostProgram("1 Alpha"));
        }
        if (o.order == Order::twice)
        {
            ASSERT_TRUE(host.loadPresetUnderStateLock(first));
        }
        if (o.order == Order::otherThread)
        {
            std::thread([&] { ASSERT_TRUE(host.loadPresetUnderStateLock(state)); }).join();
        }
        else
        {
            ASSERT_TRUE(host.loadPresetUnderStateLock(state));
        }
        if (o.order == Order::programAfter)
        {
            ASSERT_TRUE(chooseHostProgram("2 Linked"));
        }

        if (o.order == Order::programAfter)
        {
            const auto differ = settle();
            EXPECT_TRUE(differ.isEmpty()) << differ.joinIntoString("\n");
            EXPECT_TRUE(namesPresetUnmodified("2 Linked"));
        }
        else
        {
            expectSettledOn(stateValues, "the state holds");
        }
        host.unload();
    }
}

// A linked pair comes apart in every way Ardour can part it: a lane of one side, a lane of the other
// side only, its generic control, the end of a Touch pass (the plug-in's learnt controller moved both
// sides, the host sets its side back), its sync switch of one side, the link switched off and on by
// the host, a restored session and a host program whose sides differ, and its reset. After each, the
// host holds what plays, and each channel echoes at the delay the host shows for its side.
TEST_F(SorvelArdourModel, eachSideOfALinkedPairEchoesAtWhatTheHostShowsHoweverTheSidesCameApart)
{
    const auto norm = [](double seconds) { return (seconds - 0.001) / 1.999; };
    const auto apart = quorin::test::writePreset(presets.getChildFile("3 Apart.bvpreset"),
                                                 std::map<juce::String, double>{{"timesLink", 1.0},
                                                                                {"syncLeft", 0.0},
                                                                                {"syncRight", 0.0},
                                                                                {"timeLeft", 0.35},
                                                                                {"timeRight", 0.7},
                                                                                {"feedbackLeft", 0.0},
                                                                                {"feedbackRight", 0.0},
                                                                                {"filterActive", 0.0}});
    const juce::ScopeGuard removeApart{[apart] { apart.deleteFile(); }};
    newInstance(false, false);
    const auto timeLeft = idOf("Time Left"), timeRight = idOf("Time Right");
    // "6 Fox": Times and Feedback Link on, 0.4 s both; no feedback and no filter, so each channel
    // echoes once; a controller learnt on Time Left.
    const auto fox = editedState(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            auto* params = root.getChildByName("PARAMS");
            for (const auto& [id, value] :
                 {std::pair{"timesLink", "1.0"}, std::pair{"feedbackLink", "1.0"},
                  std::pair{"syncLeft", "0.0"}, std::pair{"syncRight", "0.0"}, std::pair{"timeLeft", "0.4"},
                  std::pair{"timeRight", "0.4"}, std::pair{"feedbackLeft", "0.0"},
                  std::pair{"feedbackRight", "0.0"}, std::pair{"filterActive", "0.0"}})
                params->setAttribute(id, value);
            root.getChildByName("MIDIMAPPING")->setAttribute("timeLeft", 21);
        });
    const auto lane = [&](unsigned id, double value)
    {
        host.setPlaying(true);
        ASSERT_TRUE(host.processAt({{{id, value}, 7}}));
        ASSERT_TRUE(host.process({}));
        host.setPlaying(false);
        host.setParamNormalized(id, host.getShownValue(id));
    };
    const auto reopen = [&](const juce::MemoryBlock& state)
    {
        ASSERT_TRUE(host.loadPresetUnderStateLock(state));
        play(20);
    };

    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"the session reopened", [&] { reopen(fox); }},
        {"a lane of Time Left at 0.2 s", [&] { lane(timeLeft, norm(0.2)); }},
        {"a lane of Time Right at 1.0 s", [&] { lane(timeRight, norm(1.0)); }},
        {"the host's control of Time Left at 0.6 s", [&] { host.setParamNormalized(timeLeft, norm(0.6)); }},
        {"a Touch pass's end",
         [&]
         {
             const auto controller = host.findMidiControllerParameter(0, 21);
             ASSERT_TRUE(controller.has_value());
             ASSERT_TRUE(host.process({{*controller, 64.0 / 127.0}}));
             ASSERT_TRUE(settle().isEmpty());
             host.setParamNormalized(timeLeft, norm(0.3));
         }},
        {"the host's Sync Right", [&] { toggle(idOf("Sync Right")); }},
        {"the host's Sync Left", [&] { toggle(idOf("Sync Left")); }},
        {"the host's Times Link off and on",
         [&]
         {
             toggle(idOf("Times Link"));
             toggle(idOf("Times Link"));
         }},
        {"a session whose sides differ",
         [&]
         {
             reopen(stateWith({{"timesLink", "1.0"},
                               {"syncLeft", "0.0"},
                               {"syncRight", "0.0"},
                               {"timeLeft", "0.25"},
                               {"timeRight", "0.55"}}));
         }},
        {"a host program whose sides differ",
         [&]
         {
             const auto names = host.getRootProgramNames();
             ASSERT_TRUE(names.contains("3 Apart")) << names.joinIntoString(", ");
             host.setParamNormalized(*host.findProgramChange(),
                                     names.indexOf("3 Apart") / (names.size() - 1.0));
         }},
        {"the host's reset", [&] { resetAsArdour(); }},
    };
    juce::StringArray done;
    for (const auto& [name, act] : ways)
    {
        done.add(name);
        act();
        const auto held = settle();
        EXPECT_TRUE(held.isEmpty()) << done.joinIntoString(", ") << ":\n" << held.joinIntoString("\n");
        const auto echoes = echoesAndShownDiffer();
        EXPECT_TRUE(echoes.isEmpty()) << done.joinIntoString(", ") << ":\n" << echoes.joinIntoString("\n");
    }
    EXPECT_GT(std::abs(shownDelay("Left") - shownDelay("Right")), 0.01) << "the reset's start values";
    host.unload();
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
