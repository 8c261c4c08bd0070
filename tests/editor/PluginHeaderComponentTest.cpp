// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The Xlib types another application's selection owner needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/core/SafeXml.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/editor/TipsComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/HandOvers.h"
#include "tests/support/ManyNames.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <unistd.h>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace quorin
{
namespace
{
/** A frame test editor with a header and tool windows over fresh, temporary bank folders. */
class HeaderTest : public ::testing::Test
{
protected:
    // Each test gets its own empty bank tree under the test home, and the processor's preset
    // managers must exist before manager() is used, because manager() dereferences the pointer
    // that setUpPresetManagers provides. The editor is opened last, so the header is built over
    // folders that are already set.
    void SetUp() override
    {
        // getNonexistentSibling returns a name that does not exist yet, so a folder left by an
        // earlier run is never reused and TearDown can delete this one whole.
        banks = test::testHome().getChildFile("banks").getNonexistentSibling();
        factory = banks.getChildFile("factory");
        designers = banks.getChildFile("designers");
        user = banks.getChildFile("user");
        for (auto& folder : {factory, designers, user})
            folder.createDirectory();
        processor = std::make_unique<test::FrameTestProcessor>();
        processor->setUpPresetManagers();
        // All three bank folders are handed to the manager before any header exists, so the first
        // menu the header builds already reads these folders.
        manager().setFactoryFolder(factory);
        manager().setDesignersFolder(designers);
        manager().setUserFolder(user);
        openEditor();
    }

    // Teardown runs in reverse order of construction: closeEditor drops the header, the holder and
    // the editor, which all refer to the processor. Only then does the processor go, and the
    // folders are deleted last.
    void TearDown() override
    {
        closeEditor();
        processor.reset();
        banks.deleteRecursively();
    }

    // The holder is built on the editor and processor, and the header is built after it so it can
    // be given the holder at once. The header draws with a look and feel that is a member of the
    // editor, so the editor must outlive it.
    void openEditor()
    {
        editor = std::make_unique<test::FrameTestEditor>(*processor, 0);
        holder = std::make_unique<PluginWindowsHolder>(*editor, *processor);
        header = std::make_unique<PluginHeaderComponent>(editor.get(), *processor);
        header->setWindowsHolder(holder.get());
        header->setLookAndFeel(&editor->headerLookAndFeel);
        editor->addAndMakeVisible(*header);
        // The header gets the editor's full width and a tenth of its height by integer division;
        // an editor 318 pixels high would give a 31-pixel header.
        header->setBounds(0, 0, editor->getWidth(), editor->getHeight() / 10);
    }

    // The order matters: the header points at the holder and at the editor's look and feel, and
    // the holder refers to the editor. Destroying them in any other order would leave a pointer to
    // a destroyed object for a moment.
    void closeEditor()
    {
        header.reset();
        holder.reset();
        editor.reset();
    }

    // There is no null check, so this is only valid after SetUp has called setUpPresetManagers.
    PresetFileManager& manager() { return *processor->getPresetFileManager(); }

    // Writes a preset holding only the gain parameter. A description is added by parsing the
    // written XML, setting the attribute on its root and writing it back, and an empty description
    // skips that second pass. The full path is returned so callers can compare it with the
    // manager's paths.
    juce::File preset(const juce::File& file, double gain = 0.0, const juce::String& description = {})
    {
        test::writePreset(file, std::map<juce::String, double>{{"gain", gain}});
        if (description.isNotEmpty())
        {
            auto xml = juce::parseXML(file);
            xml->setAttribute("description", description);
            xml->writeTo(file);
        }
        return file.getFullPathName();
    }

    /** The name the button stands for: a name too long for it is cut on the button, its title
        keeps it whole. */
    juce::String shownName()
    {
        // Flushing the header's pending asynchronous update first makes the button show the
        // manager's latest state rather than the one from before the last call.
        header->handleUpdateNowIfNeeded();
        auto& button = header->getPresetNameButton();
        // A name that fits has an empty title, so the button text is used. A cut name keeps its
        // full form in the title, and that is what is compared.
        return button.getTitle().isNotEmpty() ? button.getTitle() : button.getButtonText();
    }

    /** The presets menu's items in order: text and id (0 for separators and headers). */
    std::vector<std::pair<juce::String, int>> menuItems(const juce::PopupMenu& menu)
    {
        // Only the top level is walked, because the iterator is not told to recurse. A bank
        // submenu therefore shows up as one entry with its own name and id 0, and its items stay
        // out of the result.
        std::vector<std::pair<juce::String, int>> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            items.emplace_back(it.getItem().text, it.getItem().itemID);
        return items;
    }

    juce::File banks, factory, designers, user;
    std::unique_ptr<test::FrameTestProcessor> processor;
    std::unique_ptr<test::FrameTestEditor> editor;
    std::unique_ptr<PluginWindowsHolder> holder;
    std::unique_ptr<PluginHeaderComponent> header;
};

// With no preset loaded, the name button offers the menu, the empty undo history leaves both
// arrows disabled, and side A is the active snapshot.
TEST_F(HeaderTest, FreshHeaderShowsPresetsWithUndoDisabledAndStateAOn)
{
    EXPECT_EQ(shownName(), "Presets...");
    // Asserted first, because the next lines dereference the undo button.
    ASSERT_NE(header->getUndoButton(), nullptr);
    EXPECT_FALSE(header->getUndoButton()->isEnabled());
    EXPECT_FALSE(header->getRedoButton()->isEnabled());
    EXPECT_TRUE(header->getStateAButton().getToggleState());
    EXPECT_FALSE(header->getStateBButton().getToggleState());
    EXPECT_TRUE(header->isStateAActive());
}

TEST_F(HeaderTest, NameShowsTheModifiedMarkUntilThePresetIsLoadedAgain)
{
    const auto warm = preset(user.getChildFile("Warm.bvpreset"), -6.0);
    manager().loadPresetFile(warm, nullptr);
    EXPECT_EQ(shownName(), "Warm");

    // The change is made with no undo manager, and the header learns of it asynchronously, so the
    // test pumps messages until the header reports the preset modified.
    processor->gain->setValue(3.0, 1, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return header->isCurrentPresetModified(); }, test::onScreenEventMs));
    EXPECT_EQ(shownName(), "Warm *");

    // Loading the same preset again restores its gain of -6 and clears the mark.
    manager().loadPresetFile(warm, nullptr);
    EXPECT_EQ(shownName(), "Warm");
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0);
}

