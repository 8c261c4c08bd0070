/*
 * These tests load the built Sorvel VST3 bundle and check what a host sees of it. One fixture
 * covers parameters moved by a learnt MIDI controller or a program change reaching the host's
 * values and listeners, a loaded preset that stays unmodified while blocks play, and instances
 * deleted while they still report controller moves. The other fixture drives the bundle through
 * the VST3 interfaces alone: bypass through component-state save and restore, including a bypass
 * held only in the wrapper's trailer, and the texts of every choice parameter. State edits strip
 * the wrapper data, change the processor's XML and write it back through setState.
 */
#include "hosts/fuzz/StateBlock.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/TestSignal.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/deliverables/SorvelMessageMarker.h"
#include "tests/support/StateRoot.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
// Compares a float host value with a double target, such as a gain expected at exactly 1.0, within
// 1.0e-6.
bool near(float value, double expected)
{
    return std::abs(value - expected) < 1.0e-6;
}

/** What a host's listeners hear of its parameters: changes and gestures, from any thread. */
struct HostParameterLog : juce::AudioProcessorParameter::Listener
{
    // Records every index that changes; it also counts as changed in a gesture only when a begin
    // for that index arrived earlier and no end has followed yet.
    void parameterValueChanged(int index, float) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        changed.insert(index);
        if (gestureOpen.count(index) != 0)
            changedInGesture.insert(index);
    }
    // Keeps the set of indices whose gesture is open. An end with no begin erases nothing.
    void parameterGestureChanged(int index, bool starting) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (starting)
            gestureOpen.insert(index);
        else
            gestureOpen.erase(index);
    }
    // Picks the gesture-only set or the plain set, so a change outside any gesture still satisfies
    // a check with inGesture false.
    bool sawChange(int index, bool inGesture)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return (inGesture ? changedInGesture : changed).count(index) != 0;
    }

    // The callbacks may come from the audio thread, the plug-in's message thread or the test
    // thread, so every access to the three sets takes this lock.
    std::mutex mutex;
    std::set<int> changed, changedInGesture, gestureOpen;
};

/** Sorvel driven by MIDI in a host that watches its parameters. */
class SorvelHostSync : public testing::Test
{
protected:
    // Loading must return an empty string; any other string fails the test and is printed by the
    // assertion.
    void SetUp() override { ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), ""); }

    // Listeners are detached before the unload, so no parameter calls back into log; as a later
    // member, log is destroyed before host. The MIDI-program presets are deleted so that one
    // test's files never reach the next instance.
    void TearDown() override
    {
        for (auto* parameter : watched)
            parameter->removeListener(&log);
        host.unload();
        midiPrograms().deleteRecursively();
    }

    // The directory whose presets, per the program-change test, are read when the first instance
    // of the process is set up.
    static juce::File midiPrograms()
    {
        return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
            .getChildFile("Brenvo/sorvel/presets/MIDI Programs");
    }

    // Attaches log to the named parameter and keeps it in watched so TearDown can detach it; the
    // returned index is what getParameter takes.
    int watch(const char* name)
    {
        const int index = host.findParameter(name);
        EXPECT_GE(index, 0) << name;
        if (auto* parameter = host.plugin()->getParameters()[index])
        {
            parameter->addListener(&log);
            watched.push_back(parameter);
        }
        return index;
    }

    /** Restores the instance's state with its XML changed, as a saved session would hold it. */
    void restoreEdited(const std::function<void(juce::XmlElement&)>& edit)
    {
        // Stripping the wrapper data leaves only the processor's block, which getXmlFromBinary can
        // parse.
        const auto block = HeadlessHost::withoutWrapperData(host.getState());
        auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
        ASSERT_NE(xml, nullptr);
        edit(*xml);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        // The edited block goes back without wrapper data, so only the processor's XML is changed.
        ASSERT_TRUE(host.setState(edited));
    }

    /** The plug-in's own value of a parameter, from its saved state. */
    double savedValue(const char* id)
    {
        const auto block = HeadlessHost::withoutWrapperData(host.getState());
        const auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
        // If the state, its PARAMS child or the attribute is absent, the result is -1000.0, which
        // fails the tests' equality checks instead of dereferencing null.
        const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr;
        return params != nullptr ? params->getDoubleAttribute(id, -1000.0) : -1000.0;
    }

    void renderMidi(std::vector<MidiEvent> midi)
    {
        RenderOptions options;
        options.midi = std::move(midi);
        // Rendering silence (2 channels, 4800 samples) means only the MIDI events change anything
        // in the plug-in.
        host.render(TestSignal::silence(2, 4800), options);
    }

    // host is declared first, so it is destroyed last, after log and watched.
    HeadlessHost host;
    HostParameterLog log;
    std::vector<juce::AudioProcessorParameter*> watched;
};

