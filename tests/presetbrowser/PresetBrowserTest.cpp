/*
 * Drives the preset browser's parts, the table, the banks tree, a bank page and the tabbed
 * browser, over preset files each test writes into the fixture's folders. Each test builds its
 * components over the manager from makeManager and works them through the entry points a user
 * reaches: listener calls, menu item handlers, buttons and hand-made mouse events. Work done later
 * on the message thread is waited for with pumpUntil or runMessagesPostedSoFar before anything is
 * checked. The fixture installs its look-and-feel as the default for each test, and
 * RecordingLauncher replaces the program launcher while it lives, so no program starts.
 */
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/services/Launcher.h"
#include "framework/services/LocalisedStringsManager.h"
#include "framework/services/Trash.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>

namespace quorin::test
{
namespace
{
// Builds a left-button press at the component's origin, naming the component as both event and
// originator, with one click and zero pressure and tilt; the right-click later reuses its source
// and time with the right button instead.
juce::MouseEvent leftClickOn(juce::Component& component)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return {source,
            {},
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            juce::Time::getCurrentTime(),
            {},
            juce::Time::getCurrentTime(),
            1,
            false};
}

// Keeps only the parent folder's name and the file name without extension, so expectations do not
// depend on the temporary root: ".../user/Pads/Lead 1.bvpreset" becomes "Pads/Lead 1", and a
// preset straight in the user folder becomes "user/Juno".
juce::StringArray namesOf(const juce::StringArray& paths)
{
    juce::StringArray names;
    for (const auto& path : paths)
        names.add(juce::File(path).getParentDirectory().getFileName() + "/" +
                  juce::File(path).getFileNameWithoutExtension());
    return names;
}

/** Installs a launcher that records instead of starting programs. */
struct RecordingLauncher
{
    RecordingLauncher()
    {
        // The function records the program and its arguments and reports success, so the caller
        // carries on as if the program had started.
        Launcher::setLaunchFunction(
            [this](const juce::String& program, const juce::StringArray& arguments)
            {
                launches.push_back({program, arguments});
                return true;
            });
    }
    // The recording function holds a pointer to this object, so it is cleared here, before that
    // pointer would outlive its object.
    ~RecordingLauncher() { Launcher::setLaunchFunction({}); }
    std::vector<std::pair<juce::String, juce::StringArray>> launches;
};
} // namespace

class PresetBrowserTest : public PresetFixture
{
protected:
    // Installed as the default before the test body builds anything, so every component the test
    // makes draws and measures with it.
    PresetBrowserTest() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    // The destructor body runs before the member is destroyed, so the default never points at a
    // destroyed look-and-feel.
    ~PresetBrowserTest() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    // Takes the path without its extension: "user/Pads/Warm" writes "user/Pads/Warm.bvpreset" with
    // the given gain and returns that file.
    juce::File preset(const juce::String& relativePath, double gain = 1.0)
    {
        return writePreset(relativePath + ".bvpreset", gain);
    }

    // Returns pumpUntil's answer so the caller can assert that the scan finished.
    static bool waitForList(PresetsBrowserComponent& browser)
    {
        return pumpUntil([&] { return !browser.isScanning(); });
    }

    QuorinLookAndFeel lookAndFeel;

    /** A table over two user presets, A (gain 3) and B (gain -6), laid out with rows. */
    struct TwoPresetTable
    {
        // Members are built in declaration order, the two files, then paths from them, then the
        // table over a pointer to paths, so paths must stay declared before table. The table keeps
        // that pointer, so changing paths and refreshing changes the rows.
        explicit TwoPresetTable(PresetBrowserTest& test)
            : a(test.preset("user/A", 3.0)),
              b(test.preset("user/B", -6.0)), paths{a.getFullPathName(), b.getFullPathName()},
              table(test.makeManager(), &paths)
        {
            // A size and a refresh lay out the rows, so tests can fetch each row's cell
            // components.
            table.setSize(400, 200);
            table.refresh();
        }
        juce::File a, b;
        juce::StringArray paths;
        PresetsTable table;
    };
};

TEST_F(PresetBrowserTest, FilterKeepsNameOrBankMatchesInSourceOrder)
{
    auto& presets = makeManager();
    // Five paths the table only lists, none of them written to disk; the last has no extension.
    juce::StringArray paths{user.getChildFile("Pads/Lead 1.bvpreset").getFullPathName(),
                            user.getChildFile("Leads/Soft.bvpreset").getFullPathName(),
                            user.getChildFile("Pads/Warm.bvpreset").getFullPathName(),
                            user.getChildFile("LEADS/Bright.bvpreset").getFullPathName(),
                            user.getChildFile("Keys/mislead").getFullPathName()};
    PresetsTable table(presets, &paths);
    table.refresh();
    EXPECT_EQ(table.getModel().getNumRows(), 5);

    // Matching ignores case and looks at the name and the bank folder: "Pads/Lead 1" and
    // "Keys/mislead" match by name, "Leads/Soft" and "LEADS/Bright" by bank, "Pads/Warm" by
    // neither; kept rows stay in the given order.
    table.setFilterText("lead");
    EXPECT_EQ(namesOf(table.getModel().getFilteredPaths()),
              juce::StringArray({"Pads/Lead 1", "Leads/Soft", "LEADS/Bright", "Keys/mislead"}));
    table.setFilterText("pads");
    EXPECT_EQ(namesOf(table.getModel().getFilteredPaths()), juce::StringArray({"Pads/Lead 1", "Pads/Warm"}));
    table.setFilterText({});
    // An empty filter gives back the very list the table was given, in its order.
    EXPECT_EQ(table.getModel().getFilteredPaths(), paths);
}