TEST_F(HeaderTest, ANameEndingInAStarIsNotTakenForTheModifiedMark)
{
    const auto star = preset(user.getChildFile("Star*.bvpreset"));
    manager().loadPresetFile(star, nullptr);
    EXPECT_EQ(shownName(), "Star*");

    // A clean report on a name that ends in "*" leaves it whole; another file's report changes nothing.
    header->presetDirtyChanged(&manager(), star, false);
    EXPECT_EQ(shownName(), "Star*");
    // A report about a file other than the current one is ignored, whatever its state.
    header->presetDirtyChanged(&manager(), user.getChildFile("Other.bvpreset"), true);
    EXPECT_EQ(shownName(), "Star*");
    header->presetDirtyChanged(&manager(), star, true);
    EXPECT_EQ(shownName(), "Star* *");
    header->presetDirtyChanged(&manager(), star, false);
    EXPECT_EQ(shownName(), "Star*");
}

TEST_F(HeaderTest, TooltipHoldsTheNameInBoldAndTheDescriptionOnOneLine)
{
    // The description's carriage return and line feed each become a space, so "first\r\nsecond"
    // shows as "first  second". It comes after the name wrapped in double stars and a " : "
    // separator.
    const auto described = preset(user.getChildFile("Name.bvpreset"), 0.0, "first\r\nsecond");
    manager().loadPresetFile(described, nullptr);
    header->handleUpdateNowIfNeeded();
    EXPECT_EQ(header->getPresetNameButton().getTooltip(), "**Name** : first  second");
    // The next-preset arrow carries the same tooltip as the name button.
    EXPECT_EQ(header->getNextPresetButton()->getTooltip(), "**Name** : first  second");

    // A preset with no description leaves the tooltip empty, not just the bold name.
    manager().loadPresetFile(preset(user.getChildFile("Plain.bvpreset")), nullptr);
    header->handleUpdateNowIfNeeded();
    EXPECT_EQ(header->getPresetNameButton().getTooltip(), "");
}

TEST_F(HeaderTest, DeletingTheCurrentPresetBringsBackPresetsAndDisablesSave)
{
    const auto warm = preset(user.getChildFile("Warm.bvpreset"));
    manager().loadPresetFile(warm, nullptr);
    // With a preset loaded, the first menu item is Save and it is enabled.
    EXPECT_TRUE(menuItems(header->getPresetsMenu())[0].first == "Save");
    juce::PopupMenu::MenuItemIterator it(header->getPresetsMenu());
    ASSERT_TRUE(it.next());
    EXPECT_TRUE(it.getItem().isEnabled);

    // The deletion is reported straight to the listener. The header drops the name and disables
    // Save, because no current file is left to save over.
    header->presetDeleted(&manager(), warm, "Warm");
    EXPECT_EQ(header->getPresetNameButton().getButtonText(), "Presets...");
    juce::PopupMenu::MenuItemIterator after(header->getPresetsMenu());
    ASSERT_TRUE(after.next());
    EXPECT_FALSE(after.getItem().isEnabled);
}

//==================================================================================================
// Presets menu

TEST_F(HeaderTest, MenuListsTheBanksInNaturalOrderAfterTheFixedItems)
{
    // Natural order sorts numbers by value and ignores case, so a2 comes before a10 and both
    // before B1. The empty folder, the text that is not XML and the file with another extension
    // are all left out. Ids 1 to 4 are the fixed items, and presets are numbered from 5 through
    // user, then factory, then into the submenu: Mine 5, Lead 6, a2 7, a10 8, B1 9.
    preset(user.getChildFile("Mine.bvpreset"));
    for (auto name : {"B1", "a10", "a2"})
        preset(factory.getChildFile("Pads").getChildFile(juce::String(name) + ".bvpreset"));
    preset(factory.getChildFile("Lead.bvpreset"));
    factory.getChildFile("Empty").createDirectory();
    factory.getChildFile("broken.bvpreset").replaceWithText("not xml");
    factory.getChildFile("other.txt").replaceWithText("<sorvel/>");
    manager().scanFactoryPresets();
    manager().scanUserPresets();

    const std::vector<std::pair<juce::String, int>> expected = {
        {"Save", 1},       {"Save as...", 2},    {"", 0},     {"Browse...", 3},
        {"Freezer...", 4}, {"USER Presets:", 0}, {"Mine", 5}, {"FACTORY Presets:", 0},
        {"Lead", 6},       {"Pads", 0}};
    EXPECT_EQ(menuItems(header->getPresetsMenu()), expected);
    EXPECT_FALSE(header->isInitPresetInMenu());

    juce::PopupMenu::MenuItemIterator it(header->getPresetsMenu());
    // Steps the iterator until it stands on the Pads entry.
    while (it.next() && it.getItem().text != "Pads")
        ;
    ASSERT_NE(it.getItem().subMenu, nullptr);
    const std::vector<std::pair<juce::String, int>> pads = {{"a2", 7}, {"a10", 8}, {"B1", 9}};
    EXPECT_EQ(menuItems(*it.getItem().subMenu), pads);
    // The file list is indexed by id minus the first preset id: index 3 is id 8, which is a10.
    ASSERT_EQ(header->getMenuPresetFiles().size(), 5);
    EXPECT_EQ(header->getMenuPresetFiles()[3], factory.getChildFile("Pads/a10.bvpreset").getFullPathName());
}

