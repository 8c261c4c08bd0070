// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The Xlib types another application's selection owner needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextEditor.h"
#include "framework/controls/ReceivedText.h"
#include "framework/controls/SteadyEditLabel.h"
#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetListScanner.h"
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"
#include "framework/presetbrowser/PresetsTable.h"
#include "framework/presetbrowser/RecentPresetsTableComponent.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorin::test
{
namespace
{
/** A string holding the bytes as they are, broken or not, as JUCE builds one from a clipboard. */
juce::String unchecked(const std::string& bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes.data()),
                        juce::CharPointer_UTF8(bytes.data() + bytes.size()));
}

/** The last bytes, in hex: what a failure shows of a long text. */
std::string endOf(const std::string& text)
{
    const auto n = std::min<size_t>(text.size(), 8);
    return juce::String::toHexString(text.data() + text.size() - n, (int)n).toStdString();
}

std::string japanese(int characters)
{
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += i % 2 == 0 ? "\xe3\x83\x87" : "\xe3\x82\xa3"; // two katakana
    return text;
}

/** The long description field as a user pastes into it, and what it tells of a paste. */
struct PastedDescription
{
    PastedDescription()
    {
        field.setLookAndFeel(&lookAndFeel);
        field.setSize(300, 200);
        field.onInputShortened = [this](const juce::String& reason) { told = reason; };
    }
    ~PastedDescription() { field.setLookAndFeel(nullptr); }