TEST_F(PresetBrowserTest, ClickLoadsAsOneUndoStepAndKeysOnlySelect)
{
    TwoPresetTable fixture(*this);
    auto& [a, b, paths, table] = fixture;
    auto& undo = processor.getUndoManager();
    // Clearing the history leaves only the step the click makes; after one undo, canUndo being
    // false proves the load was a single step.
    undo.clearUndoHistory();

    table.getListBox().selectRow(1);
    EXPECT_EQ(table.getSelectedPresetPath(), b.getFullPathName());
    // Gain is 0 before any load, as the undo below restores, so 0 after selecting row 1 shows that
    // selecting alone does not load.
    EXPECT_DOUBLE_EQ(processor.value("gain"), 0.0) << "selecting does not load";

    table.presetClicked(leftClickOn(table), &table, b.getFullPathName());
    EXPECT_NEAR(processor.value("gain"), -6.0, 1e-6);
    EXPECT_EQ(manager->getCurrentFile(), b);
    ASSERT_TRUE(undo.canUndo());
    ASSERT_TRUE(undo.undo());
    EXPECT_DOUBLE_EQ(processor.value("gain"), 0.0);
    EXPECT_FALSE(undo.canUndo());

    // Return on a row loads it as a click does: A was written with gain 3.
    table.presetReturnKeyPressed(&table, a.getFullPathName());
    EXPECT_NEAR(processor.value("gain"), 3.0, 1e-6);
}

TEST_F(PresetBrowserTest, RenameTrimsAndRefusesUnsafeNamesAndExistingPresets)
{
    const auto lead = preset("user/Lead");
    const auto other = preset("user/Other");
    struct Case
    {
        const char* typed;
        const char* expected;
    };
    // Each case pairs typed text with what checkNewName gives back, empty meaning refused: names
    // are trimmed; empty, blank, separator, dot and parent names are refused, as are another
    // preset's name and a leading dot; the preset's own name is taken.
    const Case cases[] = {
        {"  Fresh  ", "Fresh"}, {"", ""},      {"   ", ""},  {"a/b", ""},   {"..", ""},      {".", ""},
        {" .. ", ""},           {"../up", ""}, {"x\\y", ""}, {"Other", ""}, {" Other ", ""}, {"Lead", "Lead"},
        {".hidden", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(PresetsTable::checkNewName(lead, c.typed), juce::String(c.expected));
    }
    // The longest name a file takes with the extension (255 bytes) is taken; a longer one is
    // refused with its reason, in bytes whatever the script.
    const auto longest = juce::String::repeatedString("a", 255 - (int)juce::String(".bvpreset").length());
    EXPECT_EQ(PresetsTable::checkNewName(lead, longest), longest);
    // The second name is 83 copies of one non-ASCII character: few characters, yet refused, since
    // the limit counts bytes.
    for (const auto& tooLong :
         {longest + "a", juce::String::repeatedString(juce::String::charToString(0x97f3), 83)})
    {
        EXPECT_EQ(PresetsTable::checkNewName(lead, tooLong), juce::String());
        EXPECT_TRUE(PresetsTable::describeRefusedName(lead, tooLong).contains("too long"));
    }
    // A dot inside the typed name is part of it: "Other.txt" is not "Other".
    for (const char* typed : {"Other.txt", "NUL.txt"})
        EXPECT_EQ(PresetsTable::checkNewName(lead, typed), juce::String(typed));

    auto& presets = makeManager();
    juce::StringArray paths{lead.getFullPathName(), other.getFullPathName()};
    PresetsTable table(presets, &paths);
    table.refresh();
    // Renaming to an existing preset and to a name that leaves the folder are both refused, so
    // neither file moves and nothing appears in the base folder.
    table.presetRenamed(&table, lead.getFullPathName(), "Other");
    table.presetRenamed(&table, lead.getFullPathName(), "../Escaped");
    EXPECT_TRUE(lead.existsAsFile());
    EXPECT_TRUE(other.existsAsFile());
    EXPECT_FALSE(base.getChildFile("Escaped.bvpreset").exists());

    // Spaces around the typed name are trimmed, so the file becomes "Fresh.bvpreset" in the same
    // folder.
    table.presetRenamed(&table, lead.getFullPathName(), "  Fresh ");
    EXPECT_FALSE(lead.exists());
    EXPECT_TRUE(user.getChildFile("Fresh.bvpreset").existsAsFile());
}

// The delete question leaves the row it asks about in sight, wherever that row is.
TEST_F(PresetBrowserTest, TheDeleteQuestionDoesNotHideTheRowItAsksAbout)
{
    // Nine presets in a table 260 pixels high, so the question is tried against rows at every
    // height, some perhaps scrolled out of view.
    juce::StringArray paths;
    for (int i = 0; i < 9; ++i)
        paths.add(preset("user/Row " + juce::String(i)).getFullPathName());
    auto& presets = makeManager();
    PresetsTable table(presets, &paths);
    table.setBounds(0, 0, 420, 260);
    table.refresh();
    auto& list = table.getListBox();
    auto& question = table.getDeleteQuestion();
    for (int row = 0; row < paths.size(); ++row)
    {
        SCOPED_TRACE(row);
        list.selectRow(row);
        PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, paths[row]);
        ASSERT_TRUE(question.isVisible());
        // getRowPosition is relative to the list box, so adding the list's position gives the row
        // in the table's coordinates; only a row that shows there is checked for overlap.
        const auto rowBounds = list.getRowPosition(row, true) + list.getPosition();
        if (rowBounds.intersects(table.getLocalBounds()))
        {
            EXPECT_FALSE(question.getBounds().intersects(rowBounds)) << question.getBounds().toString();
        }
        EXPECT_TRUE(table.getLocalBounds().contains(question.getBounds()));
        // Cancelling and handling the posted messages closes the question before the next row is
        // asked about.
        question.getCancelButton().triggerClick();
        ASSERT_TRUE(runMessagesPostedSoFar());
    }
    // Every question was cancelled, so a row in the middle still has its file.
    EXPECT_TRUE(juce::File(paths[4]).existsAsFile());
}