/** The menu shows the banks as listed (what the host's programs show), so rebuilding it after a
    load reads no preset file: a file damaged or removed since the listing stays until the next
    listing. Folders and presets take their places in natural order, folders not first, and the
    current preset's folder and item are ticked. */
TEST_F(HeaderTest, MenuIsBuiltFromTheListsWithoutReadingAFile)
{
    // Four presets are listed: A, the Pads bank holding Soft and Warm, and Z. Soft is then loaded
    // from that listing.
    const auto a = preset(user.getChildFile("A.bvpreset"));
    const auto soft = preset(user.getChildFile("Pads/Soft.bvpreset"));
    const auto warm = preset(user.getChildFile("Pads/Warm.bvpreset"));
    const auto z = preset(user.getChildFile("Z.bvpreset"));
    manager().scanUserPresets();
    manager().loadPresetFile(soft, nullptr);

    // Z is damaged and A removed without a new scan. Loading Warm then rebuilds the menu, which
    // keeps both because it uses the scanned list.
    z.replaceWithText("no preset");
    ASSERT_TRUE(a.deleteFile());
    manager().loadPresetFile(warm, nullptr);

    EXPECT_EQ(header->getMenuPresetFiles(), juce::StringArray(a.getFullPathName(), soft.getFullPathName(),
                                                              warm.getFullPathName(), z.getFullPathName()));
    std::vector<std::tuple<juce::String, int, bool>> items;
    // The recursing iterator also enters Pads. The filter keeps preset items, whose ids start at
    // the first preset id, and bank headers, which have a submenu and id 0, so fixed items and
    // separators drop out.
    for (juce::PopupMenu::MenuItemIterator it(header->getPresetsMenu(), true); it.next();)
        if (it.getItem().itemID >= header->getFirstPresetItemId() || it.getItem().subMenu != nullptr)
            items.emplace_back(it.getItem().text, it.getItem().itemID, it.getItem().isTicked);
    // Pads sorts between A and Z rather than ahead of them. It is ticked because it holds Warm,
    // the current preset, and the ids follow the listing order, 5 to 8.
    const std::vector<std::tuple<juce::String, int, bool>> expected = {
        {"A", 5, false}, {"Pads", 0, true}, {"Soft", 6, false}, {"Warm", 7, true}, {"Z", 8, false}};
    EXPECT_EQ(items, expected);
}

// A bank copied into the user folder while the plug-in runs is in the presets menu the next time it
// opens, as the browser shows it, without a new instance; one removed is gone from it.
TEST_F(HeaderTest, ABankCopiedInWhileThePluginRunsIsListedWhenTheMenuOpens)
{
    preset(user.getChildFile("Mine.bvpreset"));
    manager().scanUserPresets();
    // Opening and dismissing the menu, then running the messages posted so far, lets the menu's
    // asynchronous callback finish before anything is checked.
    auto showAndClose = [&]
    {
        header->showPresetsMenu();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(test::runMessagesPostedSoFar());
    };
    showAndClose();
    ASSERT_EQ(header->getMenuPresetFiles().size(), 1);

    // Forty presets are written into a new user bank while the processor lives, without any call
    // to scan.
    const auto bank = user.getChildFile("Copied");
    for (int i = 0; i < 40; ++i)
        preset(bank.getChildFile("P" + juce::String(i) + ".bvpreset"));
    // Only the editor is rebuilt; the processor and its managers stay, and the next menu opening
    // lists Mine plus the forty, 41 in all.
    closeEditor();
    openEditor();
    showAndClose();
    EXPECT_EQ(header->getMenuPresetFiles().size(), 41);
    EXPECT_TRUE(header->getMenuPresetFiles().contains(bank.getChildFile("P39.bvpreset").getFullPathName()));
    juce::StringArray texts;
    for (const auto& [text, id] : menuItems(header->getPresetsMenu()))
        texts.add(text);
    EXPECT_TRUE(texts.contains("Copied"));

    // The arrows step through the same banks.
    manager().loadPresetFile(user.getChildFile("Mine.bvpreset"), nullptr);
    // Next is written after Mine was loaded and is not scanned. It sorts after Mine, so the next
    // arrow reaching it shows that the arrows list the folder afresh too.
    preset(user.getChildFile("Next.bvpreset"), -9.0);
    header->getNextPresetButton()->triggerClick();
    // The click's load is posted, so it is run before the current file is checked.
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_EQ(manager().getCurrentFile(), user.getChildFile("Next.bvpreset"));
    // Next is deleted so that, once the bank is removed, only Mine is left to be listed.
    ASSERT_TRUE(user.getChildFile("Next.bvpreset").deleteFile());

    ASSERT_TRUE(bank.deleteRecursively());
    showAndClose();
    EXPECT_EQ(header->getMenuPresetFiles(),
              juce::StringArray(user.getChildFile("Mine.bvpreset").getFullPathName()));
}

// The presets menu of the smallest editor with names in Latin and Japanese: every item in one font,
// the Japanese one whole (picture: header-menu-cjk.png).
TEST_F(HeaderTest, APresetsMenuWithAJapaneseNameShowsItWholeInTheMenusFont)
{
    // The Japanese name is given as UTF-8 bytes so the source stays plain ASCII.
    const juce::String japanese(
        juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe9\x95\xb7"
                               "\xe3\x81\x84\xe3\x83\x97\xe3\x83\xaa\xe3\x82\xbb\xe3\x83\x83"
                               "\xe3\x83\x88\xe5\x90\x8d"));
    for (const auto& name : {juce::String("Warm"), japanese, juce::String("Hall Ring")})
        preset(user.getChildFile(name + ".bvpreset"));
    manager().scanUserPresets();
    // This is the smallest editor size used in these tests, with a header 41 pixels high.
    editor->setSize(636, 318);
    header->setBounds(0, 0, 636, 41);
    header->showPresetsMenu();
    // Shown at once (the editor is on no screen, so it is not kept open for long).
    juce::Component::SafePointer<juce::Component> menu;
    // The popup is looked for among the editor's children, by its name and visibility. A
    // SafePointer keeps the check from touching a menu that has already been deleted.
    for (auto* child : editor->getChildren())
        if (child->getName() == "menu" && child->isVisible())
            menu = child;
    ASSERT_NE(menu, nullptr);
    // The whole menu must lie inside the editor's bounds.
    EXPECT_TRUE(editor->getLocalBounds().contains(menu->getBounds()));
    // Wide enough for the Japanese name in the font the items are drawn in.
    int width = 0, height = 0;
    // The item font is taken as 0.8 times the name button's height, but never under 10; a 30-pixel
    // button gives 24. The look and feel's ideal item width for the Japanese name in that font is
    // the least width the menu may have.
    menu->getLookAndFeel().getIdealPopupMenuItemSize(
        japanese, false, juce::jmax(10, (int)(0.8f * (float)header->getPresetNameButton().getHeight())),
        width, height);
    EXPECT_GE(menu->getWidth(), width);
    EXPECT_TRUE(test::writePng(editor->createComponentSnapshot(editor->getLocalBounds()), "header-menu-cjk"));
    // The menu is dismissed and its posted messages run, so no popup or callback is left over for
    // the next test.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(test::runMessagesPostedSoFar());
}

