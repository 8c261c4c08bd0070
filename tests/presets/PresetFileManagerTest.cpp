/*
 * Checks the preset manager's behaviour around loading, saving, renaming, deleting and stepping
 * through presets. The tests cover the order of listener callbacks, the recent list, the default
 * preset, undo of loads, reporting across threads, the preset reference written into plug-in
 * state, list refreshes, and names made of broken bytes or of many scripts. They rely on
 * PresetFixture: makeManager builds a manager, writePreset writes preset files, processor holds
 * the parameter values, and the fixture's listener records each callback as a short string
 * compared against calls(...). settings, pumpUntil and runHandOversSoFar give access to stored
 * settings and drive the message loop. Most tests run tables of steps or cases, each labelled with
 * SCOPED_TRACE.
 */
#include "framework/core/RawPath.h"
#include "framework/services/Trash.h"
#include "tests/support/HandOvers.h"
#include "tests/support/PresetTestSupport.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

using namespace quorin::test;

namespace
{
class PresetFileManagerTest : public PresetFixture
{
protected:
    // Builds an element named state, lets the callback write into it and returns it as single-line
    // text without an XML declaration, so a whole state compares as one string.
    juce::String stateText(const std::function<void(juce::XmlElement&)>& write)
    {
        juce::XmlElement root("state");
        write(root);
        return root.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
};
} // namespace

TEST_F(PresetFileManagerTest, CallbacksArriveInOrderForLoadSaveRenameDeleteAndStepping)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto b = writePreset("user/B.bvpreset", 2.0);
    auto& presets = makeManager();

    struct Step
    {
        const char* what;
        std::function<void()> action;
        std::vector<juce::String> expected;
    };
    // Each step's expected calls in order. Before the first load the current name is empty, hence
    // "dirty  1" with two spaces. Reloading the unmodified current preset reports nothing. A save
    // reports the changed user list before "saved". Renaming the current preset reports it
    // modified under its old name before loading it under the new one, and "D.old" keeps its dot,
    // giving D.old.bvpreset. Deleting it reports only the deletion and the recent list.
    const Step steps[] = {
        {"first load", [&] { presets.loadPresetFile(a, nullptr); },
         calls({"dirty  1", "loaded A", "recent", "dirty A 0"})},
        {"reloading the unmodified current preset", [&] { presets.loadPresetFile(a, nullptr); }, {}},
        {"stepping", [&] { presets.loadNextPreset(); },
         calls({"dirty A 1", "loaded B", "recent", "dirty B 0"})},
        {"author", [&] { presets.setAuthor("Me"); }, calls({"dirty B 1"})},
        {"save", [&] { presets.savePresetFile(user.getChildFile("C.bvpreset")); },
         calls({"userPresets", "saved C", "loaded C", "recent", "dirty C 0"})},
        {"rename of the current preset",
         [&] { presets.renamePreset(user.getChildFile("C.bvpreset"), "D.old"); },
         calls({"userPresets", "renamed C D.old", "recent", "dirty C 1", "loaded D.old", "recent",
                "dirty D.old 0"})},
        {"delete of the current preset", [&] { presets.deletePreset(user.getChildFile("D.old.bvpreset")); },
         calls({"deleted D.old", "recent"})},
        {"bank", [&] { presets.createBank(user.getChildFile("New Bank")); }, calls({"bank New Bank"})},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        // The log is cleared before every step, so each step's calls are checked on their own.
        listener.clear();
        step.action();
        EXPECT_EQ(listener.calls, step.expected);
    }
    // After the current preset is deleted, no file is current.
    EXPECT_EQ(presets.getCurrentFile(), juce::File());
    EXPECT_TRUE(user.getChildFile("New Bank").isDirectory());
}