TEST_F(SorvelHostSync, aLearntControllerMovesTheHostsParametersAsAKnobDoes)
{
    const int gain = watch("Output Gain");
    const int timeLeft = watch("Time Left");
    const int syncedLeft = watch("Time Synced Left");
    const int timeRight = watch("Time Right");
    const int syncedRight = watch("Time Synced Right");

    // Learnt earlier and saved with the session: CC 20 on Output Gain, CC 21 on Time Left and so on
    // its synced partner; the times are linked, so the right side follows on the audio thread too.
    restoreEdited(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.getChildByName("PARAMS")->setAttribute("timesLink", "1.0");
            auto* mapping = root.getChildByName("MIDIMAPPING");
            mapping->setAttribute("outputGain", 20);
            mapping->setAttribute("timeLeft", 21);
            mapping->setAttribute("timeSyncedLeft", 21);
        });
    // Before any MIDI arrives the gain sits at 0.5, so reading 1.0 later can only come from the
    // controller.
    ASSERT_FLOAT_EQ(host.getParameter(gain), 0.5f);

    // CC 20 at 127 drives Output Gain to the top. CC 21 at 64 gives Time Left 64/127 ≈ 0.504; on
    // 17 steps that is 8.57, which lands on step 9, hence the synced value of 9/17.
    renderMidi({{0.01, juce::MidiMessage::controllerEvent(1, 20, 127)},
                {0.01, juce::MidiMessage::controllerEvent(1, 21, 64)}});

    // The host keeps processing: what the plug-in changed itself reaches it with the blocks.
    const double time = 64.0 / 127.0, synced = 9.0 / 17.0;
    // Each attempt plays a silent block before reading, because the plug-in's own changes reach
    // the host with the blocks.
    const auto follows = [&]
    {
        host.playSilentBlock();
        return near(host.getParameter(gain), 1.0) && near(host.getParameter(syncedRight), synced);
    };
    ASSERT_TRUE(quorin::test::pumpUntil(follows)) << "the host kept gain " << host.getParameter(gain)
                                                  << ", synced right " << host.getParameter(syncedRight);
    EXPECT_NEAR(host.getParameter(timeLeft), time, 1.0e-4);
    EXPECT_NEAR(host.getParameter(timeRight), time, 1.0e-4);
    EXPECT_NEAR(host.getParameter(syncedLeft), synced, 1.0e-6);
    // Output Gain at the top of its range is saved as 12.0 in the plug-in's PARAMS.
    EXPECT_EQ(savedValue("outputGain"), 12.0) << "the sound follows too";

    // Each of the five parameters, including the right-hand ones moved only through the links,
    // must have changed inside a begin/end gesture, as a knob turned by hand would be.
    for (const int index : {gain, timeLeft, syncedLeft, timeRight, syncedRight})
        EXPECT_TRUE(log.sawChange(index, true)) << host.parameter(index)->name << ": announced in a gesture";
}