TEST_F(HeaderTest, MenuEntersABankThatLinksToItselfOnce)
{
    // Two links inside Loop point at Loop itself. Following them blindly would list the same
    // preset again at every depth.
    preset(user.getChildFile("Loop/In loop.bvpreset"));
    for (auto name : {"l1", "l2"})
        ASSERT_EQ(::symlink(".", user.getChildFile("Loop").getChildFile(name).getFullPathName().toRawUTF8()),
                  0);
    manager().scanUserPresets();
    // The menu is built directly, without being shown.
    header->buildPresetsMenu();

    EXPECT_EQ(header->getMenuPresetFiles(),
              juce::StringArray(user.getChildFile("Loop/In loop.bvpreset").getFullPathName()));
}

TEST_F(HeaderTest, MenuCutsLongNamesShortAndStillLoadsTheirFiles)
{
    // This name is far longer than the 40 characters the menu item may show.
    const juce::String longName = "Hall Ring With A Long Tail That Keeps Going Across The Whole Room";
    const auto file = preset(user.getChildFile(longName + ".bvpreset"), -6.0);
    preset(user.getChildFile("Short.bvpreset"));
    manager().scanUserPresets();
    header->buildPresetsMenu();

    juce::StringArray texts;
    for (const auto& [text, id] : menuItems(header->getPresetsMenu()))
        texts.add(text);
    EXPECT_TRUE(texts.contains("Short"));
    EXPECT_FALSE(texts.contains(longName));
    // The cut name is found as the entry just before Short, because "Hall Ring" sorts ahead of it.
    const auto shortened = texts[texts.indexOf("Short") - 1];
    EXPECT_LE(shortened.length(), 40);
    EXPECT_TRUE(shortened.startsWith("Hall Ring With A Long"));
    EXPECT_TRUE(shortened.endsWith("..."));

    // Loading by the menu's index uses the file list, not the cut text, so the full name comes
    // back on the button.
    header->loadMenuPreset(header->getMenuPresetFiles().indexOf(file.getFullPathName()));
    EXPECT_EQ(shownName(), longName);
}

TEST_F(HeaderTest, InitPresetMovesTheFirstPresetIdAndIsNotListedAmongTheFactoryItems)
{
    // With only Lead in the factory folder, presets still start at id 5.
    preset(factory.getChildFile("Lead.bvpreset"), -3.0);
    manager().scanFactoryPresets();
    EXPECT_EQ(header->getFirstPresetItemId(), 5);

    // Once the init preset exists and the folder is scanned again, Init takes id 5 and sits
    // between separators before Browse. Lead moves to 6, and Init does not appear again under the
    // factory heading.
    preset(manager().getInitPresetFile(), -12.0);
    manager().scanFactoryPresets();
    const std::vector<std::pair<juce::String, int>> expected = {
        {"Save", 1},       {"Save as...", 2},       {"", 0},    {"Init", 5}, {"", 0}, {"Browse...", 3},
        {"Freezer...", 4}, {"FACTORY Presets:", 0}, {"Lead", 6}};
    EXPECT_EQ(menuItems(header->getPresetsMenu()), expected);

    // Choosing the first preset loads it, choosing Init the init preset.
    PluginHeaderComponent::presetsMenuItemChosen(6, header.get());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -3.0);
    PluginHeaderComponent::presetsMenuItemChosen(5, header.get());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -12.0);
    EXPECT_EQ(manager().getCurrentFile(), manager().getInitPresetFile());
}

TEST_F(HeaderTest, MenuChoicesOpenTheToolWindows)
{
    const auto warm = preset(user.getChildFile("Warm.bvpreset"));
    manager().loadPresetFile(warm, nullptr);
    // Each case pairs a fixed menu id with the tool window it must open. The window is held by
    // reference, since the holder owns it.
    struct Case
    {
        int result;
        NonModalTopWindow& window;
    };
    for (const Case& c : {Case{1, holder->getConfirmWindow()}, Case{2, holder->getSavePresetWindow()},
                          Case{3, holder->getPresetsBrowserWindow()}, Case{4, holder->getFreezerWindow()}})
    {
        SCOPED_TRACE(c.result);
        PluginHeaderComponent::presetsMenuItemChosen(c.result, header.get());
        // Each window is hidden again after its check, so the next case starts with nothing shown.
        EXPECT_TRUE(c.window.isShown());
        c.window.showWindow(false);
    }
    // After the four choices, the holder's preset to update is the preset that was loaded.
    EXPECT_EQ(holder->getPresetToUpdate(), warm.getFullPathName());
}