TEST_F(PresetFileManagerTest, SavedPresetIsCurrentFirstInTheRecentListAndUnmodified)
{
    auto& presets = makeManager();
    processor.set("gain", 4.0);
    const auto file = user.getChildFile("Bank/Saved.bvpreset");
    file.getParentDirectory().createDirectory();
    // A successful save makes the file current and unmodified, puts it first in the recent list
    // and adds it to the user list.
    ASSERT_TRUE(presets.savePresetFile(file));

    EXPECT_EQ(presets.getCurrentFile(), file);
    EXPECT_FALSE(presets.isDirty());
    EXPECT_EQ(presets.getRecentFiles().getFile(0), file);
    EXPECT_TRUE(presets.getUserPresets().contains(file.getFullPathName()));

    listener.clear();
    // Saving into a folder that does not exist fails and reports nothing; the manager does not
    // create the folder.
    EXPECT_FALSE(presets.savePresetFile(base.getChildFile("no folder/x.bvpreset")));
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(PresetFileManagerTest, NewListenerLearnsTheCurrentPresetAtOnce)
{
    auto& presets = makeManager();
    presets.loadPresetFile(writePreset("user/A.bvpreset"), nullptr);
    processor.set("gain", 5.0);

    // Every callback goes to the last registered listener first.
    std::vector<juce::String> log;
    RecordingListener late;
    // Both listeners log into one shared vector with their names as prefixes, so the order of
    // callbacks across listeners is visible.
    late.sharedLog = listener.sharedLog = &log;
    late.name = "late";
    listener.name = "first";
    auto lateRegistration = presets.addListener(&late);
    // Registering resends the current preset and its modified flag to every listener, newest
    // registration first, not only to the one just added.
    EXPECT_EQ(log, calls({"late: loaded A", "first: loaded A", "late: dirty A 1", "first: dirty A 1"}));
    lateRegistration.reset();
    // The shared pointer is cleared because the fixture's listener outlives this test's local log.
    listener.sharedLog = nullptr;
}

TEST_F(PresetFileManagerTest, RecentListHoldsTenDistinctPathsMostRecentFirstAndPersists)
{
    auto& presets = makeManager();
    for (int i = 0; i < 12; ++i)
        presets.loadPresetFile(writePreset("user/P" + juce::String(i) + ".bvpreset"), nullptr);
    // Twelve loads leave P11 back to P2, ten entries. Reloading P5 moves it to the front instead
    // of adding a repeat, giving the list expected below.
    presets.loadPresetFile(user.getChildFile("P5.bvpreset"), nullptr);

    const auto& recent = presets.getRecentFiles();
    ASSERT_EQ(recent.getNumFiles(), 10);
    const char* expected[] = {"P5", "P11", "P10", "P9", "P8", "P7", "P6", "P4", "P3", "P2"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recent.getFile(i).getFileNameWithoutExtension(), expected[i]) << i;
    // The list is stored in the settings under the manager's "PARAMS" key, in the same text form
    // as the list's toString.
    EXPECT_EQ(settings->getRecentFiles("PARAMS"), recent.toString());

    // A new instance restores the list; stored blank lines and repeats are dropped.
    settings->setRecentFiles("PARAMS", user.getChildFile("P1.bvpreset").getFullPathName() + "\n\n" +
                                           user.getChildFile("P1.bvpreset").getFullPathName() + "\n" +
                                           user.getChildFile("P2.bvpreset").getFullPathName());
    // Restored from "P1, blank line, P1, P2", the list holds P1 and P2 only, in that order.
    auto& restored = makeManager();
    ASSERT_EQ(restored.getRecentFiles().getNumFiles(), 2);
    EXPECT_EQ(restored.getRecentFiles().getFile(0), user.getChildFile("P1.bvpreset"));
    EXPECT_EQ(restored.getRecentFiles().getFile(1), user.getChildFile("P2.bvpreset"));
}

TEST_F(PresetFileManagerTest, DefaultPresetIsLoadedByANewInstance)
{
    const auto preferred = writePreset("user/Preferred.bvpreset", 8.0);
    // The default is stored as the file's full path.
    makeManager().setDefaultPreset(preferred);
    EXPECT_EQ(settings->getDefaultPreset("PARAMS"), preferred.getFullPathName());

    auto& next = makeManager();
    // A new manager loads the default at construction, unmodified, with its gain of 8.0 applied.
    EXPECT_EQ(next.getCurrentFile(), preferred);
    EXPECT_FALSE(next.isDirty());
    EXPECT_EQ(processor.value("gain"), 8.0);

    for (const auto& stored :
         {base.getChildFile("gone.bvpreset").getFullPathName(), juce::String("relative.bvpreset")})
    {
        SCOPED_TRACE(stored);
        // The stored default is written straight into the settings XML, as a defaultPreset
        // attribute on a DEFAULT child. A missing file or a relative path leaves a new manager
        // with no current file.
        settings->setValue("PARAMS", "<PARAMS><DEFAULT defaultPreset=\"" + stored + "\"/></PARAMS>");
        EXPECT_EQ(makeManager().getCurrentFile(), juce::File());
    }
}

TEST_F(PresetFileManagerTest, UndoAndRedoOfLoads)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto b = writePreset("user/B.bvpreset", 2.0);
    auto& presets = makeManager();
    auto& undo = processor.getUndoManager();

    // Undoing the first load restores the values; the preset stays current, marked modified.
    presets.loadPresetFile(a, &undo);
    EXPECT_EQ(processor.value("gain"), 1.0);
    listener.clear();
    ASSERT_TRUE(undo.undo());
    // Undoing the first load restores the processor's earlier gain of 0.0 and reports only the
    // modified flag, not a load.
    EXPECT_EQ(processor.value("gain"), 0.0);
    EXPECT_EQ(presets.getCurrentFile(), a);
    EXPECT_TRUE(presets.isDirty());
    EXPECT_EQ(listener.calls, calls({"dirty A 1"}));
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(processor.value("gain"), 1.0);
    // Redo applies the preset again and leaves it unmodified.
    EXPECT_FALSE(presets.isDirty());

    // Undoing a later load goes back to the earlier preset and its unsaved values.
    processor.set("gain", 5.0);
    presets.loadPresetFile(b, &undo);
    EXPECT_EQ(processor.value("gain"), 2.0);
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(presets.getCurrentFile(), a);
    // The unsaved 5.0 set on A before loading B is what the undo brings back.
    EXPECT_EQ(processor.value("gain"), 5.0);
    EXPECT_TRUE(presets.isDirty());
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(presets.getCurrentFile(), b);
    EXPECT_EQ(processor.value("gain"), 2.0);
}