// With no editor open the plug-in reports on a message thread of its own, and a host deletes it
// from another thread: the reports of the last blocks may still be under way. Each round leaves a
// little more time between the last block and the deletion.
TEST_F(SorvelHostSync, theHostDeletesThePluginWhileItReportsWhatALearntControllerMoved)
{
    restoreEdited(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.getChildByName("MIDIMAPPING")->setAttribute("outputGain", 20);
        });
    // The learnt state is kept with its wrapper data so every round's new instance starts from it;
    // the fixture's own instance is then unloaded.
    const auto learnt = host.getState();
    const int gain = host.findParameter("Output Gain");
    host.unload();

    // The buffer and MIDI buffer are reused by every round's play lambda, which captures them by
    // reference.
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        // other is created and destroyed within each round, so its deletion follows the last block
        // of that round.
        HeadlessHost other;
        ASSERT_EQ(other.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        ASSERT_TRUE(other.setState(learnt));
        const auto play = [&](int value)
        {
            midi.clear();
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, value), 0);
            buffer.clear();
            // processBlock is called directly on the test thread, bypassing render.
            other.plugin()->processBlock(buffer, midi);
        };
        // Waits until the host has seen the gain reach 1.0, which proves the reporting path works
        // before the flood of blocks.
        const auto heard = [&]
        {
            play(127);
            return near(other.getParameter(gain), 1.0);
        };
        ASSERT_TRUE(quorin::test::pumpUntil(heard)) << "the host heard the controller";
        // Twenty blocks alternate CC 20 between 0 and 127 (block 0 sends 0, block 19 sends 127), 1
        // ms apart, so reports are still pending when the instance goes.
        for (int block = 0; block < 20; ++block)
        {
            play(block % 2 == 0 ? 0 : 127);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Round r waits r ms before the deletion, from 0 ms up to 7 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(round));
    }
}

TEST_F(SorvelHostSync, aMidiProgramChangeMovesTheHostsParameters)
{
    // The MIDI-program presets are read when the first instance of the process is set up.
    host.unload();
    // Writes a preset that holds only PARAMS with outputGain and filterType under a sorvel root.
    const auto writePreset = [](const char* name, const char* gain, const char* filterType)
    {
        juce::XmlElement root("sorvel");
        root.setAttribute("company", "Brenvo");
        auto* params = root.createNewChildElement("PARAMS");
        params->setAttribute("outputGain", gain);
        params->setAttribute("filterType", filterType);
        ASSERT_TRUE(midiPrograms().getChildFile(name).replaceWithText(root.toString()));
    };
    ASSERT_TRUE(midiPrograms().createDirectory());
    // Program change 1 is expected to select the second file, Bright. Its filterType 2.0 among
    // four choices (LP, BP, HP, HP+LP) normalizes to 2/3, and its gain of 6.0 reaches the host as
    // 0.75.
    writePreset("1 Dark.bvpreset", "-6.0", "0.0");
    writePreset("2 Bright.bvpreset", "6.0", "2.0");
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");

    const int gain = watch("Output Gain");
    const int filterType = watch("Filter Type");
    restoreEdited(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.setAttribute("isMidiProgramChangeEnabled", "1");
        });

    renderMidi({{0.01, juce::MidiMessage::programChange(1, 1)}});

    const auto follows = [&]
    {
        host.playSilentBlock();
        return near(host.getParameter(gain), 0.75) && near(host.getParameter(filterType), 2.0 / 3.0);
    };
    ASSERT_TRUE(quorin::test::pumpUntil(follows)) << "the host kept " << host.getParameter(gain);
    EXPECT_EQ(savedValue("outputGain"), 6.0);
    // Program-change moves need not come inside a gesture, so only plain changes are checked.
    EXPECT_TRUE(log.sawChange(gain, false));
    EXPECT_TRUE(log.sawChange(filterType, false));
}