TEST_F(HeaderTest, AMenuResultForAHeaderThatIsGoneIsDropped)
{
    // Mine holds a gain of 4, so loading it by mistake would show in the gain.
    preset(user.getChildFile("Mine.bvpreset"), 4.0);
    manager().scanUserPresets();
    header->showPresetsMenu();
    // The header is destroyed while its menu is open. Dismissing the menu then delivers the result
    // to a header that is gone.
    header.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(test::runMessagesPostedSoFar());

    // The menu's binding hands a dead header over as null.
    auto* callback = juce::ModalCallbackFunction::forComponent(PluginHeaderComponent::presetsMenuItemChosen,
                                                               static_cast<PluginHeaderComponent*>(nullptr));
    callback->modalStateFinished(5);
    // The callback is created by hand and owned by nothing else, so it is deleted here.
    delete callback;
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 0.0);
    EXPECT_FALSE(holder->getPresetsBrowserWindow().isShown());
}

//==================================================================================================
// A/B states and clipboard

TEST_F(HeaderTest, SwitchingIsOneUndoStepAndUndoBringsBackA)
{
    // The gain is set without undo, and the history is cleared, so the switch is the only step
    // counted.
    processor->gain->setValue(-6.0, 0, nullptr);
    processor->getUndoManager().clearUndoHistory();

    header->getStateBButton().triggerClick();
    // The switch happens asynchronously after the click, so messages are pumped until side B is
    // active.
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    EXPECT_EQ(processor->countUndoSteps(), 1);
    // B starts from the current state.
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0);
    EXPECT_TRUE(header->getStateBButton().getToggleState());

    // The gain is changed on B without undo. Undoing the switch restores A's -6 and lights A, and
    // redo then returns to B with the 3 that B held when it was left.
    processor->gain->setValue(3.0, 0, nullptr);
    processor->getUndoManager().undo();
    EXPECT_TRUE(header->isStateAActive());
    EXPECT_TRUE(header->getStateAButton().getToggleState());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0);

    processor->getUndoManager().redo();
    EXPECT_FALSE(header->isStateAActive());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 3.0);
}

TEST_F(HeaderTest, ClickingTheActiveToggleSwitchesToo)
{
    processor->getUndoManager().clearUndoHistory();
    // Clicking the toggle that is already lit still switches sides: the toggles act as one switch,
    // not as radio choices.
    header->getStateAButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    EXPECT_EQ(processor->countUndoSteps(), 1);
}

TEST_F(HeaderTest, CopyTakesTheActiveSnapshotAndAnEmptyOneEmptiesTheOther)
{
    processor->gain->setValue(-6.0, 0, nullptr);
    // getStateXml(true) is A's snapshot and getStateXml(false) is B's.
    header->switchActiveState(); // A holds -6, B active
    header->switchActiveState(); // B holds -6, A active again
    ASSERT_GT(header->getStateXml(false).getNumChildElements(), 0);

    // Copying A, the active side, over B leaves the two snapshots equivalent.
    header->copyActiveStateToInactive();
    EXPECT_TRUE(header->getStateXml(false).isEquivalentTo(&header->getStateXml(true), false));

    // Before its side was ever left, the active snapshot is empty and so empties the other.
    closeEditor();
    openEditor();
    header->switchActiveState();
    ASSERT_GT(header->getStateXml(true).getNumChildElements(), 0);
    header->copyActiveStateToInactive();
    EXPECT_EQ(header->getStateXml(true).getNumChildElements(), 0);
}

// A reopened editor starts afresh, A lit and both snapshots empty, whichever side was active when it
// closed, and stays so through undo and redo: the undo history outlives the editor and returns the
// values before and after an earlier switch, which the new header holds nothing of. Its own switches
// then work from the values that play.
TEST_F(HeaderTest, AReopenedEditorStartsAfreshThroughUndoRedoAndItsOwnSwitches)
{
    // The gain is set before the switch without undo, and the history is cleared, so the undo
    // below reverts only the switch.
    processor->gain->setValue(-6.0, 0, nullptr);
    processor->getUndoManager().clearUndoHistory();
    header->getStateBButton().triggerClick(); // A holds -6, B active
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    // B is left changed to 2.4 when the editor closes.
    processor->gain->setValue(2.4, 0, nullptr);

    closeEditor();
    openEditor();
    // Checks that A is active and lit, B is dark, and both snapshots are empty.
    const auto expectFresh = [&](const char* when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(header->isStateAActive());
        EXPECT_TRUE(header->getStateAButton().getToggleState());
        EXPECT_FALSE(header->getStateBButton().getToggleState());
        EXPECT_EQ(header->getStateXml(true).getNumChildElements(), 0);
        EXPECT_EQ(header->getStateXml(false).getNumChildElements(), 0);
    };
    expectFresh("reopened");
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 2.4) << "what plays stays";

    auto& undo = processor->getUndoManager();
    // Undo and redo of the old switch change the values but leave the new header fresh: its
    // snapshots stay empty and A stays active.
    ASSERT_TRUE(undo.undo());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0) << "the values before the switch";
    expectFresh("after undo");
    ASSERT_TRUE(undo.redo());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0) << "the values right after it: B started as A";
    expectFresh("after redo");

    // The header's own first switch stores the playing 1 in A. The empty B starts from it, B is
    // then changed to 4, and switching back brings A's 1.
    processor->gain->setValue(1.0, 0, nullptr);
    header->getStateBButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    EXPECT_TRUE(header->getStateBButton().getToggleState());
    EXPECT_GT(header->getStateXml(true).getNumChildElements(), 0) << "A holds what played";
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 1.0) << "an empty B starts from it";
    processor->gain->setValue(4.0, 0, nullptr);
    header->getStateAButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return header->isStateAActive(); }, test::onScreenEventMs));
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 1.0) << "A's values";
    EXPECT_GT(header->getStateXml(false).getNumChildElements(), 0) << "B holds its own";
    // Undoing that last switch returns B's 4 and B as the active side.
    undo.undo();
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 4.0) << "the switch undone returns B's values";
    EXPECT_FALSE(header->isStateAActive());
}