    /** Presses the paste key in the emptied field: the text it then holds. */
    std::string paste()
    {
        field.clear();
        told.clear();
        field.keyPressed(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
        return field.getWrittenText().toRawUTF8();
    }

    QuorinLookAndFeel lookAndFeel;
    LongTextEditor field{262144};
    juce::String told;
};

struct Cut
{
    const char* name;
    const char* tail;
};

// Each kind of sequence a cut can leave at the end of the bytes, and the broken forms a source may
// hold anywhere: none of them is a whole character.
const Cut cuts[] = {
    {"two-byte lead alone", "\xc3"},
    {"three-byte lead alone", "\xe3"},
    {"three-byte lead and one continuation", "\xe3\x83"},
    {"four-byte lead alone", "\xf0"},
    {"four-byte lead and one continuation", "\xf0\x9f"},
    {"four-byte lead and two continuations", "\xf0\x9f\x98"},
    {"lone continuation byte", "\x80"},
    {"overlong zero", "\xc0\x80"},
    {"surrogate", "\xed\xa0\x80"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80"},
    {"byte that never starts a character", "\xff"},
};
} // namespace

// Bytes that end in a cut or broken sequence keep exactly their whole characters, and say they
// were cut; the largest whole characters (U+10FFFF, next to the surrogates) are kept as they are.
TEST(ReceivedText, KeepsExactlyTheWholeCharactersOfCutBytes)
{
    for (int length : {1, 20000})
    {
        const auto whole = japanese(length) + "\xf4\x8f\xbf\xbf\xed\x9f\xbf\xee\x80\x80";
        const auto kept = ReceivedText::fromBytes(whole);
        EXPECT_FALSE(kept.cut);
        EXPECT_TRUE(std::string(kept.text.toRawUTF8()) == whole);
        for (const auto& cut : cuts)
        {
            SCOPED_TRACE(cut.name);
            const auto checked = ReceivedText::fromString(unchecked(whole + cut.tail));
            EXPECT_TRUE(checked.cut);
            const std::string taken = checked.text.toRawUTF8();
            EXPECT_TRUE(taken == whole) << endOf(taken);
            // In the middle, only the broken bytes go.
            const auto inside = ReceivedText::fromBytes(whole + cut.tail + "end");
            const std::string takenInside = inside.text.toRawUTF8();
            EXPECT_TRUE(takenInside == whole + "end") << endOf(takenInside);
        }
    }
    // The one decoder reads a byte-order mark as it says.
    EXPECT_EQ(ReceivedText::fromBytes(std::string("\xff\xfe"
                                                  "a\0b\0",
                                                  6))
                  .text,
              "ab");
    EXPECT_EQ(ReceivedText::fromBytes("\xef\xbb\xbf"
                                      "ab")
                  .text,
              "ab");
}

// Pasted into any field a user writes in (the long description, a one-line name), such bytes
// leave exactly the whole characters to save; the long field says the text came cut.
TEST(ReceivedText, EveryFieldTakesOnlyTheWholeCharactersOfAPasteCutShort)
{
    QuorinLookAndFeel lookAndFeel;
    LongTextEditor description(262144);
    juce::TextEditor name;
    DisplayText::boundField(name);
    juce::String told;
    description.onInputShortened = [&](const juce::String& reason) { told = reason; };
    // The two kinds of field, driven alike: what comes in, and what a save would write.
    struct Field
    {
        juce::Component& component;
        std::function<void(const juce::String&)> insert;
        std::function<juce::String()> saved;
        std::string whole;
    };
    const Field fields[] = {{description,
                             [&](const juce::String& t)
                             {
                                 description.clear();
                                 description.insertTextAtCaret(t);
                             },
                             [&] { return description.getWrittenText(); }, japanese(20000)},
                            {name,
                             [&](const juce::String& t)
                             {
                                 name.clear();
                                 name.insertTextAtCaret(t);
                             },
                             [&] { return name.getText(); }, japanese(100)}};
    for (const auto& field : fields)
    {
        field.component.setLookAndFeel(&lookAndFeel);
        field.component.setSize(300, 200);
        const auto saved = [&] { return std::string(field.saved().toRawUTF8()); };
        for (const auto& cut : cuts)
        {
            SCOPED_TRACE(cut.name);
            told.clear();
            field.insert(unchecked(field.whole + cut.tail));
            EXPECT_TRUE(saved() == field.whole) << endOf(saved());
            if (&field.component == &description)
            {
                EXPECT_TRUE(told.contains("cut short")) << told;
            }
        }
        told.clear();
        field.insert(unchecked(field.whole));
        EXPECT_TRUE(saved() == field.whole) << endOf(saved());
        EXPECT_TRUE(told.isEmpty()) << "a whole text is not said to be cut";
        field.component.setLookAndFeel(nullptr);
    }
}

// Through the system clipboard and the paste key, as a user pastes our own copied text: the bytes
// are checked the same way, and a long text of our own is whole, however long.
TEST(ReceivedText, ThePasteKeyTakesTheClipboardChecked)
{
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    PastedDescription description;
    const auto paste = [&](const std::string& bytes)
    {
        juce::SystemClipboard::copyTextToClipboard(unchecked(bytes));
        return description.paste();
    };
    const auto whole = japanese(20000);
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        const auto pasted = paste(whole + cut.tail);
        EXPECT_TRUE(pasted == whole) << endOf(pasted);
        EXPECT_TRUE(description.told.contains("cut short")) << description.told;
    }
    // More than JUCE reads of another application's text, within the field's capacity.
    const auto longOwnText = japanese(200000) + "a";
    EXPECT_TRUE(paste(longOwnText) == longOwnText);
    EXPECT_TRUE(description.told.isEmpty()) << description.told;
}