TEST_F(SorvelHostSync, aLoadedPresetStaysUnmodifiedWhileTheHostPlays)
{
    // Every parameter away from its default, saved as a user preset that the state refers to.
    const auto numParameters = (int)host.plugin()->getParameters().size();
    // Every parameter goes to 0.37 normalized, so no value in the preset matches a default.
    for (int i = 0; i < numParameters; ++i)
        host.setParameter(i, 0.37f);
    const auto block = HeadlessHost::withoutWrapperData(host.getState());
    auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
    ASSERT_NE(xml, nullptr);
    const auto preset = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                            .getChildFile("Brenvo/sorvel/presets/Middle.bvpreset");
    ASSERT_TRUE(preset.getParentDirectory().createDirectory());
    // The preset keeps the state's root tag and only a copy of its PARAMS.
    juce::XmlElement presetXml(xml->getTagName());
    presetXml.addChildElement(new juce::XmlElement(*xml->getChildByName("PARAMS")));
    ASSERT_TRUE(preset.replaceWithText(presetXml.toString()));

    restoreEdited(
        [](juce::XmlElement& root)
        {
            // The reference names the user preset and marks it not dirty. It goes in before
            // MIDIMAPPING, or at the end when no such child exists, since index then equals the
            // child count.
            auto* reference = new juce::XmlElement("lastPreset");
            reference->setAttribute("root", "USER");
            reference->setAttribute("path", "Middle.bvpreset");
            reference->setAttribute("dirty", "0");
            int index = 0;
            while (index < root.getNumChildElements() &&
                   !root.getChildElement(index)->hasTagName("MIDIMAPPING"))
                ++index;
            root.insertChildElement(reference, index);
        });
    // What the plug-in reports of the load reaches this host, whose next block sends the host's
    // values back; twice, for what that block raises in turn.
    quorin::host::test::SorvelMessageMarker marker;
    // The first pass delivers the load's reports and lets the next block send values back; the
    // second handles what that block raised.
    for (int pass = 0; pass < 2; ++pass)
    {
        renderMidi({});
        ASSERT_TRUE(marker.handledSoFar());
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
    }

    const auto saved = HeadlessHost::withoutWrapperData(host.getState());
    const auto state = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
    ASSERT_NE(state, nullptr);
    const auto* reference = state->getChildByName("lastPreset");
    ASSERT_NE(reference, nullptr) << state->toString();
    // dirty still "0" means values echoed back by the host, identical to the preset's, did not
    // mark the preset modified.
    EXPECT_EQ(reference->getStringAttribute("dirty"), "0");
    preset.deleteFile();
}

//==============================================================================
/** The bundle as a validator sees it: the SDK's interfaces, no hosting layer in between. */
class SorvelVst3Interfaces : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(plugin.load(juce::File(SORVEL_VST3_BUNDLE)), ""); }

    // Drives the bundle through the SDK's interfaces directly, with no JUCE hosting layer.
    Vst3InterfaceHost plugin;
};

/** The trailer JUCE's wrapper writes after the processor's block, holding the bypass. */
juce::MemoryBlock trailerWithBypass(bool bypassed)
{
    // Writes 8 zero bytes first, then the tree, then its length, then the tag.
    juce::MemoryOutputStream out;
    out.writeInt64(0);
    juce::ValueTree privateData(quorin::fuzz::StateBlock::trailerTag);
    privateData.setProperty("Bypass", bypassed, nullptr);
    privateData.writeToStream(out);
    // The length counts what follows the first 8 bytes, which is just the tree; a 40-byte tree
    // gives 48 − 8 = 40.
    out.writeInt64((juce::int64)out.getDataSize() - 8);
    out << quorin::fuzz::StateBlock::trailerTag;
    return out.getMemoryBlock();
}

/** The bypass the trailer of a component state holds, if any. */
std::optional<bool> trailerBypass(const juce::MemoryBlock& state)
{
    const auto parts = quorin::fuzz::StateBlock::split(state);
    // When the block does not split, or its trailer is smaller than the fixed frame, there is no
    // bypass to read.
    if (!parts.has_value() || parts->trailer.getSize() < quorin::fuzz::StateBlock::trailerFrameBytes)
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(parts->trailer.getData());
    const auto size = parts->trailer.getSize() - quorin::fuzz::StateBlock::trailerFrameBytes;
    // Reads the tree after the leading 8 bytes, taking the trailer's size less the frame bytes as
    // its length; this is the layout trailerWithBypass writes.
    const auto privateData = juce::ValueTree::readFromData(bytes + 8, size);
    if (!privateData.hasProperty("Bypass"))
        return std::nullopt;
    return (bool)privateData.getProperty("Bypass");
}