// "Copy to clipboard" of a state too large to be pasted back copies nothing, and an alert says why;
// the clipboard keeps what it held. The alert closes with its button, or with the editor.
TEST_F(HeaderTest, ACopyTooLargeToPasteBackSaysWhyNothingWasCopied)
{
    // The system clipboard and the alert window need a display, so the test is skipped without
    // one.
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    juce::SystemClipboard::copyTextToClipboard("older text");
    // A description of maxDocumentBytes characters alone makes the state larger than the bound it
    // can be pasted back under.
    manager().setDescription(juce::String::repeatedString("a", (int)SafeXml::maxDocumentBytes));
    // Menu result 1 is the copy.
    PluginHeaderComponent::clipboardMenuItemChosen(1, header.get());
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "older text");
    auto* alert = header->getCopyFailureAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->getName().isNotEmpty());
    // The alert's message is gathered from its labels, so the test can check the reason it gives.
    juce::String shown;
    for (auto* child : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            shown << label->getText();
    EXPECT_TRUE(shown.contains("too large")) << shown;
    EXPECT_TRUE(
        test::writePng(alert->createComponentSnapshot(alert->getLocalBounds()), "header-copy-too-large"));
    // Closing the alert by its modal state is asynchronous, so messages are pumped until the
    // header no longer holds it.
    alert->exitModalState(0);
    ASSERT_TRUE(
        test::pumpUntil([&] { return header->getCopyFailureAlert() == nullptr; }, test::onScreenEventMs));

    // Within the bound it copies, and says nothing.
    manager().setDescription("Short");
    EXPECT_TRUE(header->copyState());
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), manager().createClipboardText());
    EXPECT_EQ(header->getCopyFailureAlert(), nullptr);

    // An editor closed while the alert shows takes it along.
    manager().setDescription(juce::String::repeatedString("a", (int)SafeXml::maxDocumentBytes));
    // copyState returns false and shows the alert again; the editor is then closed while the alert
    // is up.
    EXPECT_FALSE(header->copyState());
    closeEditor();
    EXPECT_TRUE(test::pumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; },
                                test::onScreenEventMs))
        << "the alert outlived its editor";
    // The editor is reopened so TearDown finds the fixture as it expects.
    openEditor();
}

TEST_F(HeaderTest, PasteTakesOnlyPresetTextAndIgnoresItsPresetReference)
{
    // Other holds a gain of -20, so a paste that followed a preset reference would show it.
    const auto other = preset(user.getChildFile("Other.bvpreset"), -20.0);
    manager().scanUserPresets();
    processor->gain->setValue(5.0, 0, nullptr);
    const auto copied = manager().createClipboardText();
    processor->gain->setValue(0.0, 0, nullptr);

    // Text that is not XML, empty text, and a state whose root has another tag are all refused,
    // and the gain stays 0.
    EXPECT_FALSE(header->pasteState("not xml at all"));
    EXPECT_FALSE(header->pasteState(""));
    EXPECT_FALSE(header->pasteState(copied.replace("<sorvel", "<other").replace("</sorvel>", "</other>")));
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 0.0);

    // A state that names a preset: the preset is not loaded, the pasted values are applied.
    manager().loadPresetFile(other, nullptr);
    // The written state names the loaded preset Other in its lastPreset element. The test checks
    // that element exists, then sets gain 7 in PARAMS.
    juce::XmlElement state("sorvel");
    manager().writeState(state);
    ASSERT_NE(state.getChildByName("lastPreset"), nullptr);
    state.getChildByName("PARAMS")->setAttribute("gain", 7.0);
    const auto warm = preset(user.getChildFile("Warm.bvpreset"), -1.0);
    manager().loadPresetFile(warm, nullptr);
    // The paste applies gain 7 but loads neither Other nor anything else: Warm stays the current
    // file.
    EXPECT_TRUE(header->pasteState(state.toString()));
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 7.0);
    EXPECT_EQ(manager().getCurrentFile(), warm);

    EXPECT_TRUE(header->pasteState(copied));
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 5.0);
    juce::ignoreUnused(other);
}

// The menu's paste reads another process's state as its bytes: whole past the 400,000 bytes JUCE
// reads, and refused (no JUCE assertion) when it is no UTF-8.
TEST_F(HeaderTest, PasteFromTheMenuReadsAnotherProcesssStateAsBytes)
{
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    // X errors raised while another owner serves the clipboard are handled by this scoped handler
    // instead of the default one.
    test::ScopedXErrorHandler xErrors;
    processor->gain->setValue(5.0, 0, nullptr);
    // 262144 copies of a character that takes three bytes in UTF-8 give about 786,432 bytes, well
    // past the 400,000 that JUCE's own clipboard read would take.
    manager().setDescription(juce::String::repeatedString(juce::String::charToString(0x58f0), 262144));
    const auto copied = manager().createClipboardText().toStdString();
    ASSERT_GT(copied.size(), 400000u);
    auto broken = copied;
    // A single 0xE9 byte is inserted right after the 13 characters of description=" so the bytes
    // are no longer valid UTF-8.
    broken.insert(broken.begin() + (std::ptrdiff_t)(broken.find("description=\"") + 13), '\xe9');
    for (const auto& [offered, applied] : {std::pair{copied, true}, std::pair{broken, false}})
    {
        processor->gain->setValue(0.0, 0, nullptr);
        // Another owner offers the bytes as the CLIPBOARD selection, and menu result 2 pastes
        // them. The whole valid text applies gain 5, while the broken text is refused and leaves
        // the gain at 0.
        const test::ForeignSelectionOwner owner("CLIPBOARD", offered);
        ASSERT_TRUE(owner.owns());
        PluginHeaderComponent::clipboardMenuItemChosen(2, header.get());
        EXPECT_DOUBLE_EQ(processor->gain->getValue(), applied ? 5.0 : 0.0);
    }
}