TEST_F(PresetFileManagerTest, RefusedLoadsLeaveNoUndoStepAndAnEmptyLoadAStepThatChangesNothing)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto midiOnly = writePreset(user.getChildFile("Midi.bvpreset"), {{"gain", 20.0}}, "MIDIMAPPING");
    auto& presets = makeManager();
    auto& undo = processor.getUndoManager();
    presets.loadPresetFile(a, &undo);
    // The history is cleared after the setup load, so the checks below see only the loads that
    // follow.
    undo.clearUndoHistory();
    listener.clear();

    presets.loadPresetFile(a, &undo); // the current, unmodified preset
    presets.loadPresetFile(base.getChildFile("missing.bvpreset"), &undo);
    // Neither reloading the unmodified current preset nor loading a missing file records an undo
    // step.
    EXPECT_FALSE(undo.canUndo());

    // Valid by its extension but without a section of ours: it applies nothing, yet is a step.
    presets.loadPresetFile(midiOnly, &undo);
    EXPECT_TRUE(listener.calls.empty());
    ASSERT_TRUE(undo.canUndo());
    // Such a load forms exactly one action in the current transaction.
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), 1);

    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(processor.value("gain"), 1.0);
    EXPECT_EQ(presets.getCurrentFile(), a);
    // Undoing it returns to A as it was, still unmodified, with no values changed.
    EXPECT_FALSE(presets.isDirty());
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(processor.value("gain"), 1.0);
    EXPECT_EQ(presets.getCurrentFile(), a);
    EXPECT_FALSE(presets.isDirty());
}

/** A load's result says whether it applied the file's values then and there. */
TEST_F(PresetFileManagerTest, LoadReportsWhetherItAppliedValues)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto b = writePreset("user/B.bvpreset", 2.0);
    const auto midiOnly = writePreset(user.getChildFile("Midi.bvpreset"), {{"gain", 20.0}}, "MIDIMAPPING");
    auto& presets = makeManager();
    auto* undo = &processor.getUndoManager();

    struct Step
    {
        const char* what;
        juce::File file;
        juce::UndoManager* undoManager;
        bool applied;
    };
    // A load returns true only when it applied this manager's values during the call. Reloading
    // the unmodified current preset, a file without the manager's section, with or without undo,
    // and a missing file all return false.
    const Step steps[] = {
        {"a preset", a, nullptr, true},
        {"the current unmodified preset", a, nullptr, false},
        {"a file without a section of ours", midiOnly, nullptr, false},
        {"the same, undoable", midiOnly, undo, false},
        {"another preset, undoable", b, undo, true},
        {"a missing file", base.getChildFile("missing.bvpreset"), undo, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(presets.loadPresetFile(step.file, step.undoManager), step.applied);
    }
    // B, the last file applied, leaves the gain at its 2.0.
    EXPECT_EQ(processor.value("gain"), 2.0);

    // Queued for the message thread: nothing is applied by the call itself.
    bool result = true;
    // Called from another thread, the load is queued and returns false. pumpUntil then runs the
    // message loop until A becomes current.
    std::thread([&] { result = presets.loadPresetFile(a, undo); }).join();
    EXPECT_FALSE(result);
    ASSERT_TRUE(pumpUntil([&] { return presets.getCurrentFile() == a; }));
}