// Another application's clipboard text, pasted with the paste key: whole at the field's full
// capacity of CJK characters, exactly its whole characters when the owner's bytes end in a cut
// sequence, and nothing, said, when the owner never answers; the paste then returns within the
// reader's timeout.
TEST(ReceivedText, ThePasteKeyTakesAnotherApplicationsTextWholeOrSaysWhyNot)
{
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler hostHandler;
    PastedDescription description;
    using Offers = ForeignSelectionOwner::Offers;
    struct Row
    {
        std::string name, offered;
        Offers offers;
        std::string pasted;
        // What the form is told, in part; empty: nothing.
        juce::String says;
    };
    std::string fullCapacity;
    for (int i = 0; i < 262144; ++i)
        fullCapacity += juce::String::charToString((juce::juce_wchar)(0x4e00 + i % 20992)).toStdString();
    std::vector<Row> rows{
        {"262,144 CJK characters", fullCapacity, Offers::utf8, fullCapacity, {}},
        {"an owner that never answers", japanese(10), Offers::nothingEver, "", "did not answer"}};
    for (const auto& cut : cuts)
        rows.push_back({cut.name, japanese(20000) + cut.tail, Offers::utf8, japanese(20000), "cut short"});
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const ForeignSelectionOwner owner("CLIPBOARD", row.offered, row.offers);
        ASSERT_TRUE(owner.owns());
        const auto pasted = description.paste();
        EXPECT_TRUE(pasted == row.pasted) << pasted.size() << " bytes, ending " << endOf(pasted);
        if (row.says.isEmpty())
            EXPECT_TRUE(description.told.isEmpty()) << description.told;
        else
            EXPECT_TRUE(description.told.contains(row.says)) << description.told;
        // An unanswered paste waits the reader's timeout once: the owner was asked once, for the
        // first of the text forms.
        if (row.offers == Offers::nothingEver)
        {
            EXPECT_EQ(owner.requestsSeen(), 1);
        }
    }
}

// A name from outside (a file name on disk need not be UTF-8) reaches a rename field checked: the
// edit starts from its whole characters, never walks past its end, and an edit left unchanged
// renames nothing.
TEST(ReceivedText, ARenameStartsFromTheWholeCharactersOfAName)
{
    // The edit takes the keyboard focus, which only a component on screen can.
    if (!juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        GTEST_SKIP() << "no display: run under xvfb-run";
    ScopedXErrorHandler xErrors;
    QuorinLookAndFeel lookAndFeel;
    std::vector<std::pair<std::string, juce::String>> names{
        {"Caf\xc3\xa9", juce::CharPointer_UTF8("Caf\xc3\xa9")}};
    for (const auto& cut : cuts)
        names.push_back({std::string("Caf") + cut.tail, "Caf"});
    for (const auto& [bytes, taken] : names)
    {
        SCOPED_TRACE(endOf(bytes));
        SteadyEditLabel label;
        label.setLookAndFeel(&lookAndFeel);
        label.setSize(200, 24);
        label.setEditable(false, true, false);
        label.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        label.setVisible(true);
        label.setText(unchecked(bytes), juce::dontSendNotification);
        int changes = 0;
        label.onTextChange = [&] { ++changes; };
        label.showEditor();
        auto* field = label.getCurrentTextEditor();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getText(), taken);
        label.hideEditor(false);
        EXPECT_EQ(changes, 0) << "nothing was typed";
        label.removeFromDesktop();
        label.setLookAndFeel(nullptr);
    }
}

namespace
{
/** The texts of a menu's items, its submenus' items after their own. */
void collectItemTexts(const juce::PopupMenu& menu, juce::StringArray& texts)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        texts.add(it.getItem().text);
        if (it.getItem().subMenu != nullptr)
            collectItemTexts(*it.getItem().subMenu, texts);
    }
}