TEST_F(PresetBrowserTest, MenuDeletesToATrashCreatedWhenMissingAndRevealsWithOneArgument)
{
    // The bank's name holds shell characters, so the reveal must hand the folder to the launcher
    // as one argument, unchanged.
    const auto folder = user.getChildFile("bank; touch pwned $(id)");
    const auto doomed = preset("user/bank; touch pwned $(id)/Doomed");
    const auto kept = preset("factory/Kept");
    // The trash is removed first so the later delete has to create it.
    Trash::getTrashFolder().deleteRecursively();
    auto& presets = makeManager();
    juce::StringArray paths{doomed.getFullPathName(), kept.getFullPathName()};
    PresetsTable table(presets, &paths);

    // Launches are recorded from here to the end of the test, so nothing is started.
    RecordingLauncher launcher;
    PresetsTable::contextMenuItemChosen(PresetsTable::revealItem, &table, doomed.getFullPathName());
    ASSERT_EQ(launcher.launches.size(), 1u);
    // Revealing a preset opens its folder, not the file, with the full folder path as the only
    // argument.
    EXPECT_EQ(launcher.launches[0].first, "xdg-open");
    EXPECT_EQ(launcher.launches[0].second, juce::StringArray(folder.getFullPathName()));

    // A factory preset can be neither renamed nor deleted: its menu shows both items disabled, and
    // choosing delete anyway neither deletes nor asks.
    const auto factoryMenu = table.createContextMenu(kept.getFullPathName());
    for (juce::PopupMenu::MenuItemIterator it(factoryMenu); it.next();)
    {
        if (it.getItem().itemID == PresetsTable::renameItem ||
            it.getItem().itemID == PresetsTable::deleteItem)
        {
            EXPECT_FALSE(it.getItem().isEnabled);
        }
    }
    PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, kept.getFullPathName());
    EXPECT_TRUE(kept.existsAsFile());
    EXPECT_FALSE(table.getDeleteQuestion().isVisible());

    // Delete asks first, naming the preset as the table does: cancel keeps it, confirm deletes.
    auto& question = table.getDeleteQuestion();
    // The question names the preset as the table shows it, without its extension, in the
    // translated wording.
    PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, doomed.getFullPathName());
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(question.getMessageLabel().getText(),
              TRANS("Delete the preset <name>?").replace("<name>", "Doomed"));
    question.getCancelButton().triggerClick();
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(doomed.existsAsFile());
    PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, doomed.getFullPathName());
    // OK deletes, and the file lands in the trash's "files" folder under its own name.
    question.getOkButton().triggerClick();
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_FALSE(question.isVisible());
    EXPECT_FALSE(doomed.exists());
    EXPECT_TRUE(Trash::getTrashFolder().getChildFile("files").getChildFile("Doomed.bvpreset").existsAsFile());
}

// "Set as default" on a preset whose path is not whole text (which the settings cannot keep) keeps
// the default and says why over the table, naming the preset as the table does, in the user's
// language; its one button closes it. A whole path is made the default without a word.
TEST_F(PresetBrowserTest, ARefusedDefaultSaysWhyInTheUsersLanguage)
{
    const auto whole = preset("user/Whole");
    juce::MemoryBlock content;
    ASSERT_TRUE(whole.loadFileAsData(content));
    juce::StringArray paths{whole.getFullPathName()};
    // Each name gets a broken byte sequence, so the path is not whole text while the file itself
    // is a copy of a valid preset.
    for (const char* broken : {"\xe3", "\xf0\x9f", "\x80", "\xff"})
    {
        const auto bytes = user.getFullPathName().toStdString() + "/X" + broken + "Y.bvpreset";
        // The file is written through the standard library with the raw byte path, since that name
        // cannot be built as text.
        std::ofstream(bytes, std::ios::binary)
            .write((const char*)content.getData(), (std::streamsize)content.getSize());
        paths.add(RawPath::fromBytes(bytes));
    }
    auto& presets = makeManager();
    PresetsTable table(presets, &paths);
    table.setSize(400, 200);
    table.refresh();
    auto& refusal = table.getDefaultRefusal();
    // A whole path is set without the refusal showing and becomes the default stored under
    // "PARAMS".
    PresetsTable::contextMenuItemChosen(PresetsTable::setDefaultItem, &table, whole.getFullPathName());
    EXPECT_FALSE(refusal.isVisible());
    EXPECT_EQ(settings->getDefaultPreset("PARAMS"), whole.getFullPathName());

    for (const char* language : {"en", "fr", "es", "pt"})
    {
        // Each language is set in turn; the last line of the test clears the mappings so later
        // tests read untranslated text.
        LocalisedStringsManager strings(nullptr);
        ASSERT_TRUE(strings.setLanguage(language));
        for (int i = 1; i < paths.size(); ++i)
        {
            SCOPED_TRACE(juce::String(language) + " " + juce::String(i));
            PresetsTable::contextMenuItemChosen(PresetsTable::setDefaultItem, &table, paths[i]);
            ASSERT_TRUE(refusal.isVisible()) << "refused without a word";
            const auto said = refusal.getMessageLabel().getText();
            EXPECT_EQ(said, PresetsTable::describeRefusedDefault(paths[i]));
            EXPECT_TRUE(said.contains(PresetsTableModel::getPresetName(paths[i]))) << said;
            // Only the English message starts with the English wording, which shows the others
            // were really translated.
            EXPECT_EQ(said.startsWith("The default preset"), juce::String(language) == "en") << said;
            EXPECT_FALSE(refusal.getOkButton().isVisible());
            EXPECT_TRUE(table.getLocalBounds().contains(refusal.getBounds()));
            // One snapshot per language, for the first refused path only.
            if (i == 1)
                writePng(table.createComponentSnapshot(table.getLocalBounds()),
                         juce::String("browser-default-refused-") + language);
            refusal.getCancelButton().triggerClick();
            // The cancel button, the only one shown, closes the refusal once posted messages are
            // handled, and the default stays the whole path.
            EXPECT_TRUE(pumpUntil([&] { return !refusal.isVisible(); }));
            EXPECT_EQ(settings->getDefaultPreset("PARAMS"), whole.getFullPathName()) << "the default kept";
        }
    }
    // Clears the translation mappings the last language left in place.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

// Without a program to show files, "Reveal" says so and gives the path to copy.
TEST_F(PresetBrowserTest, RevealWithoutAFileManagerShowsThePathToCopy)
{
    const ScopedXErrorHandler xErrors;
    const auto lead = preset("user/Lead");
    auto& presets = makeManager();
    juce::StringArray paths{lead.getFullPathName()};
    PresetsTable table(presets, &paths);
    // Every launch fails here, as when no program can show files; the function is cleared right
    // after the one call.
    Launcher::setLaunchFunction([](const juce::String&, const juce::StringArray&) { return false; });
    PresetsTable::contextMenuItemChosen(PresetsTable::revealItem, &table, lead.getFullPathName());
    Launcher::setLaunchFunction({});

    LaunchFailureAlert* alert = nullptr;
    // The alert is a window of its own on the desktop, so it is sought among the desktop's
    // components; the last match is kept.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* shown = dynamic_cast<LaunchFailureAlert*>(juce::Desktop::getInstance().getComponent(i)))
            alert = shown;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTargetField().getText(), lead.getFullPathName());
    // The test deletes the alert it found so it does not stay on the desktop after the test.
    delete alert;
}