TEST_F(PresetFileManagerTest, RenameRefusesNamesThatLeaveTheFolderOrReplaceAFile)
{
    const auto file = writePreset("user/Bank/Mine.bvpreset");
    writePreset("user/Bank/Other.bvpreset");
    const auto factoryPreset = writePreset("factory/F.bvpreset");
    auto& presets = makeManager();

    struct Case
    {
        juce::File file;
        const char* name;
    };
    // The refused names are an empty name, a path separator, parent and dot references, an
    // existing sibling's name and a name starting with a dot. A factory preset and a missing file
    // cannot be renamed at all.
    const Case cases[] = {
        {file, ""},        {file, "a/b"},        {file, "../Escaped"},
        {file, "."},       {file, ".."},         {file, "Other"},
        {file, ".hidden"}, {factoryPreset, "X"}, {user.getChildFile("Bank/Missing.bvpreset"), "Y"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener.clear();
        // Each refusal returns false and reports nothing to the listener.
        EXPECT_FALSE(presets.renamePreset(c.file, c.name));
        EXPECT_TRUE(listener.calls.empty());
    }
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_TRUE(factoryPreset.existsAsFile());
    EXPECT_FALSE(base.getChildFile("user/Escaped.bvpreset").exists());
    // Other keeps its root tag, so the refused rename did not overwrite it.
    EXPECT_EQ(juce::parseXML(user.getChildFile("Bank/Other.bvpreset"))->getTagName(), "sorvel");

    // Renaming the current preset makes the new file current and drops unsaved changes.
    presets.loadPresetFile(file, nullptr);
    processor.set("gain", 9.0);
    // Renaming the current preset loads the renamed file: the unsaved 9.0 is dropped and the
    // file's gain of 1.0 returns.
    EXPECT_TRUE(presets.renamePreset(file, "Renamed"));
    const auto renamed = user.getChildFile("Bank/Renamed.bvpreset");
    EXPECT_TRUE(renamed.existsAsFile());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(presets.getCurrentFile(), renamed);
    EXPECT_FALSE(presets.isDirty());
    EXPECT_EQ(processor.value("gain"), 1.0);
}

// The extension is added to the typed name, never put in place of what follows its last dot.
TEST_F(PresetFileManagerTest, RenameKeepsADotInTheTypedNameAsPartOfTheName)
{
    auto file = writePreset("user/Bank/Mine.bvpreset");
    writePreset("user/Bank/Other.bvpreset");
    auto& presets = makeManager();
    // "Other.txt" becomes Other.txt.bvpreset and so does not collide with Other.bvpreset. "Take
    // 2." keeps its trailing dot before the extension.
    for (const char* name : {"NUL.txt", "Other.txt", "v1.2", "Take 2."})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(presets.renamePreset(file, name));
        const auto renamed = user.getChildFile("Bank").getChildFile(juce::String(name) + ".bvpreset");
        EXPECT_TRUE(renamed.existsAsFile());
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(renamed.getFileNameWithoutExtension(), name);
        // Each rename starts from the previous result, so the same preset moves through every
        // name.
        file = renamed;
    }
    EXPECT_TRUE(user.getChildFile("Bank/Other.bvpreset").existsAsFile()) << "never replaced";
}

TEST_F(PresetFileManagerTest, DeleteMovesUserPresetsToATrashCreatedWhenMissing)
{
    // The trash folder is removed first, so deleting must create it.
    quorin::Trash::getTrashFolder().deleteRecursively();
    const auto file = writePreset("user/Gone.bvpreset");
    const auto factoryPreset = writePreset("factory/Kept.bvpreset");
    auto& presets = makeManager();
    presets.loadPresetFile(file, nullptr);
    processor.set("gain", 3.0);

    // Factory presets cannot be deleted.
    EXPECT_FALSE(presets.deletePreset(factoryPreset));
    EXPECT_TRUE(factoryPreset.existsAsFile());

    EXPECT_TRUE(presets.deletePreset(file));
    EXPECT_FALSE(file.exists());
    // Deleted presets end up under the trash folder's files subfolder, keeping their names.
    EXPECT_TRUE(quorin::Trash::getTrashFolder().getChildFile("files/Gone.bvpreset").existsAsFile());
    EXPECT_FALSE(presets.getUserPresets().contains(file.getFullPathName()));
    // The deleted file was the only recent entry, so the recent list is left empty.
    EXPECT_EQ(presets.getRecentFiles().getNumFiles(), 0);
    EXPECT_EQ(presets.getCurrentFile(), juce::File());
    // With no file current, the values on hand count as unsaved.
    EXPECT_TRUE(presets.isDirty());
    // A second delete of the same path fails because the file is already gone.
    EXPECT_FALSE(presets.deletePreset(file));
}

TEST_F(PresetFileManagerTest, FirstChangeOnAnotherThreadIsReportedOnTheMessageThreadInOrder)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto b = writePreset("user/B.bvpreset", 2.0);
    auto& presets = makeManager();
    presets.loadPresetFile(a, nullptr);

    // Automation on the audio thread: nothing is called there.
    listener.clear();
    // A host change made on another thread marks the preset modified at once, but no callback runs
    // on that thread.
    std::thread([&] { processor.getParam("gain")->setValue(7.0, quorin::ChangeSource::host); }).join();
    EXPECT_TRUE(presets.isDirty());
    EXPECT_TRUE(listener.calls.empty());
    // The report arrives once the message loop runs.
    ASSERT_TRUE(pumpUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(listener.calls, calls({"dirty A 1"}));

    // A load before the message loop ran still reports the change first.
    presets.loadPresetFile(a, nullptr);
    listener.clear();
    std::thread([&] { processor.getParam("gain")->setValue(6.0, quorin::ChangeSource::host); }).join();
    presets.loadPresetFile(b, nullptr);
    // runHandOversSoFar runs what has been queued, so the modified report for A still comes before
    // B's load reports.
    ASSERT_TRUE(runHandOversSoFar());
    EXPECT_EQ(listener.calls, calls({"dirty A 1", "loaded B", "recent", "dirty B 0"}));
    // Every callback in both parts arrived on the message thread.
    for (bool onMessageThread : listener.onMessageThread)
        EXPECT_TRUE(onMessageThread);
}