/** The text of a table's cell (column 1 the bank, 2 the name). */
juce::String cellText(PresetsTable& table, int column)
{
    auto* label = dynamic_cast<juce::Label*>(table.getListBox().getCellComponent(column, 0));
    return label != nullptr ? label->getText() : "(no cell)";
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

juce::Image painted(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

/** Banks of their own: a user root whose bank and preset names end in the bytes, and a twin named,
    whole, with the text those names show ("Bank" and "Caf", each with a mark and value per byte). */
struct CutNames
{
    CutNames(const juce::File& folder, const std::string& tail)
        : shownTail(FileNameText::name(RawPath::fromBytes(tail))), caf("Caf" + shownTail),
          bank("Bank" + shownTail)
    {
        // The twin holds, whole, the names the cut ones show.
        const auto twinPreset =
            writePreset(folder.getChildFile("whole/user/" + bank + "/" + caf + ".bvpreset"),
                        std::map<juce::String, double>{{"gain", 1.0}});
        twin = twinPreset.getParentDirectory().getParentDirectory();
        user = folder.getChildFile("raw/user");
        user.createDirectory();
        // Made from the bytes: JUCE builds paths of such names only as it reads a folder.
        const std::string bankPath = user.getFullPathName().toStdString() + "/Bank" + tail;
        const std::string preset = bankPath + "/Caf" + tail + ".bvpreset";
        ::mkdir(bankPath.c_str(), 0700);
        juce::MemoryBlock content;
        twinPreset.loadFileAsData(content);
        std::ofstream(preset, std::ios::binary)
            .write((const char*)content.getData(), (std::streamsize)content.getSize());
        rawPreset = RawPath::fromBytes(preset);
        twinPath = twinPreset.getFullPathName();
    }

    /** The tail as shown (a mark and the value of each of its bytes), and the two names with it. */
    const juce::String shownTail, caf, bank;
    juce::File user, twin;
    juce::String rawPreset, twinPath;
};

/** An editor's header over a processor whose factory and designers banks are empty folders of
    their own; the user bank is set by each test. */
struct HeaderFrame
{
    explicit HeaderFrame(const char* folderName) : home(emptied(testHome().getChildFile(folderName)))
    {
        for (const char* bank : {"factory", "designers"})
            home.getChildFile(bank).createDirectory();
        manager.setFactoryFolder(home.getChildFile("factory"));
        manager.setDesignersFolder(home.getChildFile("designers"));
        header.setWindowsHolder(&holder);
        editor.addAndMakeVisible(header);
        header.setBounds(0, 0, editor.getWidth(), editor.getHeight() / 10);
    }

    static juce::File emptied(const juce::File& folder)
    {
        folder.deleteRecursively();
        return folder;
    }

    /** The default while the header is made, used and deleted. */
    struct DefaultLookAndFeel
    {
        DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
        ~DefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
        QuorinLookAndFeel lookAndFeel;
    } defaultLookAndFeel;
    const juce::File home;
    FrameTestProcessor processor;
    PresetFileManager& manager = *processor.getPresetFileManager();
    FrameTestEditor editor{processor, 0};
    PluginWindowsHolder holder{editor, processor};
    PluginHeaderComponent header{&editor, processor};
};
} // namespace

// A bank or preset whose name on disk ends in a cut or broken sequence shows its whole characters
// and a mark with the value of each broken byte wherever the product shows it, as a name written
// whole with that text shows; painting them never reads past the name. The file itself is still found, loaded
// and deleted by its own bytes.
TEST(ReceivedText, APresetOrBankNameOnDiskShowsItsWholeCharactersAndMarksTheRest)
{
    HeaderFrame frame("cut-names");
    const auto& home = frame.home;
    auto& manager = frame.manager;
    auto& header = frame.header;

    int round = 0;
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        const CutNames names(home.getChildFile(juce::String(++round)), cut.tail);
        manager.setUserFolder(names.user);

        // The browser's table: its cells, painted as the whole names paint, its filter and the
        // question before deleting.
        const juce::StringArray rawPaths(names.rawPreset), twinPaths(names.twinPath);
        PresetsTable table(manager, &rawPaths), twinTable(manager, &twinPaths);
        for (auto* shown : {&table, &twinTable})
        {
            shown->setSize(400, 120);
            shown->refresh();
        }
        EXPECT_EQ(cellText(table, 2), names.caf);
        EXPECT_EQ(cellText(table, 1), names.bank);
        EXPECT_TRUE(samePixels(painted(table), painted(twinTable)));
        for (const char* filter : {"Caf", "Bank"})
        {
            table.setFilterText(filter);
            EXPECT_EQ(table.getModel().getNumRows(), 1) << filter;
        }
        table.setFilterText({});
        PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, names.rawPreset);
        EXPECT_EQ(table.getDeleteQuestion().getMessageLabel().getText(),
                  TRANS("Delete the preset <name>?").replace("<name>", names.caf));
        table.getDeleteQuestion().getCancelButton().triggerClick();
        // A click arrives as a message: taken before the next question is asked.
        ASSERT_TRUE(runRoundsUntil([&] { return !table.getDeleteQuestion().isVisible(); }));

        // Loaded: the header's name, the recent list and the presets menu.
        ASSERT_TRUE(
            manager.loadPresetFile(juce::File::createFileWithoutCheckingPath(names.rawPreset), nullptr));
        header.handleUpdateNowIfNeeded();
        EXPECT_EQ(header.getPresetNameText(), names.caf);
        EXPECT_EQ(header.getPresetNameButton().getButtonText(), names.caf);
        // A state names no preset by a path that is not whole text: its reader would refuse it.
        juce::MemoryBlock state;
        frame.processor.getStateInformation(state);
        ASSERT_GT(state.getSize(), 9u);
        EXPECT_TRUE(FileNameText::isWholeText(
            RawPath::fromBytes({(const char*)state.getData() + 8, state.getSize() - 9})));
        RecentPresetsTableComponent recent(manager);
        recent.setSize(400, 300);
        recent.refresh();
        EXPECT_EQ(cellText(recent.table, 2), names.caf);
        EXPECT_EQ(cellText(recent.table, 1), names.bank);
        manager.refreshPresetLists();
        juce::StringArray items;
        collectItemTexts(header.getPresetsMenu(), items);
        EXPECT_TRUE(items.contains(names.bank) && items.contains(names.caf)) << items.joinIntoString("|");

        // The bank tree, painted as the folder named whole with that text paints.
        PresetsBanksTreeComponent tree(names.user, 0), twinTree(names.twin, 0);
        for (auto* shown : {&tree, &twinTree})
            shown->setSize(300, 120);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return tree.getTreeView().getNumRowsInTree() == 2 &&
                       twinTree.getTreeView().getNumRowsInTree() == 2;
            }));
        EXPECT_TRUE(samePixels(painted(tree), painted(twinTree)));

        // The file is renamed in its own folder, and deleted, by its own bytes.
        const auto rawBank = RawPath::parentOf(juce::File::createFileWithoutCheckingPath(names.rawPreset));
        const auto renamed = rawBank.getChildFile("Cafe.bvpreset");
        table.presetRenamed(&table, names.rawPreset, "Cafe");
        EXPECT_FALSE(juce::File::createFileWithoutCheckingPath(names.rawPreset).exists());
        ASSERT_TRUE(renamed.existsAsFile());
        PresetsTable::contextMenuItemChosen(PresetsTable::deleteItem, &table, renamed.getFullPathName());
        table.getDeleteQuestion().getOkButton().triggerClick();
        EXPECT_TRUE(runRoundsUntil([&] { return !renamed.exists(); }))
            << "the confirmed delete left the file";
    }
}