TEST_F(PresetBrowserTest, BanksTreeSelectsANestedFolderByPolling)
{
    user.getChildFile("A").createDirectory();
    // The style number given to the tree is stored as the tree view's "iconFolderStyle" property.
    PresetsBanksTreeComponent tree(user, 2);
    tree.setSize(200, 300);
    EXPECT_EQ(tree.getTreeView().getProperties()["iconFolderStyle"], juce::var(2));
    // No folder is selected until one is asked for.
    EXPECT_EQ(tree.getSelectedFolder(), juce::File());

    struct Counter : PresetsBanksTreeComponent::Listener
    {
        int calls = 0;
        void bankSelected(PresetsBanksTreeComponent*) override { ++calls; }
    } counter;
    tree.addListener(&counter);

    // The nested folders are made after the tree was built; selectFolder accepts the request and
    // the selection arrives later, which pumpUntil waits for.
    const auto nested = user.getChildFile("A/B/C");
    nested.createDirectory();
    EXPECT_TRUE(tree.selectFolder(nested));
    EXPECT_TRUE(pumpUntil([&] { return tree.getSelectedFolder() == nested; }));
    EXPECT_GE(counter.calls, 1);

    // Only an existing folder strictly inside the root can be selected: the root itself, its
    // parent and a missing folder are refused.
    EXPECT_FALSE(tree.selectFolder(user));
    EXPECT_FALSE(tree.selectFolder(base));
    EXPECT_FALSE(tree.selectFolder(user.getChildFile("missing")));
    tree.removeListener(&counter);
}

TEST_F(PresetBrowserTest, BankPageListsPresetsDepthFirstInNaturalOrder)
{
    // Natural order puts "Pad 2" before "Pad 10", where plain text order would put it after.
    for (auto name : {"Pad 10", "Pad 2", "Juno", "Keys/Rhodes", "Keys/Wurli", "Lead"})
        preset(juce::String("user/") + name);
    // A text file and a ".bvpreset" file holding other content are both left out of the list.
    user.getChildFile("notes.txt").replaceWithText("x");
    user.getChildFile("Foreign.bvpreset").replaceWithText("<other/>");
    auto& presets = makeManager();
    PresetsBrowserComponent browser(presets, 2);
    browser.setSize(600, 300);
    browser.setRootFolder(user);
    // Setting the root lists nothing until a bank is selected in the tree.
    EXPECT_TRUE(browser.getPresetPaths().isEmpty()) << "the root is not selected on its own";

    browser.getBanksTree().getTreeView().setSelectedFile(user);
    ASSERT_TRUE(pumpUntil(
        [&] { return browser.getBankFolder() == user.getFullPathName() && !browser.isScanning(); }));
    // Depth first: the "Keys" folder's presets sit where the folder sorts, between "Juno" and
    // "Lead", and the loose presets keep natural order around it.
    EXPECT_EQ(namesOf(browser.getPresetPaths()),
              juce::StringArray(
                  {"user/Juno", "Keys/Rhodes", "Keys/Wurli", "user/Lead", "user/Pad 2", "user/Pad 10"}));
    EXPECT_EQ(browser.getTable().getListBox().getNumRows(), 6);

    // Saving a preset elsewhere in the manager lists the folder again.
    presets.savePresetFile(user.getChildFile("Keys/Clav.bvpreset"));
    // Saving through the manager lists the bank again; waitForList waits for that scan to end.
    ASSERT_TRUE(waitForList(browser));
    EXPECT_TRUE(browser.getPresetPaths().contains(user.getChildFile("Keys/Clav.bvpreset").getFullPathName()));
    EXPECT_TRUE(browser.getTable().getListBox().getSelectedRow() >= 0)
        << "the saved (loaded) preset is selected";
}

TEST_F(PresetBrowserTest, MidiMaskShowsUserThenRecentOnly)
{
    preset("factory/F1");
    preset("designers/D1");
    preset("user/U1");
    auto& presets = makeManager();
    // With these arguments only the user and recent tabs are built, though factory and designers
    // presets exist; a tab not built has index -1.
    PresetsBrowserTabbedComponent browser(presets, 3, 12);
    EXPECT_EQ(browser.getTabNames(), juce::StringArray({"user", "recent"}));
    EXPECT_EQ(browser.getFactoryTabIndex(), -1);
    EXPECT_EQ(browser.getDesignersTabIndex(), -1);
    EXPECT_EQ(browser.getUserTabIndex(), 0);
    EXPECT_EQ(browser.getRecentTabIndex(), 1);
}