TEST_F(PresetFileManagerTest, StateCarriesTheCurrentPresetReference)
{
    const auto a = writePreset("user/Bank/A.bvpreset", 1.0);
    auto& presets = makeManager();
    presets.loadPresetFile(a, nullptr);
    processor.set("gain", 2.5);

    // The state holds the current values and a lastPreset element with the root name, the path
    // relative to that root and the modified flag.
    EXPECT_EQ(stateText([&](auto& root) { presets.writeState(root); }),
              "<state><PARAMS gain=\"2.5\" mix=\"50.0\" mode=\"0.0\"/>"
              "<lastPreset root=\"USER\" path=\"Bank/A.bvpreset\" dirty=\"1\"/></state>");

    // A dropped file from elsewhere is no preset a state can refer to.
    presets.loadPresetFile(writePreset("elsewhere/Dropped.bvpreset"), nullptr);
    // After loading a file from outside the preset folders, the state holds only the values and no
    // lastPreset element.
    EXPECT_EQ(stateText([&](auto& root) { presets.writeState(root); }),
              "<state><PARAMS gain=\"1.0\" mix=\"50.0\" mode=\"0.0\"/></state>");
}

TEST_F(PresetFileManagerTest, RestoringAStateReloadsItsPresetThenItsValuesAndFlag)
{
    const auto a = base.getChildFile("user/A.bvpreset");
    ASSERT_TRUE(
        a.replaceWithText("<sorvel author=\"Ann\" description=\"Soft\"><PARAMS gain=\"1.0\"/></sorvel>"));
    auto& presets = makeManager();
    presets.loadPresetFile(a, nullptr);
    EXPECT_EQ(presets.getCurrentAuthor(), "Ann");
    processor.set("gain", 4.0);
    juce::XmlElement state("state");
    presets.writeState(state);

    auto& restored = makeManager();
    processor.set("gain", 0.0);
    listener.clear();
    // Restoring loads A from its own file, then applies the state's gain of 4.0 and its modified
    // flag.
    EXPECT_TRUE(restored.applyState(state, {}));
    EXPECT_EQ(restored.getCurrentFile(), a);
    EXPECT_EQ(processor.value("gain"), 4.0);
    EXPECT_TRUE(restored.isDirty());
    // The state carries no texts: the preset it names keeps its own.
    EXPECT_EQ(restored.getCurrentAuthor(), "Ann");
    EXPECT_EQ(restored.getCurrentDescription(), "Soft");
    // The preset's own load, then the preset reported again, the state's values and its flag.
    EXPECT_EQ(listener.calls,
              calls({"loaded A", "recent", "dirty A 0", "loaded A", "dirty A 1", "dirty A 1"}));

    // A state whose preset is gone keeps the current file and still applies its values and flag.
    a.deleteFile();
    auto& withoutFile = makeManager();
    EXPECT_TRUE(withoutFile.applyState(state, {}));
    // A fresh manager whose named preset is gone has no current file, yet the state's values and
    // modified flag still apply.
    EXPECT_EQ(withoutFile.getCurrentFile(), juce::File());
    EXPECT_EQ(processor.value("gain"), 4.0);
    EXPECT_TRUE(withoutFile.isDirty());
    EXPECT_EQ(withoutFile.getCurrentDescription(), "");
}

// A session reopened: the host hands the state to a new instance, whose preset is the one the state
// names, with that preset's own description and author (whether the restore loads it or finds it
// current already); updating the preset then keeps both.
TEST_F(PresetFileManagerTest, AfterAStateRestoreAnUpdateKeepsThePresetsDescriptionAndAuthor)
{
    auto& first = makeManager();
    const auto file = user.getChildFile("Bank/Described.bvpreset");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    first.setDescription("Slow and wide");
    first.setAuthor("Ann");
    ASSERT_TRUE(first.savePresetFile(file));
    processor.set("gain", 3.0);
    juce::XmlElement state("sorvel");
    first.writeState(state);

    auto& second = makeManager();
    for (const char* restore : {"loads the preset", "finds it current"})
    {
        SCOPED_TRACE(restore);
        // The first pass loads the named preset. The reload at the end of each pass makes it
        // current and unmodified, so the second pass finds it already current.
        ASSERT_TRUE(second.applyState(state, {}));
        EXPECT_EQ(second.getCurrentFile(), file);
        EXPECT_EQ(second.getCurrentDescription(), "Slow and wide");
        EXPECT_EQ(second.getCurrentAuthor(), "Ann");
        // The texts are cleared, then restored by reloading the file, which shows they come from
        // the preset file.
        second.setDescription({});
        second.setAuthor({});
        second.loadPresetFile(file, nullptr);
        ASSERT_FALSE(second.isDirty());
    }

    processor.set("gain", 7.0);
    // Saving over the current file keeps the description and author that came from the preset,
    // with the new gain.
    ASSERT_TRUE(second.savePresetFile(second.getCurrentFile()));
    EXPECT_EQ(second.getPresetFileDescription(file), "Slow and wide");
    EXPECT_EQ(second.getPresetFileAuthor(file), "Ann");
    EXPECT_EQ(processor.value("gain"), 7.0);
}