// Two presets whose names differ only after a broken sequence are told apart wherever the editor
// follows the current one: its menu ticks one of them, and deleting the other leaves the header's
// name. JUCE's comparison ends a text at such a sequence.
TEST(ReceivedText, PresetsWhoseNamesDifferOnlyAfterABrokenSequenceAreToldApart)
{
    HeaderFrame frame("cut-twins");
    int round = 0;
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        const auto folder = frame.home.getChildFile(juce::String(++round));
        const auto twin =
            writePreset(folder.getChildFile("twin.bvpreset"), std::map<juce::String, double>{{"gain", 1.0}});
        juce::MemoryBlock content;
        twin.loadFileAsData(content);
        const auto user = folder.getChildFile("user");
        user.getChildFile("Bank").createDirectory();
        std::string paths[2];
        for (int i = 0; i < 2; ++i)
        {
            paths[i] =
                user.getFullPathName().toStdString() + "/Bank/X" + cut.tail + std::to_string(i) + ".bvpreset";
            std::ofstream(paths[i], std::ios::binary)
                .write((const char*)content.getData(), (std::streamsize)content.getSize());
        }
        frame.manager.setUserFolder(user);
        frame.manager.refreshPresetLists();
        ASSERT_TRUE(frame.manager.loadPresetFile(
            juce::File::createFileWithoutCheckingPath(RawPath::fromBytes(paths[0])), nullptr));
        frame.header.handleUpdateNowIfNeeded();
        const auto shown = "X" + FileNameText::name(RawPath::fromBytes(cut.tail)) + "0";
        EXPECT_EQ(frame.header.getPresetNameText(), shown);

        int ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it(frame.header.getPresetsMenu(), true); it.next();)
            ticked += it.getItem().isTicked && it.getItem().subMenu == nullptr ? 1 : 0;
        EXPECT_EQ(ticked, 1);

        ASSERT_TRUE(frame.manager.deletePreset(
            juce::File::createFileWithoutCheckingPath(RawPath::fromBytes(paths[1]))));
        frame.header.handleUpdateNowIfNeeded();
        EXPECT_EQ(frame.header.getPresetNameButton().getButtonText(), shown);
    }
}