TEST_F(PresetBrowserTest, FirstUserPresetAddsItsTabBeforeRecent)
{
    preset("factory/F1");
    preset("designers/D1");
    auto& presets = makeManager();
    // No user preset exists yet, so there is no user tab at first.
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    EXPECT_EQ(browser.getTabNames(), juce::StringArray({"factory", "designers", "recent"}));

    // Saving the first user preset adds the user tab at once, with no pumping, just before recent.
    presets.savePresetFile(user.getChildFile("U1.bvpreset"));
    EXPECT_EQ(browser.getTabNames(), juce::StringArray({"factory", "designers", "user", "recent"}));
    EXPECT_EQ(browser.getUserTabIndex(), 2);
    EXPECT_EQ(browser.getRecentTabIndex(), 3);
    // Adding a tab for a folder that already has one is refused with -1.
    EXPECT_EQ(browser.addBrowserTab(factory.getFullPathName(), "again", juce::Colours::red), -1);

    // A later change of the user folder moves the same tab.
    const auto moved = base.getChildFile("user2");
    writePreset(moved.getChildFile("U2.bvpreset"), {{"gain", 1.0}});
    // Moving the user folder keeps four tabs and points the user tab, index 2, at the new folder.
    presets.setUserFolder(moved);
    EXPECT_EQ(browser.getNumTabs(), 4);
    EXPECT_EQ(browser.getBankFolders()[2], moved.getFullPathName());
}

TEST_F(PresetBrowserTest, SearchFieldFiltersEveryTableAndClearShowsAllAgain)
{
    const auto pad = preset("user/Pads/Warm");
    preset("user/Bass/Deep");
    auto& presets = makeManager();
    // Loading a user preset before the browser is built makes it open on the user tab, as the
    // check below confirms.
    presets.loadPresetFile(pad, nullptr);
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    browser.setSize(800, 500);
    auto* userPage = browser.getBrowser(browser.getUserTabIndex());
    ASSERT_NE(userPage, nullptr);
    ASSERT_TRUE(pumpUntil(
        [&]
        { return userPage->getPresetPaths().contains(pad.getFullPathName()) && !userPage->isScanning(); }));
    EXPECT_EQ(browser.getCurrentTabIndex(), browser.getUserTabIndex());
    // The tree's own selection is waited out before the root is chosen by hand, so the root is the
    // last selection made.
    ASSERT_TRUE(pumpUntil([&] { return !userPage->getBanksTree().isSelecting(); }));

    userPage->getBanksTree().getTreeView().setSelectedFile(user);
    ASSERT_TRUE(pumpUntil(
        [&] { return userPage->getBankFolder() == user.getFullPathName() && !userPage->isScanning(); }));
    ASSERT_EQ(userPage->getPresetPaths().size(), 2);

    // The second argument sends the change notification, as typing would; matching ignores case,
    // so "PAD" keeps "Pads/Warm" by its bank.
    browser.getSearchField().setText("PAD", true);
    ASSERT_TRUE(pumpUntil([&] { return userPage->getTable().getModel().getFilterText() == "PAD"; }));
    EXPECT_EQ(namesOf(userPage->getTable().getModel().getFilteredPaths()), juce::StringArray({"Pads/Warm"}));
    // The recent page's table gets the same filter text as the bank page's.
    EXPECT_EQ(browser.getRecentComponent().table.getModel().getFilterText(), "PAD");
    // The clear button empties the field and the filter, and both rows return.
    browser.getClearSearchButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return userPage->getTable().getModel().getFilterText().isEmpty(); }));
    EXPECT_TRUE(browser.getSearchField().isEmpty());
    EXPECT_EQ(userPage->getTable().getModel().getNumRows(), 2);
}

// A bank copied into the user folder while the browser is open is searched once a search is typed,
// as the menus list it when they open: when typing pauses, so that a key costs the filtering alone.
TEST_F(PresetBrowserTest, SearchFindsABankCopiedInWhileTheBrowserIsOpen)
{
    preset("user/Pads/Warm");
    auto& presets = makeManager();
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    browser.setSize(800, 500);
    auto* userPage = browser.getBrowser(browser.getUserTabIndex());
    ASSERT_NE(userPage, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !userPage->getBanksTree().isSelecting(); }));
    userPage->getBanksTree().getTreeView().setSelectedFile(user);
    ASSERT_TRUE(pumpUntil(
        [&] { return userPage->getBankFolder() == user.getFullPathName() && !userPage->isScanning(); }));
    ASSERT_EQ(userPage->getPresetPaths().size(), 1);

    // The bank is written outside the user folder and copied in only after the page was listed, as
    // a copy made while the browser is open would be.
    const auto elsewhere = base.getChildFile("download/Leads");
    writePreset(elsewhere.getChildFile("Shimmer.bvpreset"), {{"gain", 1.0}});
    ASSERT_TRUE(elsewhere.copyDirectoryTo(user.getChildFile("Leads")));
    browser.getSearchField().setText("shim", true);
    // The key first filters the rows already listed, where nothing matches "shim", so the table
    // empties before any new listing.
    ASSERT_TRUE(pumpUntil([&] { return userPage->getTable().getModel().getNumRows() == 0; }))
        << "the key filters before the roots are listed again";
    // The manager's user list still holds one preset right after the key, so typing did not list
    // the roots again.
    EXPECT_EQ(presets.getPresetLists().user.size(), 1) << "the roots are not listed per key";
    // Once typing pauses, the roots are listed again and the copied bank's preset is the one row
    // the filter keeps.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            return namesOf(userPage->getTable().getModel().getFilteredPaths()) ==
                   juce::StringArray({"Leads/Shimmer"});
        }));
}