// Banks copied in or removed while the plug-in runs reach the lists when they are refreshed, and
// only a list that changed is reported.
TEST_F(PresetFileManagerTest, RefreshingTheListsTakesInACopiedBankAndReportsOnlyChanges)
{
    writePreset("user/Mine.bvpreset");
    auto& presets = makeManager();
    // Nothing changed on disk, so refreshing returns false and reports nothing.
    EXPECT_FALSE(presets.refreshPresetLists());
    EXPECT_TRUE(listener.calls.empty());

    for (int i = 0; i < 30; ++i)
        writePreset("user/Copied/P" + juce::String(i) + ".bvpreset");
    EXPECT_TRUE(presets.refreshPresetLists());
    EXPECT_EQ(listener.calls, calls({"userPresets"}));
    // 31 is the one preset already there plus the 30 copied into a subfolder, which the refresh
    // also scans.
    EXPECT_EQ(presets.getUserPresets().size(), 31);
    EXPECT_TRUE(presets.getUserPresets().contains(user.getChildFile("Copied/P7.bvpreset").getFullPathName()));

    listener.clear();
    ASSERT_TRUE(user.getChildFile("Copied").deleteRecursively());
    // Removing the copied bank is likewise picked up and reported once.
    EXPECT_TRUE(presets.refreshPresetLists());
    EXPECT_EQ(listener.calls, calls({"userPresets"}));
    EXPECT_EQ(presets.getUserPresets().size(), 1);
}

// A host restores states on its own thread while the message thread reads the current preset and
// registers listeners, which the host's loads call (the sanitizer lane reports any access that is not
// ordered with the other thread's).
TEST_F(PresetFileManagerTest, AHostThreadRestoresStatesWhileTheMessageThreadReadsAndListens)
{
    struct CountingListener : quorin::PresetFileManagerListener
    {
        void presetLoaded(quorin::PresetFileManager*, const juce::File&, const juce::String&) override
        {
            ++loads;
        }
        // The count is atomic because the host thread's loads increment it while this thread reads
        // it.
        std::atomic<int> loads{0};
    };

    const auto a = writePreset("user/A.bvpreset", 1.0);
    const auto b = writePreset("factory/B.bvpreset", 2.0);
    auto& presets = makeManager();
    juce::XmlElement stateA("state"), stateB("state");
    presets.loadPresetFile(a, nullptr);
    presets.writeState(stateA);
    presets.loadPresetFile(b, nullptr);
    presets.writeState(stateB);
    // The fixture's listener is unregistered, so only the counting listener hears loads made on
    // the host thread.
    listenerRegistration.reset();

    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            // 200 restores alternate between a state naming a user preset and one naming a factory
            // preset.
            for (int i = 0; i < 200; ++i)
                presets.applyState(i % 2 == 0 ? stateA : stateB, {});
            done = true;
        });
    CountingListener counting;
    int reads = 0, wrong = 0;
    const auto isAOrB = [&](const juce::File& file) { return file == a || file == b; };
    // The loop reads until the host is done, and at least once even if the host finishes first.
    while (!done.load() || reads == 0)
    {
        // The registration ends with each iteration, so listeners are added and removed while
        // loads are running.
        const auto registration = presets.addListener(&counting);
        juce::XmlElement state("state");
        presets.writeState(state);
        // Any read that finds a current file or first preset other than A or B, or a state without
        // lastPreset, counts as wrong.
        if (!isAOrB(presets.getCurrentFile()) || !isAOrB(presets.getFirstPresetOfCurrentRoot()) ||
            state.getChildByName("lastPreset") == nullptr)
            ++wrong;
        ++reads;
    }
    host.join();
    EXPECT_EQ(wrong, 0) << "of " << reads << " reads";
    // Each registration reports the current preset at once, so there are at least as many loads as
    // reads.
    EXPECT_GE(counting.loads.load(), reads) << "each registration hears the current preset at once";
}

TEST_F(PresetFileManagerTest, UndoableLoadFromAnotherThreadIsRecordedOnTheMessageThread)
{
    const auto a = writePreset("user/A.bvpreset", 1.0);
    auto& presets = makeManager();
    auto& undo = processor.getUndoManager();

    // From another thread, nothing becomes current at once and no undo step exists until the
    // message loop runs.
    std::thread([&] { presets.loadPresetFile(a, &undo); }).join();
    EXPECT_EQ(presets.getCurrentFile(), juce::File());
    EXPECT_FALSE(undo.canUndo());

    ASSERT_TRUE(pumpUntil([&] { return presets.getCurrentFile() == a; }));
    EXPECT_TRUE(undo.canUndo());
    for (bool onMessageThread : listener.onMessageThread)
        EXPECT_TRUE(onMessageThread);
}