// A bank whose name on disk ends in a cut or broken sequence, chosen last in the save form, is
// chosen again when the form is made anew: the path is taken as the bytes it is, never read past,
// whatever the length of the name before the cut.
TEST(ReceivedText, TheSaveFormChoosesAgainABankWhoseNameEndsInACut)
{
    HeaderFrame frame("cut-save-form");
    PluginWindowsHolder::ContentFactories factories;
    factories.savePresetWindow = [](PresetFileManager& manager, int style, const juce::String& title,
                                    juce::Colour background, juce::Component* editor)
    { return std::make_unique<SavePresetWindow>(manager, style, title, background, editor); };
    const auto user = frame.home.getChildFile("user");
    user.createDirectory();
    frame.manager.setUserFolder(user);
    auto& memory = frame.processor.getValueTreeState().state;
    const auto style = juce::String(PluginWindowsHolder::presetsFolderIconStyle);
    for (const auto& cut : cuts)
        for (const char* name : {"B", "Ba", "Ban", "Bank"})
        {
            SCOPED_TRACE(juce::String(cut.name) + " after " + name);
            const auto bytes = user.getFullPathName().toStdString() + "/" + name + cut.tail;
            ASSERT_EQ(::mkdir(bytes.c_str(), 0700), 0);
            memory.setProperty("quorinSaveFormName" + style, "Pad", nullptr);
            memory.setProperty("quorinSaveFormBank" + style, RawPath::fromBytes(bytes), nullptr);
            {
                PluginWindowsHolder holder(frame.editor, frame.processor, factories);
                auto* window = dynamic_cast<SavePresetWindow*>(&holder.getSavePresetWindow());
                ASSERT_NE(window, nullptr);
                EXPECT_TRUE(window->getForm().getBankFolder().getFullPathName().toStdString() == bytes);
            }
            ::rmdir(bytes.c_str());
        }
}
} // namespace quorin::test

namespace quorin::test
{
// The bank page lists presets whose names hold a cut or broken sequence anywhere, by their own
// bytes: JUCE's listing of a folder sized such a name by its text up to the sequence and copied
// all of its bytes.
TEST(ReceivedText, TheBankPageListsNamesBrokenAnywhereByTheirBytes)
{
    const auto folder = testHome().getChildFile("cut-listing");
    folder.deleteRecursively();
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        ASSERT_TRUE(folder.createDirectory());
        std::vector<std::string> written;
        for (const std::string& name :
             {std::string("X").append(cut.tail).append("0.bvpreset"), std::string("Y").append(cut.tail)})
        {
            written.push_back(folder.getFullPathName().toStdString() + "/" + name);
            std::ofstream(written.back()) << "<x/>";
        }
        juce::StringArray paths;
        ASSERT_TRUE(
            PresetListScanner::collect(folder, [](const juce::File&) { return true; }, paths, {}, {}));
        std::vector<std::string> listed;
        for (const auto& path : paths)
            listed.push_back(path.toStdString());
        std::sort(listed.begin(), listed.end());
        EXPECT_TRUE(listed == written);
        // Removed by their bytes: JUCE's own deletion lists the folder as JUCE does.
        for (const auto& path : written)
            std::remove(path.c_str());
        ASSERT_TRUE(folder.deleteFile());
    }
}
} // namespace quorin::test