// The validator's sequence: the bypass set through processing, the component state saved, the
// bypass changed, the state restored to the component and handed to the controller, both ways.
TEST_F(SorvelVst3Interfaces, theBypassPersistsInTheComponentState)
{
    const auto bypass = plugin.findBypass();
    ASSERT_TRUE(bypass.has_value());
    // Id 2 matches the third entry, Bypass, in the choices test's table.
    EXPECT_EQ(*bypass, 2u) << "the delay's own Bypass";

    for (const double saved : {1.0, 0.0})
    {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(plugin.process({{*bypass, saved}}));
        const auto state = plugin.getComponentState();
        // The bypass is flipped after saving, so only the restore can bring the saved value back.
        ASSERT_TRUE(plugin.process({{*bypass, 1.0 - saved}}));
        ASSERT_TRUE(plugin.setComponentState(state));
        ASSERT_TRUE(plugin.setControllerComponentState(state));
        EXPECT_EQ(plugin.getParamNormalized(*bypass), saved);

        // A session reopened in a new instance.
        Vst3InterfaceHost reopened;
        ASSERT_EQ(reopened.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        ASSERT_TRUE(reopened.setComponentState(state));
        ASSERT_TRUE(reopened.setControllerComponentState(state));
        EXPECT_EQ(reopened.getParamNormalized(*bypass), saved);

        // The bypass is in the wrapper's trailer record; the processor's block keeps its five
        // root attributes.
        EXPECT_EQ(trailerBypass(state), std::optional<bool>(saved > 0.5));
        const auto parts = quorin::fuzz::StateBlock::split(state);
        ASSERT_TRUE(parts.has_value());
        const auto root = juce::parseXML(parts->xml);
        ASSERT_NE(root, nullptr);
        // The processor's XML root must carry exactly the expected attribute set, so the bypass
        // adds none.
        EXPECT_EQ(quorin::test::attributeNamesOf(*root), quorin::test::stateRootAttributes());
    }
}

// A session saved by a build in which the wrapper owned the bypass holds it only in the trailer:
// it reopens with that bypass, either way; a block without a trailer leaves the bypass alone.
TEST_F(SorvelVst3Interfaces, theBypassInATrailerOfAnyWriterIsRestored)
{
    const auto bypass = plugin.findBypass();
    ASSERT_TRUE(bypass.has_value());
    auto parts = quorin::fuzz::StateBlock::split(plugin.getComponentState());
    ASSERT_TRUE(parts.has_value());

    for (const bool saved : {true, false})
    {
        SCOPED_TRACE(saved);
        parts->trailer = trailerWithBypass(saved);
        const auto state = parts->join();
        // Processing the opposite value first means the restore must actually change the bypass.
        ASSERT_TRUE(plugin.process({{*bypass, saved ? 0.0 : 1.0}}));
        ASSERT_TRUE(plugin.setComponentState(state));
        ASSERT_TRUE(plugin.setControllerComponentState(state));
        EXPECT_EQ(plugin.getParamNormalized(*bypass), saved ? 1.0 : 0.0);

        // The trailer is removed, and the bare block must keep the bypass the previous restore
        // set.
        parts->trailer.reset();
        const auto bare = parts->join();
        ASSERT_TRUE(plugin.setComponentState(bare));
        ASSERT_TRUE(plugin.setControllerComponentState(bare));
        EXPECT_EQ(plugin.getParamNormalized(*bypass), saved ? 1.0 : 0.0);
    }
}

TEST_F(SorvelVst3Interfaces, choicesAreListsOfTheirTextsAndNothingElseChanges)
{
    const juce::StringArray linkTexts{"unlinked", "linked"}, phaseTexts{"normal", "inverted"},
        syncTexts{"free", "sync"};
    // A table row pairs a title with its texts; the words "notes" and "reversed notes" stand for
    // lists built below.
    const struct
    {
        const char* title;
        juce::StringArray texts; // empty: not a list
    } expected[] = {
        {"Dry/Wet", {}},
        {"Output Gain", {}},
        {"Bypass", {}},
        {"Delays Link", linkTexts},
        {"Phase Left", phaseTexts},
        {"Phase Right", phaseTexts},
        {"Input Gains Link", linkTexts},
        {"Left Input Gain", {}},
        {"Right Input Gain", {}},
        {"Times Link", linkTexts},
        {"Sync Left", syncTexts},
        {"Sync Right", syncTexts},
        {"Time Left", {}},
        {"Time Right", {}},
        {"Time Synced Left", {"notes"}},
        {"Time Synced Right", {"notes"}},
        {"Feedback Link", linkTexts},
        {"Feedback Left", {}},
        {"Feedback Right", {}},
        {"Feedback Crossing", {}},
        {"Tap Left", {}},
        {"Tap Right", {}},
        {"Mod Link", linkTexts},
        {"Left Mod Rate", {}},
        {"Left Mod Amp", {}},
        {"Right Mod Rate", {}},
        {"Right Mod Amp", {}},
        {"Reverse", {}},
        {"Drive", {}},
        {"Freq Shift Link", linkTexts},
        {"Freq Shift Left", {}},
        {"Freq Shift Right", {}},
        {"Filter Type", {"LP", "BP", "HP", "HP+LP"}},
        {"Filter Active", {"bypassed", "active"}},
        {"Filter In Feedback", {"out fdbk", "in fdbk"}},
        {"LP Filter Freq", {}},
        {"LP Filter Res", {}},
        {"BP Filter Freq", {}},
        {"BP Filter Bandwidth", {}},
        {"HP Filter Freq", {}},
        {"HP Filter Res", {}},
        {"HPLP Filter HP Freq", {}},
        {"HPLP Filter LP Freq", {}},
        {"Filter LFO Rate", {}},
        {"Filter LFO Depth", {}},
        {"Filter Sync", syncTexts},
        {"Filter Synced Time", {"reversed notes"}},
        {"Ducking Active", {"off", "on"}},
        {"Ducking Threshold", {}},
        {"Ducking Ratio", {}},
        {"Ducking Attack", {}},
        {"Ducking Release", {}},
    };
    constexpr int numParameters = 52;
    // Keeps the table in step with the 52 checked parameters.
    static_assert((int)std::size(expected) == numParameters);

    // The 18 note values, as the left synced time names them.
    juce::StringArray notes;
    // Parameter 14, Time Synced Left, has 18 note values at steps of 1/17.
    for (int i = 0; i < 18; ++i)
        notes.add(plugin.getParamStringByValue(14, i / 17.0));
    EXPECT_EQ(notes[0], "1/16T");
    EXPECT_EQ(notes[7], "1/4");
    EXPECT_EQ(notes[17], "2/1d");
    // Filter Synced Time lists the same notes in reverse order.
    auto reversedNotes = notes;
    std::reverse(reversedNotes.begin(), reversedNotes.end());

    // The bundle exposes more parameters than these 52; the one at index 52 is checked last.
    ASSERT_GT(plugin.getParameterCount(), numParameters);
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& e = expected[i];
        const auto info = plugin.getParameterInfo(i);
        SCOPED_TRACE(e.title);
        EXPECT_EQ(info.id, (unsigned)i);
        EXPECT_EQ(info.title, e.title);
        // Replaces the placeholder words with the note lists; any other row keeps its own texts.
        const auto texts = e.texts == juce::StringArray{"notes"}            ? notes
                           : e.texts == juce::StringArray{"reversed notes"} ? reversedNotes
                                                                            : e.texts;
        EXPECT_EQ(info.list, !texts.isEmpty());
        EXPECT_EQ(info.bypass, i == 2);
        if (texts.isEmpty())
            continue;
        // A list of n texts has n − 1 steps. For example, Filter Type's 4 texts give stepCount 3,
        // read at 0, 1/3, 2/3 and 1.
        ASSERT_EQ(info.stepCount, texts.size() - 1);
        for (int step = 0; step < texts.size(); ++step)
            EXPECT_EQ(plugin.getParamStringByValue(info.id, (double)step / info.stepCount), texts[step]);
    }
    EXPECT_NE(plugin.getParameterInfo(numParameters).title, "Bypass")
        << "the wrapper adds no Bypass of its own";
}
} // namespace

#endif