TEST_F(PresetFileManagerTest, PresetReferencesNeverChainOnToAnotherLoad)
{
    // Two presets naming each other, and one with an older reference that names the current preset.
    const auto a = base.getChildFile("user/A.bvpreset");
    const auto b = base.getChildFile("user/B.bvpreset");
    const auto c = base.getChildFile("user/C.bvpreset");
    ASSERT_TRUE(a.replaceWithText("<sorvel><PARAMS gain=\"1.0\"/><lastPreset root=\"USER\" "
                                  "path=\"B.bvpreset\" dirty=\"0\"/></sorvel>"));
    ASSERT_TRUE(b.replaceWithText("<sorvel><PARAMS gain=\"2.0\"/><lastPreset root=\"USER\" "
                                  "path=\"A.bvpreset\" dirty=\"0\"/></sorvel>"));
    // C carries a separate PARAMSLastLoadedPreset element with a modified flag rather than a
    // lastPreset reference.
    ASSERT_TRUE(
        c.replaceWithText("<sorvel><PARAMS gain=\"3.0\"/><PARAMSLastLoadedPreset dirty=\"1\"/></sorvel>"));
    const auto state = juce::parseXML(
        "<state><PARAMS gain=\"4.0\"/><lastPreset root=\"USER\" path=\"A.bvpreset\" dirty=\"1\"/></state>");

    struct Case
    {
        const char* name;
        std::function<void(quorin::PresetFileManager&)> act;
        std::vector<juce::String> applied; // the files applied, "" for the state
        double gain;
        juce::File current;
        bool dirty;
    };
    // Loading A applies only A, although A names B. Reloading a modified C applies C twice and
    // leaves it clean with 3.0. The state naming A is applied and then A, yet the result keeps the
    // state's gain of 4.0 and its modified flag.
    const Case cases[] = {
        {"preset naming another", [&](auto& m) { m.loadPresetFile(a, nullptr); }, {"A"}, 1.0, a, false},
        {"modified preset naming itself",
         [&](auto& m)
         {
             m.loadPresetFile(c, nullptr);
             processor.set("gain", 5.0);
             m.loadPresetFile(c, nullptr);
         },
         {"C", "C"},
         3.0,
         c,
         false},
        {"state naming a preset that names another",
         [&](auto& m) { m.applyState(*state, {}); },
         {"", "A"},
         4.0,
         a,
         true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto& presets = makeManager();
        std::vector<juce::String> applied;
        // The hook records each apply by file name, so any load chained from a reference would
        // show up as an extra entry.
        presets.applyStateHook = [&](const juce::XmlElement&, const juce::File& file)
        { applied.push_back(file.getFileNameWithoutExtension()); };
        test.act(presets);
        EXPECT_EQ(applied, test.applied);
        EXPECT_EQ(processor.value("gain"), test.gain);
        EXPECT_EQ(presets.getCurrentFile(), test.current);
        EXPECT_EQ(presets.isDirty(), test.dirty);
    }
}

TEST_F(PresetFileManagerTest, PresetFileNestedTooDeeplyIsInvalidAndLoadsNothing)
{
    const auto current = writePreset("user/Current.bvpreset", 1.0);
    const auto deep = base.getChildFile("user/Deep.bvpreset");
    ASSERT_TRUE(deep.replaceWithText(deeplyNested("<sorvel author=\"Ann\"><PARAMS gain=\"7.0\"/>")));

    auto& presets = makeManager();
    // The deep file is left out of the user list at construction.
    EXPECT_EQ(presets.getUserPresets(), juce::StringArray(current.getFullPathName()));
    EXPECT_FALSE(presets.isValidPresetFile(deep));
    EXPECT_EQ(presets.getPresetFileAuthor(deep), "");

    presets.loadPresetFile(current, nullptr);
    listener.clear();
    presets.loadPresetFile(deep, nullptr);
    presets.loadPresetFile(deep, &processor.getUndoManager());
    // Neither the plain load nor the undoable load changes the gain, the current file or the
    // callbacks.
    EXPECT_EQ(processor.value("gain"), 1.0);
    EXPECT_EQ(presets.getCurrentFile(), current);
    EXPECT_TRUE(listener.calls.empty());
}

// Two presets whose names differ only after a broken sequence are two presets: each loads, and
// stepping goes from one to the other. JUCE's comparison ends a text at such a sequence, so it
// takes the second for the first.
TEST_F(PresetFileManagerTest, PresetsWhoseNamesDifferOnlyAfterABrokenSequenceAreTwo)
{
    auto& presets = makeManager();
    for (const char* broken : {"\xc3", "\xe3\x83", "\xf0\x9f\x98", "\x80", "\xff"})
    {
        // The user folder is emptied each round, so the list holds only this round's two presets.
        user.deleteRecursively();
        user.createDirectory();
        juce::MemoryBlock content[2];
        std::string paths[2];
        for (int i = 0; i < 2; ++i)
        {
            const auto twin = writePreset("twin/" + juce::String(i) + ".bvpreset", 1.0 + i);
            twin.loadFileAsData(content[i]);
            // The paths are built as bytes, "X", then the broken sequence, then the index, and the
            // contents are copied from ordinary presets with gains 1.0 and 2.0.
            paths[i] = user.getFullPathName().toStdString() + "/X" + broken + std::to_string(i) + ".bvpreset";
            std::ofstream(paths[i], std::ios::binary)
                .write((const char*)content[i].getData(), (std::streamsize)content[i].getSize());
        }
        presets.refreshPresetLists();
        ASSERT_EQ(presets.getUserPresets().size(), 2);
        const auto current = [&] { return presets.getCurrentFile().getFullPathName().toStdString(); };
        for (int i : {0, 1, 0})
        {
            EXPECT_TRUE(presets.loadPresetFile(
                juce::File::createFileWithoutCheckingPath(quorin::RawPath::fromBytes(paths[i])), nullptr));
            // Paths are compared as std::string bytes, since the JUCE comparison stops at the
            // broken sequence.
            EXPECT_TRUE(current() == paths[i]) << i;
            EXPECT_EQ(processor.value("gain"), 1.0 + i);
        }
        // Stepping forward from the first reaches the second, and stepping back returns to the
        // first.
        presets.loadNextPreset();
        EXPECT_TRUE(current() == paths[1]);
        presets.loadPreviousPreset();
        EXPECT_TRUE(current() == paths[0]);
    }
}

// A preset whose path is not whole text cannot be written in the settings and read back: making
// it the default leaves the settings as they were, every other entry kept.
TEST_F(PresetFileManagerTest, ADefaultPresetWhosePathIsNotWholeTextLeavesTheSettingsReadable)
{
    const auto preferred = writePreset("user/Preferred.bvpreset", 8.0);
    auto& presets = makeManager();
    presets.setDefaultPreset(preferred);
    presets.loadPresetFile(preferred, nullptr);
    for (const char* broken : {"\xf0", "\xe3\x83", "\x80", "\xff"})
    {
        juce::MemoryBlock content;
        preferred.loadFileAsData(content);
        const auto path = user.getFullPathName().toStdString() + "/X" + broken + ".bvpreset";
        std::ofstream(path, std::ios::binary)
            .write((const char*)content.getData(), (std::streamsize)content.getSize());
        // Each broken path is offered as the default.
        presets.setDefaultPreset(juce::File::createFileWithoutCheckingPath(quorin::RawPath::fromBytes(path)));
        settings->save();
        // A fresh PluginSettings reads the saved file back. The default and the recent list still
        // hold only the preferred preset, so the refused path changed nothing stored.
        quorin::PluginSettings reread(quorin::PluginSettings::createOptions("Brenvo", settingsName));
        EXPECT_EQ(reread.getDefaultPreset("PARAMS"), preferred.getFullPathName());
        EXPECT_EQ(reread.getRecentFiles("PARAMS"), preferred.getFullPathName());
    }
}

// Whole names in every script, with dots, and as long as a file name takes, are written in a state,
// the recent list and the default as they are: a session reopens on the same preset.
TEST_F(PresetFileManagerTest, PresetsNamedInEveryScriptComeBackThroughStateRecentListAndDefault)
{
    const juce::String longest = juce::String::repeatedString(juce::CharPointer_UTF8("\xe3\x81\x82"), 82);
    const juce::String names[] = {
        "Warm",
        juce::CharPointer_UTF8("\xe6\x9a\x96\xe3\x81\x8b\xe3\x81\x84\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89"),
        juce::CharPointer_UTF8("\xd9\x84\xd9\x8e\xd8\xad\xd9\x92\xd9\x86 \xea\xb0\x80\xeb\x82\x98"),
        juce::CharPointer_UTF8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x8e\xa4 \xf4\x8f\xbf\xbf"),
        "a..b. c",
        longest,
    };
    // 82 repeats of a 3-byte sequence make 246 bytes; adding the 9 bytes of ".bvpreset" gives 255.
    ASSERT_EQ(longest.getNumBytesAsUTF8() + 9, 255);
    int gain = 0;
    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        // Written beside and moved: a temporary name longer than the longest would not fit.
        const auto written = writePreset("user/written.bvpreset", ++gain);
        // Every preset goes into a bank folder whose name is not ASCII.
        const auto file = user.getChildFile(juce::CharPointer_UTF8("\xe3\x83\x90\xe3\x83\xb3\xe3\x82\xaf"))
                              .getChildFile(name + ".bvpreset");
        file.getParentDirectory().createDirectory();
        // The preset is written under a short name first and then moved into place with a raw
        // UTF-8 rename.
        ASSERT_EQ(std::rename(written.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        auto& presets = makeManager();
        ASSERT_TRUE(presets.loadPresetFile(file, nullptr));
        presets.setDefaultPreset(file);
        juce::XmlElement state("state");
        presets.writeState(state);
        settings->save();

        quorin::PluginSettings reread(quorin::PluginSettings::createOptions("Brenvo", settingsName));
        EXPECT_EQ(reread.getDefaultPreset("PARAMS"), file.getFullPathName());
        // The recent list either starts with this file or holds only it.
        EXPECT_TRUE(reread.getRecentFiles("PARAMS").startsWith(file.getFullPathName() + "\n") ||
                    reread.getRecentFiles("PARAMS") == file.getFullPathName());
        processor.set("gain", 0.0);
        auto& restored = makeManager();
        EXPECT_TRUE(restored.applyState(state, {}));
        EXPECT_EQ(restored.getCurrentFile(), file);
        // The gain, raised by one each round, shows that the restore loaded this round's preset.
        EXPECT_EQ(processor.value("gain"), (double)gain);
    }
}