TEST_F(HeaderTest, APastedTextOfManyDistinctNamesIsRefusedPromptly)
{
    processor->gain->setValue(5.0, 0, nullptr);
    const auto copied = manager().createClipboardText();
    processor->gain->setValue(0.0, 0, nullptr);
    // The text from test::manyDistinctNames is put right after the PARAMS tag name of a state that
    // is otherwise valid.
    const auto pasted = copied.replace("<PARAMS", "<PARAMS" + test::manyDistinctNames());

    // The reader's cost for such a document is measured by the hostile-document benchmarks.
    EXPECT_FALSE(header->pasteState(pasted));
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), 0.0);
}

TEST_F(HeaderTest, ThemeChangeKeepsTogglesTooltipsAndEnablement)
{
    // The switch makes B active, and a gain change through the undo manager enables undo. The
    // button's enablement changes asynchronously, hence the pump.
    header->switchActiveState();
    processor->gain->setValue(2.0, 1, &processor->getUndoManager());
    ASSERT_TRUE(test::pumpUntil([&] { return header->getUndoButton()->isEnabled(); }, test::onScreenEventMs));

    // Changing a header colour rebuilds its buttons. The toggles, radio group, tooltips and
    // enablement must carry over to the new ones.
    header->setColour(ColourIds::headerIconColourId, juce::Colours::red);
    EXPECT_TRUE(header->getStateBButton().getToggleState());
    EXPECT_FALSE(header->getStateAButton().getToggleState());
    EXPECT_EQ(header->getStateBButton().getRadioGroupId(), PluginHeaderComponent::stateRadioGroup);
    EXPECT_EQ(header->getStateAButton().getTooltip(), "Switch between A/B states");
    EXPECT_TRUE(header->getUndoButton()->isEnabled());
    EXPECT_EQ(header->getUndoButton()->getTooltip(), "Undo");
    EXPECT_FALSE(header->getRedoButton()->isEnabled());

    // The new buttons are the ones the header listens to.
    header->getStateAButton().triggerClick();
    EXPECT_TRUE(test::pumpUntil([&] { return header->isStateAActive(); }, test::onScreenEventMs));
}

/** Pixels of the snapshot inside a child's bounds that are exactly the colour. */
int pixelsOfColour(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // The area is in the image's coordinates and must lie inside it. The comparison is exact, so
    // blended edge pixels are not counted.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(HeaderTest, TheActiveStateIconWearsTheAccentTheLookAndFeelGotAfterTheHeaderWasBuilt)
{
    // As an editor switching themes: the table changes under a header that is already built, then
    // the header is told about it.
    for (const auto accent : {juce::Colour(0xff2f8fd8), juce::Colour(0xffd8a02f)})
    {
        SCOPED_TRACE(accent.toDisplayString(true).toStdString());
        // The accent is changed in the table the header already uses, then the header is told, as
        // a theme switch would do it.
        editor->headerLookAndFeel.setColour(ColourIds::headerIconDownColourId, accent);
        header->sendLookAndFeelChange();
        // The snapshot is taken at scale 1 so the buttons' bounds in the header match pixels in
        // the image. The lit A icon must show the new accent in more than four pixels, and B none.
        const auto image = header->createComponentSnapshot(header->getLocalBounds(), true, 1.0f);
        EXPECT_GT(pixelsOfColour(image, header->getStateAButton().getBounds(), accent), 4);
        EXPECT_EQ(pixelsOfColour(image, header->getStateBButton().getBounds(), accent), 0);
    }
}

TEST_F(HeaderTest, ALongPresetNameKeepsTheFontOfAShortOneOnOneLine)
{
    // The name button is measured at an editor size of 900 by 450.
    editor->setSize(900, 450);
    header->setBounds(0, 0, 900, 45);
    const auto button = header->getPresetNameButton().getBounds();
    // Rows of the name button with ink darker or lighter than its ground.
    auto inkRows = [&](const juce::String& name)
    {
        // Each name is loaded as its own user preset, and a snapshot of the name button alone is
        // taken at scale 1.
        manager().loadPresetFile(preset(user.getChildFile(name + ".bvpreset")), nullptr);
        EXPECT_EQ(shownName(), name);
        const auto image = header->createComponentSnapshot(button, true, 1.0f);
        // The ground is sampled one pixel in from the left, halfway down.
        const auto ground = image.getPixelAt(1, image.getHeight() / 2);
        int first = -1, last = -1;
        // A row counts as ink when any pixel, two pixels clear of each side, differs from the
        // ground in brightness by more than 0.3. The span from the first such row to the last is
        // the text's height; with no ink at all, first and last stay -1 and the span is 1.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 2; x < image.getWidth() - 2; ++x)
                if (std::abs(image.getPixelAt(x, y).getBrightness() - ground.getBrightness()) > 0.3f)
                {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return last - first + 1;
    };
    const int shortName = inkRows("Hall Ring");
    // The short name must fill more than 40% of the button's height. The long name must then span
    // the same rows within one, so it is cut rather than shrunk or wrapped.
    EXPECT_GT(shortName, 0.4f * (float)button.getHeight());
    EXPECT_NEAR(
        inkRows("Hall Ring With A Long Tail That Keeps Going Across The Whole Room Long After The Last Note"),
        shortName, 1);
}

TEST_F(HeaderTest, SwitchingBackToAnUnchangedAShowsThePresetUnmodified)
{
    const auto warm = preset(user.getChildFile("Warm.bvpreset"), -6.0);
    manager().loadPresetFile(warm, nullptr);
    EXPECT_EQ(shownName(), "Warm");

    // Switching to B copies A, and B's gain is then changed, which marks the preset modified.
    header->getStateBButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    processor->gain->setValue(3.0, 1, nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return header->isCurrentPresetModified(); }, test::onScreenEventMs));
    EXPECT_EQ(shownName(), "Warm *");

    header->getStateAButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return header->isStateAActive(); }, test::onScreenEventMs));
    // A's values back and the mark gone, and nothing posted meanwhile changes it again.
    EXPECT_TRUE(
        test::pumpUntil([&] { return processor->gain->getValue() == -6.0 && shownName() == "Warm"; }));
    ASSERT_TRUE(test::runHandOversSoFar());
    EXPECT_DOUBLE_EQ(processor->gain->getValue(), -6.0);
    EXPECT_FALSE(header->isCurrentPresetModified());
    EXPECT_EQ(shownName(), "Warm");

    // B keeps its change: going there marks the preset again.
    header->getStateBButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return !header->isStateAActive(); }, test::onScreenEventMs));
    EXPECT_TRUE(test::pumpUntil([&] { return shownName() == "Warm *"; }, test::onScreenEventMs))
        << shownName();
}