TEST_F(PresetBrowserTest, RecentTabFollowsTheRecentListWithItsFirstRowSelected)
{
    const auto a = preset("user/A");
    const auto b = preset("user/B");
    auto& presets = makeManager();
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    // A then B are loaded, so the recent list holds both, with B, loaded last, selected and shown
    // in the details.
    presets.loadPresetFile(a, nullptr);
    presets.loadPresetFile(b, nullptr);
    auto& recent = browser.getRecentComponent();
    ASSERT_TRUE(pumpUntil([&] { return recent.table.getModel().getNumRows() == 2; }));
    EXPECT_EQ(recent.table.getSelectedPresetPath(), b.getFullPathName());
    EXPECT_EQ(recent.info.nameEditor.getText(), "B");
}
} // namespace quorin::test

namespace quorin::test
{
TEST_F(PresetBrowserTest, HoverShowsARowThenTheLoadedPresetOrPlaceholders)
{
    const auto loaded = preset("user/Loaded");
    const auto other = preset("user/Other");
    auto& presets = makeManager();
    // The author is saved into "Loaded", whose details then return whenever the mouse leaves a
    // row.
    presets.setAuthor("Someone");
    presets.savePresetFile(loaded);
    PresetsBrowserComponent browser(presets, 2);
    browser.setRootFolder(user);
    browser.getBanksTree().getTreeView().setSelectedFile(user);
    ASSERT_TRUE(pumpUntil([&] { return browser.getPresetPaths().size() == 2 && !browser.isScanning(); }));
    auto& info = browser.getInfo();
    const auto event = leftClickOn(browser);

    // Hovering shows the row's preset; a missing author shows as "-", a missing description as
    // empty.
    browser.presetMouseEnter(event, &browser.getTable(), other.getFullPathName());
    EXPECT_EQ(info.nameEditor.getText(), "Other");
    EXPECT_EQ(info.bankEditor.getText(), "user");
    EXPECT_EQ(info.authorEditor.getText(), "-");
    EXPECT_EQ(info.descriptionEditor.getText(), "");
    // Leaving the row brings back the loaded preset's details, author included.
    browser.presetMouseExit(event, &browser.getTable(), other.getFullPathName());
    EXPECT_EQ(info.nameEditor.getText(), "Loaded");
    EXPECT_EQ(info.authorEditor.getText(), "Someone");

    // Once the loaded preset is in a folder this page does not list, leaving a row shows
    // placeholders instead.
    const auto elsewhere = preset("factory/Elsewhere");
    presets.loadPresetFile(elsewhere, nullptr);
    browser.presetMouseExit(event, &browser.getTable(), other.getFullPathName());
    EXPECT_EQ(info.nameEditor.getText(), "-");
    EXPECT_FALSE(info.nameEditor.isEnabled()) << "the details only display";
}

TEST_F(PresetBrowserTest, TheDetailsShowALongNameFromItsStartAndTheRowARightClickChose)
{
    ScopedXErrorHandler xErrors; // the right-click opens the row's menu in a window of its own
    const auto loaded = preset("user/Loaded");
    const auto longOne = preset("user/Long echo for the chorus part of the second song of the set");
    auto& presets = makeManager();
    presets.loadPresetFile(loaded, nullptr);
    PresetsBrowserComponent browser(presets, 2);
    browser.setSize(600, 300);
    browser.setRootFolder(user);
    browser.getBanksTree().getTreeView().setSelectedFile(user);
    ASSERT_TRUE(pumpUntil([&] { return browser.getPresetPaths().size() == 2 && !browser.isScanning(); }));
    auto& info = browser.getInfo();
    auto& table = browser.getTable();
    auto& listBox = table.getListBox();
    // The long name's row is looked up, since natural order decides whether it comes first or
    // second.
    const int longRow = table.getModel().getFilteredPaths().indexOf(longOne.getFullPathName());
    auto* longCell = dynamic_cast<juce::Label*>(listBox.getCellComponent(2, longRow));
    ASSERT_NE(longCell, nullptr);

    // A right-click selects the row and opens its menu, which takes the mouse off the table.
    const auto click = leftClickOn(*longCell);
    // The same click turned into a right-button press, on the same source, cell and time.
    const juce::MouseEvent rightClick(
        click.source, {}, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
        0.0f, longCell, longCell, click.eventTime, {}, click.eventTime, 1, false);
    table.getModel().mouseEnter(rightClick);
    // The press selects the row and opens its menu; dismissing the menu at once lets the test go
    // on, and the exit that follows is what an open menu causes.
    table.getModel().mouseDown(rightClick);
    juce::PopupMenu::dismissAllActiveMenus();
    table.getModel().mouseExit(rightClick);
    EXPECT_EQ(listBox.getSelectedRow(), longRow);
    // getFullValue gives the whole name, while the field's own text may be cut.
    EXPECT_EQ(info.getFullValue(info.nameEditor), longOne.getFileNameWithoutExtension())
        << "the details show the row the menu acts on, not the preset loaded before";

    // The long name is wider than its field: the field shows its first letters, cut with "...",
    // once the details have laid out what they were given.
    ASSERT_TRUE(runMessagesPostedSoFar());
    ASSERT_GT(info.nameEditor.getWidth(), 10);
    EXPECT_TRUE(info.nameEditor.getText().endsWith("...")) << info.nameEditor.getText();
    // A point 2 pixels past the field's left indent, halfway down, falls on character 0, so the
    // field shows the name from its start rather than scrolled to its end.
    const juce::Point<int> start(info.nameEditor.getLeftIndent() + 2, info.nameEditor.getHeight() / 2);
    EXPECT_EQ(info.nameEditor.getTextIndexAt(start), 0);

    // A left click loads its row, which is then the one shown again when the mouse leaves a row.
    auto* loadedCell = dynamic_cast<juce::Label*>(listBox.getCellComponent(2, 1 - longRow));
    ASSERT_NE(loadedCell, nullptr);
    // With two rows, 1 - longRow is the loaded preset's row; pressing it loads it, and after
    // hovering the long row and leaving it the details show "Loaded" again.
    table.getModel().mouseDown(leftClickOn(*loadedCell));
    table.getModel().mouseEnter(leftClickOn(*longCell));
    table.getModel().mouseExit(leftClickOn(*longCell));
    EXPECT_EQ(info.nameEditor.getText(), "Loaded");
}

TEST_F(PresetBrowserTest, ALongNameKeepsTheCellsFontOnOneLine)
{
    const auto longOne = preset("user/Long echo for the chorus part of the second song of the set");
    const auto shortOne = preset("user/Long echo");
    juce::StringArray paths{longOne.getFullPathName(), shortOne.getFullPathName()};
    PresetsTable table(makeManager(), &paths);
    table.getListBox().setRowHeight(14); // as the browser lays it out in the smallest editor
    table.setSize(300, 100);
    table.refresh();
    PluginWindowsLookAndFeel windowsLookAndFeel; // what draws the browser in the editor
    // Draws a name cell with the editor's look-and-feel, black on white, so the two images differ
    // only where the texts or their fonts do.
    auto draw = [&](int row)
    {
        auto* cell = dynamic_cast<juce::Label*>(table.getListBox().getCellComponent(2, row));
        EXPECT_NE(cell, nullptr);
        juce::Image image(juce::Image::ARGB, cell->getWidth(), cell->getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        cell->setColour(juce::Label::textColourId, juce::Colours::black);
        windowsLookAndFeel.drawLabel(g, *cell);
        return image;
    };
    // Row 0 holds the long name and row 1 the short one, in the order paths lists them.
    const auto longCell = draw(0), shortCell = draw(1);
    ASSERT_GT(longCell.getWidth(), 60);
    // Both start with "Long echo" at the cell's font on one line: the long name draws those words
    // exactly as the short one does, not smaller over two lines.
    const int compared = juce::roundToInt(
        0.8f * windowsLookAndFeel.regularFont.withHeight(0.7f * 14.0f).getStringWidthFloat("Long echo"));
    // Compares the first 80% of the width "Long echo" takes at 0.7 of the 14-pixel row, 9.8 pixels
    // high, so the check stays inside the words both names share.
    int differing = 0, inked = 0;
    for (int y = 0; y < shortCell.getHeight(); ++y)
        for (int x = 0; x < compared; ++x)
        {
            differing += longCell.getPixelAt(x, y) != shortCell.getPixelAt(x, y) ? 1 : 0;
            inked += shortCell.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        }
    // Enough dark pixels prove text was drawn; none differing proves the long name used the same
    // font size and line.
    EXPECT_GT(inked, 20);
    EXPECT_EQ(differing, 0);
}

TEST_F(PresetBrowserTest, LoadingFollowsTheBankTabUnlessTheRecentTabIsShown)
{
    const auto f = preset("factory/Strings/Violin");
    const auto u = preset("user/Mine");
    auto& presets = makeManager();
    PresetsBrowserTabbedComponent browser(presets, 2, 15);
    browser.setSize(600, 300);
    // No designers preset is written, and the tabs are factory, user and recent.
    ASSERT_EQ(browser.getTabNames(), juce::StringArray({"factory", "user", "recent"}));

    // Loading a preset switches to the tab of its bank folder.
    presets.loadPresetFile(u, nullptr);
    EXPECT_EQ(browser.getCurrentTabIndex(), browser.getUserTabIndex());
    auto* factoryPage = browser.getBrowser(browser.getFactoryTabIndex());
    // Loading the factory preset switches to the factory tab, whose table selects it once its list
    // arrives.
    presets.loadPresetFile(f, nullptr);
    EXPECT_EQ(browser.getCurrentTabIndex(), browser.getFactoryTabIndex());
    EXPECT_TRUE(
        pumpUntil([&] { return factoryPage->getTable().getSelectedPresetPath() == f.getFullPathName(); }));

    // While the recent tab shows, loading does not switch away, and the recent details show the
    // loaded preset.
    browser.setCurrentTabIndex(browser.getRecentTabIndex());
    presets.loadPresetFile(u, nullptr);
    EXPECT_EQ(browser.getCurrentTabIndex(), browser.getRecentTabIndex());
    EXPECT_EQ(browser.getRecentComponent().info.nameEditor.getText(), "Mine");
}
} // namespace quorin::test

namespace quorin::test
{
TEST_F(PresetBrowserTest, CellPressesSelectFirstAndHoverHighlightsOtherRows)
{
    TwoPresetTable fixture(*this);
    auto& [a, b, paths, table] = fixture;
    auto& listBox = table.getListBox();
    // Column 2's cell of each row is the one pressed; both must be the table's own label type.
    auto* cellA = dynamic_cast<PresetsTableModel::PresetsTableLabel*>(listBox.getCellComponent(2, 0));
    auto* cellB = dynamic_cast<PresetsTableModel::PresetsTableLabel*>(listBox.getCellComponent(2, 1));
    ASSERT_NE(cellA, nullptr);
    ASSERT_NE(cellB, nullptr);
    // A user preset's cell starts an in-place rename on double click.
    EXPECT_TRUE(cellA->isEditableOnDoubleClick()) << "a user preset can be renamed in place";

    // A double click on an unselected row only selects it; on the selected row it is reported.
    struct DoubleClicks : PresetsTableListener
    {
        // Records only double clicks; every other callback is left empty.
        juce::StringArray paths;
        void presetDoubleClicked(const juce::MouseEvent&, PresetsTable*, const juce::String& p) override
        {
            paths.add(p);
        }
        void presetClicked(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
        void presetReturnKeyPressed(PresetsTable*, const juce::String&) override {}
        void presetSelected(PresetsTable*, const juce::String&) override {}
        void presetRenamed(PresetsTable*, const juce::String&, const juce::String&) override {}
        void presetMouseEnter(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
        void presetMouseExit(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    } doubleClicks;
    table.getModel().addListener(&doubleClicks);
    // The first double click on row 1, not yet selected, selects it and reports nothing; the
    // second, on the now selected row, reports its path.
    table.getModel().mouseDoubleClick(leftClickOn(*cellB));
    EXPECT_EQ(listBox.getSelectedRow(), 1);
    EXPECT_TRUE(doubleClicks.paths.isEmpty());
    table.getModel().mouseDoubleClick(leftClickOn(*cellB));
    EXPECT_EQ(doubleClicks.paths, juce::StringArray(b.getFullPathName()));
    table.getModel().removeListener(&doubleClicks);

    // A press on another row selects it and loads it.
    table.getModel().mouseDown(leftClickOn(*cellA));
    // A press on row 0 selects and loads A, whose gain is 3.
    EXPECT_EQ(listBox.getSelectedRow(), 0);
    EXPECT_NEAR(processor.value("gain"), 3.0, 1e-6);

    // Reads the label's background colour, which the hover highlight sets.
    auto background = [](juce::Label* cell) { return cell->findColour(juce::Label::backgroundColourId); };
    table.getModel().mouseEnter(leftClickOn(*cellA));
    EXPECT_EQ(background(cellA), juce::Colour(0x00000000)) << "the selected row is not highlighted";
    table.getModel().mouseEnter(leftClickOn(*cellB));
    // Hovering another row colours its cells with the selected-cell colour from the table's
    // look-and-feel, column 1's cell included.
    EXPECT_EQ(background(cellB), table.findColour(ColourIds::presetsTableSelectedCellColourId));
    EXPECT_EQ(background(dynamic_cast<juce::Label*>(listBox.getCellComponent(1, 1))), background(cellB))
        << "every cell of the row";
    // Leaving the row makes its cells transparent again.
    table.getModel().mouseExit(leftClickOn(*cellB));
    EXPECT_EQ(background(cellB), juce::Colour(0x00000000));
}
} // namespace quorin::test

namespace quorin::test
{
TEST_F(PresetBrowserTest, TheRenameFieldFillsItsCellSoTypedTextShowsAndOutlivesARefresh)
{
    // The rename field takes the keyboard focus, which only a component on screen can.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    ScopedXErrorHandler xErrors;
    TwoPresetTable fixture(*this);
    // A temporary desktop window gives the table a peer, so its cell's editor can take focus.
    fixture.table.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    fixture.table.setVisible(true);
    auto* cell = dynamic_cast<PresetsTableModel::PresetsTableLabel*>(
        fixture.table.getListBox().getCellComponent(2, 1));
    ASSERT_NE(cell, nullptr);
    ASSERT_GT(cell->getHeight(), 10);
    // The cast reaches Component's public declaration, Label's override being protected; the call
    // still runs the label's own double-click handling, which opens the editor.
    static_cast<juce::Component*>(cell)->mouseDoubleClick(leftClickOn(*cell));
    auto* field = cell->getCurrentTextEditor();
    ASSERT_NE(field, nullptr);
    // Each character is sent as a key press with no modifiers, as typing it would be.
    for (const auto c : juce::String("Warm Pad"))
        field->keyPressed(juce::KeyPress((int)c, {}, c));
    EXPECT_EQ(field->getText(), "Warm Pad");
    EXPECT_EQ(field->getBounds(), cell->getLocalBounds());

    // The typed name is drawn across the cell, not clipped into a corner.
    const auto image = cell->createComponentSnapshot(cell->getLocalBounds());
    // The box around every pixel more than half opaque; it must be over 40 pixels wide and over a
    // third of the cell high.
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 128)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
    EXPECT_GT(ink.getWidth(), 40);
    EXPECT_GT(ink.getHeight(), cell->getHeight() / 3);

    // A rescan that lists the same presets (another instance saved one, a scan's next batch came
    // in) keeps the rename going; another preset in the row ends it, the name was not meant for it.
    fixture.table.refresh();
    // A refresh over the same paths keeps the same cell editing, with the typed text intact.
    ASSERT_TRUE(cell->isBeingEdited()) << "the refresh dropped the rename";
    EXPECT_EQ(cell->getCurrentTextEditor()->getText(), "Warm Pad");
    // Swapping the two paths puts A in row 1, so the next refresh ends the rename and the cell
    // shows "A".
    fixture.paths.move(0, 1);
    fixture.table.refresh();
    EXPECT_FALSE(cell->isBeingEdited());
    EXPECT_EQ(cell->getText(), "A");
}

// A bank made beside another whose name it extends by a broken sequence is a new bank: selecting
// it lists it. JUCE's comparison ends a text at such a sequence, and took it for the one listed.
TEST_F(PresetBrowserTest, BanksTreeListsANewBankWhoseNameExtendsAListedOneByABrokenSequence)
{
    user.getChildFile("Bank").createDirectory();
    // The test waits until two rows are listed, so "Bank" is known before the new folders are
    // made.
    PresetsBanksTreeComponent tree(user, 0);
    tree.setSize(200, 300);
    ASSERT_TRUE(pumpUntil([&] { return tree.getTreeView().getNumRowsInTree() == 2; }));
    for (const char* broken : {"\xf0", "\x80", "\xc0\x80"})
    {
        SCOPED_TRACE(juce::String::toHexString(broken, (int)std::strlen(broken)));
        // Each folder name is "Bank" followed by raw bytes, made with mkdir since such a name
        // cannot be written as text.
        const auto bytes = user.getFullPathName().toStdString() + "/Bank" + broken;
        ASSERT_EQ(::mkdir(bytes.c_str(), 0700), 0);
        // The File is made without JUCE's path checks from what RawPath builds out of the bytes.
        const auto bank = juce::File::createFileWithoutCheckingPath(quorin::RawPath::fromBytes(bytes));
        EXPECT_TRUE(tree.selectFolder(bank));
        // RawPath::same compares the selected folder with the new one; the test expects a match
        // rather than "Bank" being chosen.
        EXPECT_TRUE(pumpUntil([&] { return quorin::RawPath::same(tree.getSelectedFolder(), bank); }));
        ::rmdir(bytes.c_str());
        // The folder is removed and the tree relisted before the next sequence, so each case
        // starts from "Bank" alone.
        tree.refresh(false);
    }
}
} // namespace quorin::test