TEST_F(HeaderTest, LogoClicksCallTheEditorsCallbacks)
{
    int left = 0, right = 0;
    header->onLeftLogoClicked = [&] { ++left; };
    header->onRightLogoClicked = [&] { ++right; };
    // The right logo stays hidden until it is given a path.
    EXPECT_FALSE(header->getRightLogoButton().isVisible());
    header->setRightLogoPath(IconPaths::iconPath01());
    EXPECT_TRUE(header->getRightLogoButton().isVisible());
    // Each onClick is called directly, and each editor callback must run exactly once.
    header->getRightLogoButton().onClick();
    header->getLeftLogoButton().onClick();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}
//==================================================================================================
// Pictures

void setHeaderColours(QuorinLookAndFeel& lookAndFeel, bool dark)
{
    // Separator and icon colours are the text colour at 30% and 80% alpha. The hover icon uses the
    // full text colour, the pressed icon and the logos use the accent, and text buttons are drawn
    // on the bar colour.
    const auto bar = dark ? juce::Colour(0xff25282d) : juce::Colour(0xffdde1e6);
    const auto text = dark ? juce::Colour(0xffe4e6ea) : juce::Colour(0xff202328);
    const auto accent = dark ? juce::Colour(0xff4fb3bf) : juce::Colour(0xff1f6f8b);
    lookAndFeel.setColour(ColourIds::headerBackgroundColourId, bar);
    lookAndFeel.setColour(ColourIds::headerSeparatorColourId, text.withAlpha(0.3f));
    lookAndFeel.setColour(ColourIds::headerIconColourId, text.withAlpha(0.8f));
    lookAndFeel.setColour(ColourIds::presetArrowColourId, text.withAlpha(0.8f));
    lookAndFeel.setColour(ColourIds::headerIconOverColourId, text);
    lookAndFeel.setColour(ColourIds::headerIconDownColourId, accent);
    lookAndFeel.setColour(ColourIds::headerTextButtonOffColourId, text);
    lookAndFeel.setColour(ColourIds::headerLogoColourId, accent);
    lookAndFeel.setColour(juce::TextButton::buttonColourId, bar);
}

TEST_F(HeaderTest, WritesPicturesOfTheHeaderAndAToolWindow)
{
    const auto warm = preset(user.getChildFile("Warm.bvpreset"), -6.0, "A warm room");
    manager().loadPresetFile(warm, nullptr);
    // A tips tab and the editor's window look and feels are added so the tool window picture shows
    // them. The about window size is given as fractions, 0.6 by 0.7.
    auto* tips = new TipsComponent();
    tips->fontProportion = 0.06f;
    holder->addTab("Tips", juce::Colours::transparentBlack, tips);
    holder->setWindowsLookAndFeel(&editor->windowsLookAndFeel);
    holder->setAboutWindowLookAndFeel(&editor->aboutAndPrefsLookAndFeel);
    holder->aboutWindowSize = {0.0f, 0.0f, 0.6f, 0.7f};
    header->setLeftLogoPath(IconPaths::iconPath01());
    header->setRightLogoPath(IconPaths::iconPath01());

    // Two themes at two sizes write four pictures, named dark-636, dark-1600, light-636 and
    // light-1600.
    for (const bool dark : {true, false})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        {
            const juce::String name = juce::String(dark ? "dark-" : "light-") + juce::String(size.x);
            SCOPED_TRACE(name.toStdString());
            editor->setColourSet(dark);
            setHeaderColours(editor->headerLookAndFeel, dark);
            editor->setSize(size.x, size.y);
            // The header is 10% of the editor's height, rounded: 318 gives 32 and 800 gives 80.
            header->setBounds(0, 0, size.x, juce::roundToInt(0.1f * (float)size.y));
            // After the colours change, the header is told and reloads the preset, so its name is
            // drawn in the new colours before the snapshot.
            header->sendLookAndFeelChange();
            header->colourChanged();
            manager().loadPresetFile(warm, nullptr);
            header->handleUpdateNowIfNeeded();
            // Both arrows are forced visible so the pictures show them.
            for (auto* arrow : {header->getPreviousPresetButton(), header->getNextPresetButton()})
                arrow->setVisible(true);

            // The snapshot is at scale 2, so component bounds are doubled to find their pixels.
            auto headerImage = header->createComponentSnapshot(header->getLocalBounds(), true, 2.0f);
            const auto barColour = header->findColour(ColourIds::headerBackgroundColourId);
            EXPECT_EQ(headerImage.getPixelAt(2, 2), barColour);
            // The name's text stands out from the button's own ground.
            const auto name2x = header->getPresetNameButton().getBounds() * 2;
            // The ground is taken four image pixels inside the name button on its centre row. Any
            // pixel along that row that differs from it means text was drawn.
            const auto ground = headerImage.getPixelAt(name2x.getX() + 4, name2x.getCentreY());
            bool textDrawn = false;
            for (int x = name2x.getX(); x < name2x.getRight() && !textDrawn; ++x)
                textDrawn = headerImage.getPixelAt(x, name2x.getCentreY()) != ground;
            EXPECT_TRUE(textDrawn);
            EXPECT_TRUE(test::writePng(headerImage, "header-" + name));

            // The about and preferences window is shown for its picture and hidden again before
            // the next theme and size.
            holder->showAboutAndPreferences(0);
            EXPECT_TRUE(test::writePng(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                                       "toolwindow-" + name));
            holder->getAboutWindow().showWindow(false);
        }
}
} // namespace
} // namespace quorin
