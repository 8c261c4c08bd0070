// Every place of the editor that shows or edits text a user or a file wrote, walked with the same
// hostile texts: each action looks up a bounded number of characters (glyphs placed, widths taken),
// whatever the text's length, its script or the characters shown before it.

// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// The Xlib types another application's selection owner needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/controls/ReceivedText.h"
#include "framework/core/SafeXml.h"
#include "framework/editor/PluginFooterComponent.h"
#include "framework/editor/PluginHeaderComponent.h"
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/lookandfeel/FallbackTypeface.h"
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/PresetsTableModel.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ForeignSelectionOwner.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/InFrontForeground.h"
#include "tests/support/LongTextRuns.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace quorin::test
{
namespace
{
juce::String fromCodes(const std::vector<juce::juce_wchar>& codes)
{
    return juce::String(juce::CharPointer_UTF32(codes.data()), codes.size());
}

juce::String japaneseRun(int characters)
{
    const juce::String phrase(
        juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc"
                               "\xe3\x81\xae\xe4\xbd\x99\xe9\x9f\xbb\xe3\x80\x82"));
    return juce::String::repeatedString(phrase, characters / phrase.length() + 1).substring(0, characters);
}

/** 20,000 ideographs drawn from 12,000 distinct ones, each of them used. */
juce::String chineseText()
{
    std::vector<juce::juce_wchar> codes;
    for (int i = 0; i < 20000; ++i)
        codes.push_back(0x4e00 + (juce::juce_wchar)((i * 7919) % 12000));
    return fromCodes(codes);
}

/** Letters with stacked marks, joined emoji, Hebrew and Arabic, without a space. */
juce::String marksJoinersAndRightToLeft()
{
    const juce::String piece(juce::CharPointer_UTF8(
        "a\xcc\x81\xcc\xa3"                                                        // a with two marks
        "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7" // joined family
        "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"                                         // Hebrew
        "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"                                 // Arabic
        "\xe2\x80\x8f\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7"));                      // mark, Devanagari
    return juce::String::repeatedString(piece, 20000 / piece.length() + 1).substring(0, 20000);
}

/** Draws 9,000 distinct Korean syllables in the font, as a description shown before would. */
void showKoreanSyllables(const juce::Font& font)
{
    juce::Image image(juce::Image::ARGB, 1200, 40, true);
    juce::Graphics g(image);
    g.setFont(font);
    std::vector<juce::juce_wchar> line;
    for (juce::juce_wchar c = 0xac00; c < 0xac00 + 9000; ++c)
    {
        line.push_back(c);
        if (line.size() == 60)
        {
            g.drawSingleLineText(fromCodes(line), 0, 30);
            line.clear();
        }
    }
}

struct HostileText
{
    const char* name;
    std::function<juce::String()> make;
    bool koreanShownBefore = false;
};

const HostileText hostileTexts[] = {
    {"20,000 Japanese characters in one run", [] { return japaneseRun(20000); }},
    {"20,000 Chinese characters of 12,000 distinct after 9,000 Korean", chineseText, true},
    {"marks, joiners and right-to-left", marksJoinersAndRightToLeft},
    // A word first: the fixture names the file after the text's first whole characters.
    {"a word ending in 19,995 marks",
     [] { return "Marks" + juce::String::repeatedString(juce::CharPointer_UTF8("\xcc\x81"), 19995); }},
    {"a word and 19,993 joiners",
     [] { return "Joiners" + juce::String::repeatedString(juce::CharPointer_UTF8("\xe2\x80\x8d"), 19993); }},
    {"4 MB of a word's marks",
     []
     {
         return "Marks" + juce::String::repeatedString(juce::CharPointer_UTF8("\xcc\x81"),
                                                       (int)(SafeXml::maxDocumentBytes - 200000) / 2);
     }},
    // As much of one run as a preset file can carry: 4 MB with the file's other contents.
    {"4 MB of one run", [] { return japaneseRun((int)(SafeXml::maxDocumentBytes - 200000) / 3); }},
};

/** A tooltip display whose pointer rests where the test puts it. */
class PointedTooltipDisplay final : public TooltipDisplayComponent
{
public:
    juce::Component* underPointer = nullptr;

protected:
    juce::Component* findComponentUnderPointer() const override { return underPointer; }
};

/** The open popup menu's window, in any window of the process, or null. */
juce::Component* findShowingMenu()
{
    return findShowing([](juce::AccessibilityHandler& handler)
                       { return handler.getRole() == juce::AccessibilityRole::popupMenu; });
}

void paintRepeatedly(juce::Component& component, int times)
{
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true);
    for (int i = 0; i < times; ++i)
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
    }
}

/** Keeps the display's own pointer away from a window whose input the test makes with calls. The
    display is shared: the pointer rests where the server put it or the last test that moved it
    left it, and a window opening under it gets a real entry, so a row would be hovered, and its
    file read, by nobody's call. The window and its children still take every event the test hands
    them. */
void shieldFromTheDisplaysPointer(juce::Component& window)
{
    window.setInterceptsMouseClicks(false, false);
}

/** The walk: one editor, its browser open on the user bank, one preset carrying the text. */
class UserTextWalk
{
public:
    explicit UserTextWalk(const juce::String& hostile) : text(hostile)
    {
        processor.getSettings()->setValue("checkVersionOnStartup", "0");
        auto& presets = *processor.getPresetFileManager();
        // A file name holds a few dozen characters of the text; the description holds it whole.
        const auto name = DisplayText::firstCharacters(text, 60).removeCharacters("/\\.:\"*?<>|");
        preset = presets.getUserFolder().getChildFile("Hostile").getChildFile(name + ".bvpreset");
        EXPECT_TRUE(preset.getParentDirectory().createDirectory());
        presets.setDescription(text);
        presets.setAuthor(DisplayText::firstCharacters(text, 20000));
        EXPECT_TRUE(presets.savePresetFile(preset));
        presets.setDescription({});
        presets.setAuthor({});

        editor.reset(static_cast<FrameTestEditor*>(processor.createEditor()));
        editor->windowsHolder->setForegroundService(inFront);
        // The walk's input is the test's calls, not whatever the shared display's pointer rests on.
        for (auto* window : std::initializer_list<juce::Component*>{
                 editor.get(), &holder().getPresetsBrowserWindow(), &holder().getSavePresetWindow()})
            shieldFromTheDisplaysPointer(*window);
        editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible(true);
        // What making the editor posted (its header's name, its windows' layouts) runs before an
        // action counts its cost.
        EXPECT_TRUE(runMessagesPostedSoFar());
    }

    ~UserTextWalk()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor->removeFromDesktop();
        editor.reset();
    }

    PluginWindowsHolder& holder() { return *editor->windowsHolder; }
    PresetsBrowserTabbedComponent& tabs()
    {
        return dynamic_cast<PresetsBrowserTabbedComponent&>(holder().getPresetsBrowser());
    }
    PresetsBrowserComponent& userBrowser() { return *tabs().getBrowser(tabs().getUserTabIndex()); }

    void openBrowser()
    {
        holder().showPresetsBrowser();
        tabs().setCurrentTabIndex(tabs().getUserTabIndex());
    }

    /** Runs the loop until the user bank's listing, which opening the browser may start, has come
        with what it posted (the rows, the pane's text and layout). A bank the tree still selects from
        its timer would list the bank again afterwards: it is waited for too. */
    void settleBrowser()
    {
        EXPECT_TRUE(runMessagesPostedSoFar());
        EXPECT_TRUE(pumpUntil(
            [&] { return !userBrowser().getBanksTree().isSelecting() && !userBrowser().isScanning(); }));
        EXPECT_TRUE(runMessagesPostedSoFar());
    }

    /** Shows the save form's window; the form in it. */
    SavePresetComponent& showSaveForm()
    {
        holder().showSavePresetWindow();
        EXPECT_TRUE(runMessagesPostedSoFar());
        return dynamic_cast<SavePresetWindow&>(holder().getSavePresetWindow()).getForm();
    }

    bool paneShowsTheText()
    {
        auto& info = userBrowser().getInfo();
        return info.getFullValue(info.descriptionEditor) == text;
    }

    /** The characters the action looked up: the glyphs every face measured or placed, and the
        widths the long-text fields took from their tables. */
    template <typename Action> static size_t lookups(Action&& action)
    {
        const auto counted = []
        { return FallbackTypeface::getCharactersLookedUp() + LongTextEditor::getWidthLookupsOfAll(); };
        const auto before = counted();
        action();
        return counted() - before;
    }

    const juce::String text;
    juce::File preset;
    FrameTestProcessor processor;
    InFrontForeground inFront; // outlives the editor's windows
    std::unique_ptr<FrameTestEditor> editor;
};
} // namespace

TEST(UserTextPaths, EveryPlaceShowingOrEditingUserTextCostsABoundedTimeWhateverTheText)
{
    ScopedXErrorHandler xErrors;
    for (const auto& hostile : hostileTexts)
    {
        SCOPED_TRACE(hostile.name);
        UserTextWalk walk(hostile.make());
        const auto& text = walk.text;
        auto& presets = *walk.processor.getPresetFileManager();
        if (hostile.koreanShownBefore)
            showKoreanSyllables(walk.userBrowser().getInfo().descriptionEditor.getFont());
        std::map<juce::String, size_t> costs;

        // Load with the browser's information pane shown.
        walk.openBrowser();
        walk.settleBrowser();
        costs["load with the pane shown"] = walk.lookups(
            [&]
            {
                presets.loadPresetFile(walk.preset, nullptr);
                EXPECT_TRUE(pumpUntil([&] { return walk.paneShowsTheText(); }, onScreenEventMs));
                paintRepeatedly(walk.holder().getPresetsBrowserWindow(), 1);
            });
        EXPECT_FALSE(holdsARunWiderThanALine(walk.userBrowser().getInfo().descriptionEditor, 8));

        // Open the browser with the preset current.
        walk.holder().getPresetsBrowserWindow().showWindow(false);
        EXPECT_TRUE(runMessagesPostedSoFar());
        costs["open the browser"] = walk.lookups(
            [&]
            {
                walk.openBrowser();
                walk.settleBrowser();
                paintRepeatedly(walk.holder().getPresetsBrowserWindow(), 1);
            });
        walk.holder().getPresetsBrowserWindow().showWindow(false);

        // Rest the pointer on the header's preset name: the footer's strip shows its tooltip.
        auto& header = *walk.editor->header;
        EXPECT_TRUE(pumpUntil([&] { return header.getPresetNameButton().getTooltip().isNotEmpty(); }));
        PointedTooltipDisplay strip;
        strip.setLookAndFeel(&walk.editor->headerLookAndFeel);
        strip.setForegroundService(walk.inFront);
        strip.setBounds(walk.editor->footer->getTooltipDisplay().getBounds());
        costs["hover the name"] = walk.lookups(
            [&]
            {
                strip.underPointer = &header.getPresetNameButton();
                strip.timerCallback();
                paintRepeatedly(strip, 1);
            });
        EXPECT_LE(strip.getDisplayedText().length(), DisplayText::oneLineCharacters + 3);
        strip.setLookAndFeel(nullptr);

        // Open each menu of the header.
        const std::pair<const char*, std::function<void()>> menus[]{
            {"open the presets menu", [&] { header.showPresetsMenu(); }},
            {"open the clipboard menu", [&] { header.showClipboardMenu(); }}};
        for (const auto& [action, show] : menus)
            costs[action] = walk.lookups(
                [&]
                {
                    show();
                    juce::Component* menu = nullptr;
                    EXPECT_TRUE(pumpUntil([&] { return (menu = findShowingMenu()) != nullptr; }));
                    if (menu != nullptr)
                        paintRepeatedly(*menu, 1);
                    juce::PopupMenu::dismissAllActiveMenus();
                    EXPECT_TRUE(pumpUntil([] { return findShowingMenu() == nullptr; }));
                });

        // Paste the text into the save form's description, and let the caret blink 5 s (ten
        // repaints of the field).
        auto& form = walk.showSaveForm();
        auto& description = form.getDescriptionEditor();
        juce::SystemClipboard::copyTextToClipboard(text);
        costs["paste into the form"] = walk.lookups(
            [&]
            {
                description.grabKeyboardFocus();
                description.paste();
                paintRepeatedly(description, 10);
            });
        // What a save would write: the text as pasted, or as much of its start as the field holds.
        const auto written = description.getWrittenText();
        EXPECT_TRUE(text.length() <= 20000
                        ? written == text
                        : written.length() > SavePresetComponent::maximumDescriptionCharacters / 2 &&
                              text.startsWith(written));
        // More than the field holds: the form says so, and its OK returns to the form.
        const bool tooLong = text.length() > SavePresetComponent::maximumDescriptionCharacters;
        EXPECT_EQ(form.getCurrentPage(),
                  tooLong ? SavePresetComponent::textCutPage : SavePresetComponent::formPage);
        if (tooLong)
        {
            form.getOkButton().triggerClick();
            EXPECT_TRUE(pumpUntil([&] { return form.getCurrentPage() == SavePresetComponent::formPage; }));
        }
        form.getAuthorEditor().grabKeyboardFocus();
        costs["paste into the author"] = walk.lookups(
            [&]
            {
                form.getAuthorEditor().paste();
                paintRepeatedly(form.getAuthorEditor(), 10);
            });
        EXPECT_LE(form.getAuthorEditor().getTotalNumChars(), DisplayText::maximumFieldCharacters);
        walk.holder().getSavePresetWindow().showWindow(false);

        // Rename the preset in the browser, pasting the text as its new name.
        walk.openBrowser();
        walk.settleBrowser();
        auto& list = walk.userBrowser().getTable().getListBox();
        auto* cell = dynamic_cast<PresetsTableModel::PresetsTableLabel*>(
            list.getCellComponent(1, list.getSelectedRow() >= 0 ? list.getSelectedRow() : 0));
        ASSERT_NE(cell, nullptr);
        costs["rename"] = walk.lookups(
            [&]
            {
                cell->showEditor();
                if (auto* field = cell->getCurrentTextEditor())
                {
                    field->paste();
                    paintRepeatedly(*cell, 10);
                    EXPECT_LE(field->getTotalNumChars(), DisplayText::maximumFieldCharacters);
                }
                cell->hideEditor(true);
            });

        // The change log, a text from the update server, shown over the editor.
        auto& changeLog = walk.editor->changeLogComponent;
        costs["show the change log"] = walk.lookups(
            [&]
            {
                changeLog.setChangeLogText(text);
                changeLog.setVisible(true);
                paintRepeatedly(changeLog, 1);
            });
        EXPECT_FALSE(holdsARunWiderThanALine(changeLog.getChangeLogText().getEditor(), 8));
        changeLog.setVisible(false);

        // Nothing done above left the message thread busy.
        bool answered = false;
        juce::MessageManager::callAsync([&] { answered = true; });
        const auto idle = walk.lookups([&] { EXPECT_TRUE(pumpUntil([&] { return answered; })); });
        costs["an event after them"] = idle;

        // A few walks over the text at most (the whole description is laid out where it shows),
        // whatever the script; a run cut character by character, as JUCE's editor cuts it, looks up
        // characters in proportion to the square of its length.
        const auto mostLookups = 10 * (size_t)text.length() + 50000;
        for (const auto& [action, count] : costs)
        {
            std::cout << "[ cost     ] " << hostile.name << ": " << action << " " << count
                      << " characters looked up, of " << text.length() << "\n";
            EXPECT_LE(count, mostLookups) << action;
        }
    }
}
} // namespace quorin::test

namespace quorin::test
{
TEST(UserTextPaths, TheSaveFormAndTheTooltipShowALongDescriptionInBothThemes)
{
    ScopedXErrorHandler xErrors;
    UserTextWalk walk(japaneseRun(20000));
    walk.processor.getPresetFileManager()->loadPresetFile(walk.preset, nullptr);
    auto& header = *walk.editor->header;
    ASSERT_TRUE(pumpUntil([&] { return header.getPresetNameButton().getTooltip().isNotEmpty(); }));
    auto& form = walk.showSaveForm();
    auto& window = walk.holder().getSavePresetWindow();
    auto& description = form.getDescriptionEditor();
    juce::SystemClipboard::copyTextToClipboard(walk.text);
    description.grabKeyboardFocus();
    description.paste();
    description.moveCaretToTop(false);

    for (bool dark : {true, false})
    {
        walk.editor->setColourSet(dark);
        // The description lays itself out again through a posted update.
        ASSERT_TRUE(runMessagesPostedSoFar());
        const auto theme = juce::String(dark ? "dark" : "light");
        const auto picture = window.createComponentSnapshot(window.getLocalBounds());
        writePng(picture, "save-form-long-pasted-description-" + theme);
        const auto field = description.getBoundsInParent() + form.getBoundsInParent().getPosition();
        EXPECT_GT(pixelsOtherThan(picture, picture.getPixelAt(field.getX() + 2, field.getY() + 2), field),
                  300)
            << "the description shows";

        // All of it selected: the lines in view show the highlight, as JUCE paints a selection.
        description.selectAll();
        description.moveCaretToEnd(false);
        description.setHighlightedRegion({0, description.getTotalNumChars()});
        const auto selected = window.createComponentSnapshot(window.getLocalBounds());
        writePng(selected, "save-form-long-description-selected-" + theme);
        const auto highlight = description.findColour(juce::TextEditor::highlightColourId);
        int highlighted = 0;
        for (int y = field.getY() + 4; y < field.getBottom() - 4; ++y)
            for (int x = field.getX() + 4; x < field.getRight() - 20; ++x)
                highlighted += selected.getPixelAt(x, y) != picture.getPixelAt(x, y) ? 1 : 0;
        EXPECT_GT(highlighted, field.getWidth() * field.getHeight() / 4)
            << "the selection shows over the field, " << highlight.toDisplayString(true);
        description.moveCaretToTop(false);

        PointedTooltipDisplay strip;
        strip.setLookAndFeel(&walk.editor->headerLookAndFeel);
        strip.setForegroundService(walk.inFront);
        strip.setSize(walk.editor->footer->getTooltipDisplay().getWidth(),
                      walk.editor->footer->getTooltipDisplay().getHeight());
        strip.underPointer = &header.getPresetNameButton();
        strip.timerCallback();
        const auto tip = strip.createComponentSnapshot(strip.getLocalBounds());
        writePng(tip, "tooltip-long-description-" + theme);
        EXPECT_TRUE(strip.getDisplayedText().endsWith("...")) << "an excerpt";
        EXPECT_GT(pixelsOtherThan(tip, tip.getPixelAt(0, 0)), 100) << "the excerpt shows";
        strip.setLookAndFeel(nullptr);
    }
    // What a save writes is the description as pasted.
    EXPECT_TRUE(description.getWrittenText() == walk.text);
    window.showWindow(false);
}

TEST(UserTextPaths, TheSaveFormStaysInsideAShrunkEditorAndEscapeClosesIt)
{
    ScopedXErrorHandler xErrors;
    UserTextWalk walk("short");
    auto& form = walk.showSaveForm();
    auto& window = walk.holder().getSavePresetWindow();
    walk.editor->setSize(walk.editor->getWidth() / 2, walk.editor->getHeight() / 2);
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_TRUE(walk.editor->getLocalBounds().contains(window.getBounds()));
    for (auto* button : {&form.getSaveButton(), &form.getCancelButton()})
        EXPECT_TRUE(walk.editor->getLocalBounds().contains(
            walk.editor->getLocalArea(button->getParentComponent(), button->getBounds())));

    // Escape in any field closes the form, as its cancel button does.
    for (juce::Component* field : std::initializer_list<juce::Component*>{
             &form.getNameEditor(), &form.getAuthorEditor(), &form.getDescriptionEditor()})
    {
        window.showWindow(true);
        ASSERT_TRUE(runMessagesPostedSoFar());
        ASSERT_TRUE(window.isShown());
        field->grabKeyboardFocus();
        EXPECT_TRUE(field->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        // The field tells its listeners through a message.
        EXPECT_TRUE(pumpUntil([&] { return !window.isShown(); }));
    }
    // On the replace question, Escape returns to the form.
    window.showWindow(true);
    const auto bank = walk.preset.getParentDirectory();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            form.restoreEntries("short", bank);
            return form.getBanksTree().getSelectedFolder() == bank;
        }));
    // JUCE hands a triggered click over through a message.
    form.getSaveButton().triggerClick();
    ASSERT_TRUE(runMessagesPostedSoFar());
    ASSERT_EQ(form.getCurrentPage(), SavePresetComponent::replacePage);
    form.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(form.getCurrentPage(), SavePresetComponent::formPage);
    EXPECT_TRUE(window.isShown());
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
juce::String repeatedTo(const juce::String& piece, int characters)
{
    return juce::String::repeatedString(piece, characters / piece.length() + 1).substring(0, characters);
}

juce::String codesFrom(juce::juce_wchar first, int distinct, int characters)
{
    std::vector<juce::juce_wchar> codes;
    for (int i = 0; i < characters; ++i)
        codes.push_back(first + (juce::juce_wchar)((i * 7919) % distinct));
    return fromCodes(codes);
}

struct Script
{
    const char* name;
    std::function<juce::String(int)> make;
};

const Script scripts[] = {
    {"Latin words", [](int n) { return repeatedTo("delay feedback tone width ", n); }},
    {"a Latin run without spaces", [](int n) { return repeatedTo("abcdefghijklmnopqrstuvwxyz", n); }},
    {"Japanese", [](int n) { return japaneseRun(n); }},
    {"CJK of 12,000 distinct", [](int n) { return codesFrom(0x4e00, 12000, n); }},
    {"Hangul", [](int n) { return codesFrom(0xac00, 11172, n); }},
    {"Thai",
     [](int n)
     {
         return repeatedTo(
             juce::CharPointer_UTF8("\xe0\xb8\x81\xe0\xb8\xb4\xe0\xb9\x88\xe0\xb8\x87\xe0\xb9\x84"
                                    "\xe0\xb8\xa1\xe0\xb9\x89\xe0\xb8\x99\xe0\xb9\x89\xe0\xb8\xb3"),
             n);
     }},
    {"Arabic with marks",
     [](int n)
     {
         return repeatedTo(
             juce::CharPointer_UTF8("\xd9\x85\xd9\x8e\xd8\xb1\xd9\x92\xd8\xad\xd9\x8e\xd8\xa8\xd9\x8b"
                                    "\xd8\xa7 \xd8\xa8\xd9\x90\xd9\x83\xd9\x8f\xd9\x85\xd9\x92 "),
             n);
     }},
    {"emoji sequences",
     [](int n)
     {
         return repeatedTo(
             juce::CharPointer_UTF8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f"
                                    "\x91\xa7\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5\xf0\x9f\x91\x8d\xf0\x9f"
                                    "\x8f\xbd\xf0\x9f\x8e\xb5"),
             n);
     }},
    {"line breaks", [](int n) { return juce::String::repeatedString("\n", n); }},
    {"a letter and marks", [](int n) { return "a" + repeatedTo(juce::CharPointer_UTF8("\xcc\x81"), n - 1); }},
    {"joiners", [](int n) { return repeatedTo(juce::CharPointer_UTF8("\xe2\x80\x8d"), n); }},
};

juce::KeyPress keyOf(int code, juce::ModifierKeys mods = {})
{
    return juce::KeyPress(code, mods, 0);
}

/** A field as the tables drive it: JUCE's editors and the description's own editor alike take
    keys, mouse events and sizes as components; the rest differs only in type. */
struct TextField
{
    juce::Component* component = nullptr;
    std::function<void()> clear;
    std::function<int()> totalNumChars;
    std::function<juce::String()> text;
    std::function<void(int)> performPopupMenuAction;

    template <typename Editor> static TextField of(Editor& editor)
    {
        return {&editor, [&editor] { editor.clear(); }, [&editor] { return editor.getTotalNumChars(); },
                [&editor] { return editor.getText(); },
                [&editor](int id) { editor.performPopupMenuAction(id); }};
    }
};

/** Every field a user writes text in, each opened as a user opens it, on the walk's editor. */
class TextFields
{
public:
    explicit TextFields(UserTextWalk& walkToUse)
        : form(walkToUse.showSaveForm()), walk(walkToUse), window(walk.holder().getSavePresetWindow())
    {
    }

    std::vector<std::pair<const char*, std::function<TextField()>>> all()
    {
        return {
            {"description", [this] { return TextField::of(form.getDescriptionEditor()); }},
            {"name", [this] { return TextField::of(form.getNameEditor()); }},
            {"author", [this] { return TextField::of(form.getAuthorEditor()); }},
            {"create-bank",
             [this]
             {
                 form.getNewBankButton().triggerClick();
                 EXPECT_TRUE(pumpUntil([&] { return form.getCreateBankPage().getHeight() > 0; }));
                 return TextField::of(form.getCreateBankPage().getNameEditor());
             }},
            {"search",
             [this]
             {
                 window.showWindow(false);
                 walk.openBrowser();
                 walk.settleBrowser();
                 return TextField::of(walk.tabs().getSearchField());
             }},
            {"rename",
             [this]
             {
                 window.showWindow(false);
                 walk.openBrowser();
                 walk.settleBrowser();
                 auto& list = walk.userBrowser().getTable().getListBox();
                 cell = dynamic_cast<PresetsTableModel::PresetsTableLabel*>(list.getCellComponent(1, 0));
                 if (cell == nullptr)
                     return TextField{};
                 cell->showEditor();
                 renameField = cell->getCurrentTextEditor();
                 return renameField != nullptr ? TextField::of(*renameField) : TextField{};
             }},
        };
    }

    /** Empties the field and leaves it as a user would. */
    void close(const TextField& field)
    {
        field.clear();
        if (field.component == renameField)
            cell->hideEditor(true);
        else
            form.showMainPage();
    }

    SavePresetComponent& form;

private:
    UserTextWalk& walk;
    NonModalTopWindow& window;
    juce::TextEditor* renameField = nullptr;
    PresetsTableModel::PresetsTableLabel* cell = nullptr;
};
} // namespace

// Every operation of every field a user writes text in, with a long text of each script pasted:
// each costs the message thread what the field shows, not what it holds. The cost is counted in
// characters looked up (the description's table of widths, and the glyphs every face places) at
// 262,144 characters and at 20,000: an operation on what is shown counts the same at both, and one
// that takes the text in (paste, cut, undo, a relayout) counts at most in proportion to the text.
// What those copy is counted too, as the bytes their allocations ask for: a copy made again for each
// piece of the text (in the clipboard's read, the decoder, the undo record or the replace) grows with
// its square, where look-ups do not see it.
TEST(UserTextPaths, EveryOperationOfEveryTextFieldCostsWhatTheFieldShows)
{
    ScopedXErrorHandler xErrors;
    UserTextWalk walk("short");
    TextFields textFields(walk);
    auto& form = textFields.form;

    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    for (const auto& [fieldName, open] : textFields.all())
    {
        const auto adapter = open();
        ASSERT_NE(adapter.component, nullptr) << fieldName;
        auto* field = adapter.component;
        const bool description = field == &form.getDescriptionEditor();
        const auto lookups = [&]
        {
            return FallbackTypeface::getCharactersLookedUp() +
                   (description ? form.getDescriptionEditor().getWidthLookups() : 0);
        };
        for (const auto& script : scripts)
        {
            std::map<int, std::vector<std::pair<juce::String, size_t>>> costsAt;
            std::map<int, std::map<juce::String, size_t>> bytesAt, largestAt;
            for (int length : {20000, 262144})
            {
                const auto text = script.make(length);
                SCOPED_TRACE(juce::String(fieldName) + ", " + script.name + ", " + juce::String(length));
                adapter.clear();
                juce::SystemClipboard::copyTextToClipboard(text);
                field->grabKeyboardFocus();
                auto& costs = costsAt[length];
                size_t bytesCopied = 0, largestBlock = 0;
                const auto counted = [&](const std::function<void()>& act)
                {
                    const auto before = lookups();
                    const quorin::test::AllocationCounter allocations;
                    act();
                    paintRepeatedly(*field, 1);
                    bytesCopied = allocations.bytes();
                    largestBlock = allocations.largest();
                    return lookups() - before;
                };
                const auto measure = [&](const juce::String& action, const std::function<void()>& act)
                {
                    costs.emplace_back(action, counted(act));
                    bytesAt[length][action] = bytesCopied;
                    largestAt[length][action] = largestBlock;
                };
                const auto press = [&](const juce::String& action, juce::KeyPress key)
                { measure(action, [&] { field->keyPressed(key); }); };

                press("paste", keyOf('v', ctrl));
                if (description)
                    EXPECT_TRUE(form.getDescriptionEditor().getWrittenText() == text)
                        << "the whole text taken";
                else
                    EXPECT_LE(adapter.totalNumChars(), DisplayText::maximumFieldCharacters);
                measure("paint", [] {});
                press("select all", keyOf('a', ctrl));
                press("copy", keyOf('c', ctrl));
                press("shift+up", keyOf(juce::KeyPress::upKey, shift));
                press("shift+left", keyOf(juce::KeyPress::leftKey, shift));
                press("shift+end", keyOf(juce::KeyPress::endKey, shift));
                press("ctrl+home", keyOf(juce::KeyPress::homeKey, ctrl));
                press("page down", keyOf(juce::KeyPress::pageDownKey));
                press("end", keyOf(juce::KeyPress::endKey));
                press("home", keyOf(juce::KeyPress::homeKey));
                press("ctrl+end", keyOf(juce::KeyPress::endKey, ctrl));
                press("page up", keyOf(juce::KeyPress::pageUpKey));
                press("backspace", keyOf(juce::KeyPress::backspaceKey));
                press("delete", keyOf(juce::KeyPress::deleteKey));
                const auto middle = field->getLocalBounds().getCentre().toFloat();
                // A drag is several events: each one is what the host waits for.
                size_t longestDragEvent = 0, dragBytes = 0, dragLargest = 0;
                const auto dragEvent = [&](const std::function<void()>& event)
                {
                    longestDragEvent = std::max(longestDragEvent, counted(event));
                    dragBytes = std::max(dragBytes, bytesCopied);
                    dragLargest = std::max(dragLargest, largestBlock);
                };
                const juce::Point<float> corner{4.0f, 4.0f};
                dragEvent([&] { field->mouseDown(mouseEventAt(*field, corner)); });
                for (int step = 1; step <= 4; ++step)
                    dragEvent(
                        [&]
                        {
                            const auto to = corner + (middle - corner) * ((float)step / 4.0f);
                            field->mouseDrag(
                                mouseEventAt(*field, to, 1, juce::ModifierKeys::leftButtonModifier, corner));
                        });
                dragEvent([&]
                          { field->mouseUp(mouseEventAt(*field, middle, 1, juce::ModifierKeys(), corner)); });
                costs.emplace_back("drag a selection (its longest event)", longestDragEvent);
                bytesAt[length]["drag a selection (its longest event)"] = dragBytes;
                largestAt[length]["drag a selection (its longest event)"] = dragLargest;
                measure("double-click", [&] { field->mouseDoubleClick(mouseEventAt(*field, middle, 2)); });
                measure("scroll",
                        [&]
                        {
                            juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
                            field->mouseWheelMove(mouseEventAt(*field, middle), wheel);
                        });
                measure("resize",
                        [&]
                        {
                            field->setSize(field->getWidth() - 16, field->getHeight());
                            field->setSize(field->getWidth() + 16, field->getHeight());
                        });
                press("select all again", keyOf('a', ctrl));
                press("cut", keyOf('x', ctrl));
                EXPECT_EQ(adapter.totalNumChars(), 0);
                press("undo", keyOf('z', ctrl));
                press("redo", keyOf('z', ctrl | shift));
                press("type", juce::KeyPress('q', {}, 'q'));
            }
            // What takes the whole text in walks it a bounded number of times; the rest looks at the
            // lines in view. The margin covers the characters of a few lines.
            const auto& small = costsAt[20000];
            const auto& large = costsAt[262144];
            ASSERT_EQ(small.size(), large.size());
            const std::set<juce::String> takingTheTextIn{"paste", "backspace", "delete", "resize",
                                                         "cut",   "undo",      "redo",   "type"};
            for (size_t i = 0; i < small.size(); ++i)
            {
                const auto& [action, atSmall] = small[i];
                const auto atLarge = large[i].second;
                std::cout << "[ cost     ] " << fieldName << ", " << script.name << ": " << action << " "
                          << atSmall << " characters looked up at 20,000, " << atLarge << " at 262,144\n";
                const double growth =
                    description && takingTheTextIn.count(action) > 0 ? 2.0 * 262144 / 20000 : 2.0;
                EXPECT_LE((double)atLarge, growth * (double)atSmall + 4096.0)
                    << fieldName << ", " << script.name << ": " << action;
            }
            // Bytes copied follow the same rule in every field (a copy hands the whole selection
            // over; a field that shows less still reads the whole clipboard); the margin covers
            // buffers of a few lines. An operation on what is shown makes no block larger with the
            // text: a copy of the whole text is one block its size, which the totals can hide
            // (shaping what is in view allocates megabytes for some scripts, not the same at both
            // lengths).
            for (const auto& [action, atSmall] : bytesAt[20000])
            {
                const auto atLarge = bytesAt[262144][action];
                std::cout << "[ bytes    ] " << fieldName << ", " << script.name << ": " << action << " "
                          << atSmall << " bytes allocated at 20,000, " << atLarge << " at 262,144\n";
                std::cout << "[ largest  ] " << fieldName << ", " << script.name << ": " << action << " "
                          << largestAt[20000][action] << " bytes at 20,000, " << largestAt[262144][action]
                          << " at 262,144\n";
                const bool wholeText = takingTheTextIn.count(action) > 0 || action == "copy";
                const double growth = wholeText ? 2.0 * 262144 / 20000 : 2.0;
                EXPECT_LE((double)atLarge, growth * (double)atSmall + 65536.0)
                    << fieldName << ", " << script.name << ": bytes allocated by " << action;
                if (!wholeText)
                {
                    EXPECT_LE(largestAt[262144][action], largestAt[20000][action] + 65536)
                        << fieldName << ", " << script.name << ": the largest block " << action
                        << " allocates";
                }
            }
        }
        textFields.close(adapter);
    }
    juce::PopupMenu::dismissAllActiveMenus();
}

/** The sliders' value boxes, one for each look-and-feel that builds them, on a window of their own:
    the fields the look-and-feel makes, which it cannot build of the controls' kind itself. */
class ValueBoxes
{
public:
    ValueBoxes()
    {
        for (auto* slider : {&flat, &windows, &number})
        {
            slider->setRange(0.0, 100.0);
            // The outline differs from the text, as the refusal's sign shows the text's colour.
            slider->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::red);
            slider->setColour(juce::Slider::textBoxTextColourId, juce::Colours::blue);
            slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 80, 20);
            window.addAndMakeVisible(*slider);
        }
        flat.setLookAndFeel(&flatLookAndFeel);
        windows.setLookAndFeel(&windowsLookAndFeel);
        number.setLookAndFeel(&numberLookAndFeel);
        flat.setBounds(0, 0, 200, 30);
        windows.setBounds(0, 40, 200, 30);
        number.setBounds(0, 80, 200, 30);
        window.setSize(220, 120);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~ValueBoxes()
    {
        for (auto* slider : {&flat, &windows, &number})
        {
            slider->hideTextBox(true);
            slider->setLookAndFeel(nullptr);
        }
    }

    std::vector<std::pair<const char*, juce::Slider*>> all()
    {
        return {
            {"value box (flat)", &flat}, {"value box (windows)", &windows}, {"value box (number)", &number}};
    }

    static juce::TextEditor* open(juce::Slider& slider)
    {
        slider.showTextBox();
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                if (auto* field = label->getCurrentTextEditor())
                    return field;
        return nullptr;
    }

private:
    QuorinFlatLookAndFeel flatLookAndFeel;
    PluginWindowsLookAndFeel windowsLookAndFeel;
    NumberSliderLookAndFeel numberLookAndFeel;
    juce::Component window;
    juce::Slider flat, windows, number;
};

bool refusalSignShows(const juce::TextEditor& field)
{
    return field.isColourSpecified(juce::TextEditor::outlineColourId) &&
           field.findColour(juce::TextEditor::outlineColourId) ==
               field.findColour(juce::TextEditor::textColourId);
}

/** The field's left edge as drawn, where the caret never stands. */
std::vector<juce::Colour> leftEdge(juce::TextEditor& field)
{
    const auto image = field.createComponentSnapshot(field.getLocalBounds(), true, 1.0f);
    std::vector<juce::Colour> edge;
    for (int y = 1; y < image.getHeight() - 1; ++y)
        edge.push_back(image.getPixelAt(0, y));
    return edge;
}

// Another application's clipboard text reaches every field a user writes in through our reader
// and the one decoder, by the paste key and by the menu's Paste: a text longer than JUCE reads of
// it, cut inside a character where JUCE would cut it, and texts ending in each kind of cut
// sequence give exactly their whole characters, as far as the field holds, and no JUCE assertion.
// A one-line field (the value boxes too) shows the refusal's sign for every paste it could not take
// whole: cut by the source, its broken bytes dropped, past its capacity, or never answered.
TEST(UserTextPaths, EveryTextFieldPastesAnotherApplicationsTextChecked)
{
    ScopedXErrorHandler xErrors;
    UserTextWalk walk("short");
    TextFields textFields(walk);
    ValueBoxes valueBoxes;
    std::string cjk;
    for (int i = 0; i < 133334; ++i)
        cjk += juce::String::charToString((juce::juce_wchar)(0x4e00 + i % 20992)).toStdString();
    ASSERT_GT(cjk.size(), 400000u) << "past what JUCE reads, and cut inside a character there";
    std::string japanese;
    for (int i = 0; i < 50; ++i)
        japanese += "\xe3\x83\x87\xe3\x82\xa3"; // two katakana
    using Offers = ForeignSelectionOwner::Offers;
    struct Offer
    {
        std::string name, bytes;
        Offers offers = Offers::utf8;
        bool showsSign = true;
    };
    std::vector<Offer> offers{{"whole", japanese, Offers::utf8, false}, {"long CJK", cjk}};
    for (const char* tail : {"\xc3", "\xe3", "\xe3\x83", "\xf0", "\xf0\x9f", "\xf0\x9f\x98", "\x80"})
        offers.push_back({"cut " + juce::String::toHexString(tail, (int)std::strlen(tail)).toStdString(),
                          japanese + tail});
    offers.push_back({"never answered", japanese, Offers::nothingEver});

    struct Field
    {
        std::string name;
        std::function<TextField()> open;
        std::function<void(const TextField&)> close;
    };
    std::vector<Field> fields;
    for (const auto& [name, open] : textFields.all())
        fields.push_back({name, open, [&](const TextField& field) { textFields.close(field); }});
    for (const auto& [name, slider] : valueBoxes.all())
        fields.push_back({name,
                          [slider = slider]
                          {
                              auto* editor = ValueBoxes::open(*slider);
                              return editor != nullptr ? TextField::of(*editor) : TextField{};
                          },
                          [slider = slider](const TextField&) { slider->hideTextBox(true); }});

    for (const auto& [fieldName, open, close] : fields)
    {
        const auto field = open();
        ASSERT_NE(field.component, nullptr) << fieldName;
        field.component->grabKeyboardFocus();
        // The one-line fields are JUCE's editors; the description is an editor of its own, whose
        // form says what it could not take.
        auto* oneLine = dynamic_cast<juce::TextEditor*>(field.component);
        // The sign must be seen, not only set: the edge drawn with it differs from the edge once it
        // went (compared after the field was emptied, so that the paste's text is not searched for).
        std::optional<std::vector<juce::Colour>> withSign;
        const auto seenGone = [&]
        {
            if (withSign.has_value())
            {
                EXPECT_NE(*withSign, leftEdge(*oneLine)) << "a sign nobody sees";
            }
            withSign.reset();
        };
        for (const auto& offer : offers)
            for (const bool byMenu : {false, true})
            {
                // An unanswered paste waits the reader's timeout: the key alone shows it.
                if (byMenu && offer.offers == Offers::nothingEver)
                    continue;
                SCOPED_TRACE(fieldName + ", " + offer.name + (byMenu ? ", menu" : ", key"));
                field.clear();
                if (oneLine != nullptr)
                {
                    ASSERT_TRUE(pumpUntil([&] { return !refusalSignShows(*oneLine); })) << "an earlier sign";
                    seenGone();
                }
                const ForeignSelectionOwner owner("CLIPBOARD", offer.bytes, offer.offers);
                ASSERT_TRUE(owner.owns());
                if (byMenu)
                    field.performPopupMenuAction(juce::StandardApplicationCommandIDs::paste);
                else
                    field.component->keyPressed(keyOf('v', juce::ModifierKeys::commandModifier));
                const auto whole = offer.offers == Offers::nothingEver
                                       ? juce::String()
                                       : ReceivedText::fromBytes(offer.bytes).text;
                const auto expected =
                    oneLine == nullptr
                        ? whole
                        : DisplayText::firstCharacters(whole, DisplayText::maximumFieldCharacters);
                const auto taken = field.text();
                EXPECT_TRUE(taken == expected) << taken.length() << " characters of " << expected.length();
                if (oneLine != nullptr)
                {
                    EXPECT_EQ(refusalSignShows(*oneLine), offer.showsSign);
                    if (offer.showsSign)
                        withSign = leftEdge(*oneLine);
                }
            }
        if (oneLine != nullptr)
        {
            field.clear();
            ASSERT_TRUE(pumpUntil([&] { return !refusalSignShows(*oneLine); }));
            seenGone();
        }
        close(field);
    }
    juce::PopupMenu::dismissAllActiveMenus();
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
/** What one hover onto a row cost the browser's information pane, counted. */
struct HoverCost
{
    juce::int64 charactersLaidOut = 0, glyphLookups = 0;
    int fileReads = 0;
};

/** Points at the preset's row of the walk's browser and leaves it again; what the entry cost. */
HoverCost hoverRow(UserTextWalk& walk)
{
    auto& browser = walk.userBrowser();
    auto& pane = browser.getInfo().descriptionEditor;
    auto& presets = *walk.processor.getPresetFileManager();
    const auto path = walk.preset.getFullPathName();
    const auto event = mouseEventAt(browser.getTable(), {10.0f, 10.0f});
    const HoverCost before{pane.getNumCharactersLaidOut(), pane.getNumGlyphLookups(),
                           presets.getNumDetailsReads()};
    // The pane shows the hovered text, and the layout its change posted has run, before counting;
    // after leaving, it shows the loaded preset's again before the next hover counts from here.
    const auto settle = [&](const std::function<bool()>& shows)
    {
        EXPECT_TRUE(pumpUntil(shows));
        EXPECT_TRUE(runMessagesPostedSoFar());
    };
    browser.presetMouseEnter(event, &browser.getTable(), path);
    settle([&] { return walk.paneShowsTheText(); });
    paintRepeatedly(walk.holder().getPresetsBrowserWindow(), 1);
    const HoverCost cost{pane.getNumCharactersLaidOut() - before.charactersLaidOut,
                         pane.getNumGlyphLookups() - before.glyphLookups,
                         presets.getNumDetailsReads() - before.fileReads};
    EXPECT_TRUE(pane.getText() == walk.text) << "the pane holds all of it";
    browser.presetMouseExit(event, &browser.getTable(), path);
    settle([&] { return browser.getInfo().getFullValue(pane) == "short"; });
    return cost;
}

/** The walk with the browser open on the preset's bank, its row listed, and another preset of a
    short description beside it loaded: the pane shows that one until the pointer is on the row. */
void openOnTheBank(UserTextWalk& walk)
{
    auto& presets = *walk.processor.getPresetFileManager();
    const auto other = walk.preset.getParentDirectory().getChildFile("Other.bvpreset");
    presets.setDescription("short");
    EXPECT_TRUE(presets.savePresetFile(other));
    presets.setDescription({});
    EXPECT_TRUE(presets.loadPresetFile(other, nullptr));
    walk.openBrowser();
    auto& browser = walk.userBrowser();
    // Saving refreshed the banks tree, which selects the bank again from a timer, and that selection
    // lists the bank again: until then the rows, and the pane with them, may still change (a listing
    // whose first rows lack the loaded preset's shows the placeholders, then the loaded preset). A
    // listing that already holds the row is not enough; a selection still on its way is waited for,
    // and asked for again only once the tree has given up on it (asking restarts its timer).
    const auto bank = walk.preset.getParentDirectory();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            if (browser.getBanksTree().isSelecting())
                return false;
            if (browser.getSelectedBank() != bank)
            {
                browser.selectBank(bank);
                return false;
            }
            return browser.getBankFolder() == bank.getFullPathName() && !browser.isScanning() &&
                   browser.getPresetPaths().contains(walk.preset.getFullPathName());
        }));
    // The pane shows the loaded preset's description, laid out, before a hover counts from here.
    EXPECT_TRUE(pumpUntil(
        [&] { return browser.getInfo().getFullValue(browser.getInfo().descriptionEditor) == "short"; }));
    EXPECT_TRUE(runMessagesPostedSoFar());
    EXPECT_EQ(browser.getInfo().getFullValue(browser.getInfo().descriptionEditor), "short");
}
} // namespace

// The display places' hover: the pointer onto a browser row whose preset's description fills the
// document bound (3,900,000 Latin characters; 1,300,000 Japanese ones) costs the information pane
// what a description that just fills its view (20,000 characters of the same text) costs: as many
// characters laid out and glyphs looked up, and the file read at most once, as a load reads it,
// however often the pointer comes back. The one-line values hold what their fields show.
TEST(UserTextPaths, AHoverOntoARowCostsWhatThePaneShowsWhateverTheDescription)
{
    ScopedXErrorHandler xErrors;
    const std::pair<const char*, std::function<juce::String(int)>> scripts[] = {
        {"Latin", [](int n) { return repeatedTo("delay feedback tone width ", n); }},
        {"Japanese", [](int n) { return japaneseRun(n); }},
    };
    const int documentBound = (int)SafeXml::maxDocumentBytes;
    for (const auto& [script, make] : scripts)
    {
        SCOPED_TRACE(script);
        const int full = juce::String(script) == "Latin" ? 3900000 : 1300000;
        std::map<int, std::vector<HoverCost>> costs;
        for (int length : {20000, full})
        {
            SCOPED_TRACE(length);
            UserTextWalk walk(make(length));
            ASSERT_LT(walk.preset.getSize(), documentBound);
            if (length == full)
            {
                ASSERT_GT(walk.preset.getSize(), documentBound * 9 / 10) << "fills the document bound";
            }
            openOnTheBank(walk);
            for (int hover = 0; hover < 3; ++hover)
                costs[length].push_back(hoverRow(walk));
            auto& info = walk.userBrowser().getInfo();
            for (auto* field : {&info.nameEditor, &info.bankEditor, &info.authorEditor})
                EXPECT_LE(field->getText().length(), 1000);
        }
        for (int hover = 0; hover < 3; ++hover)
        {
            SCOPED_TRACE(hover);
            const auto& filling = costs[full][(size_t)hover];
            const auto& viewFull = costs[20000][(size_t)hover];
            std::cout << "[ count    ] " << script << " hover " << hover << ": characters laid out "
                      << filling.charactersLaidOut << " (20,000: " << viewFull.charactersLaidOut
                      << "), glyph lookups " << filling.glyphLookups << " (" << viewFull.glyphLookups
                      << "), file reads " << filling.fileReads << "\n";
            EXPECT_GT(viewFull.charactersLaidOut, 0);
            EXPECT_LE(filling.charactersLaidOut, viewFull.charactersLaidOut);
            EXPECT_LE(filling.glyphLookups, viewFull.glyphLookups);
            // At most once over the hovers: opening the bank may have shown and read it already.
            EXPECT_LE(filling.fileReads, hover == 0 ? 1 : 0) << "read once, as a load reads it";
        }
    }
}

// The pane with a description that fills the document bound, in both themes, with the editor at its
// smallest and largest sizes (the browser opens at a size from the editor's, or keeps the one it
// had): its lines fit the field, its scroll bar shows, and the frame around it is drawn as with a
// short description.
TEST(UserTextPaths, TheInformationPaneShowsADescriptionFillingTheDocumentBound)
{
    ScopedXErrorHandler xErrors;
    UserTextWalk walk(japaneseRun(1300000));
    walk.holder().browserWindowSize = {0.65f, 0.7f};
    openOnTheBank(walk);
    auto& browser = walk.userBrowser();
    const auto event = mouseEventAt(browser.getTable(), {10.0f, 10.0f});
    browser.presetMouseEnter(event, &browser.getTable(), walk.preset.getFullPathName());
    auto& info = browser.getInfo();
    auto& pane = info.descriptionEditor;
    const auto& constrainer = walk.editor->constrainer;
    std::map<juce::String, juce::Colour> grounds;
    for (const auto& [size, width, height] :
         {std::tuple("smallest", constrainer.getMinimumWidth(), constrainer.getMinimumHeight()),
          std::tuple("largest", constrainer.getMaximumWidth(), constrainer.getMaximumHeight())})
        for (bool dark : {true, false})
        {
            const auto name = juce::String(size) + "-" + (dark ? "dark" : "light");
            SCOPED_TRACE(name);
            walk.editor->setSize(width, height);
            walk.editor->setColourSet(dark);
            walk.openBrowser();
            walk.settleBrowser();
            ASSERT_TRUE(info.isShowing());
            const auto picture = info.createComponentSnapshot(info.getLocalBounds());
            writePng(picture, "browser-info-document-bound-description-" + name);
            const auto field = pane.getBounds();
            const auto ground = picture.getPixelAt(field.getX() + 1, field.getY() + 1);
            grounds[name] = ground;
            EXPECT_GT(pixelsOtherThan(picture, ground, field), 300) << "the description shows";
            EXPECT_FALSE(holdsARunWiderThanALine(pane));
            EXPECT_TRUE(info.getLocalBounds().reduced(2).contains(field)) << field.toString();
            juce::ScrollBar* bar = nullptr;
            for (auto* child : pane.getChildren())
                if (auto* found = dynamic_cast<juce::ScrollBar*>(child);
                    found != nullptr && found->isVisible())
                    bar = found;
            ASSERT_NE(bar, nullptr) << "no scroll bar";
            EXPECT_LT(bar->getCurrentRangeSize(), 0.01 * bar->getMaximumRangeLimit());
        }
    for (const char* size : {"smallest", "largest"})
    {
        SCOPED_TRACE(size);
        const auto dark = grounds[juce::String(size) + "-dark"],
                   light = grounds[juce::String(size) + "-light"];
        EXPECT_LT(dark.getPerceivedBrightness() + 0.3f, light.getPerceivedBrightness())
            << "the pane takes the theme: " << dark.toString() << " / " << light.toString();
    }
    // Scrolled to its end and back, the text shown there is the description's end.
    pane.moveCaretToEnd(false);
    EXPECT_GT(pane.getFirstVisibleLine(), 1000);
    EXPECT_TRUE(pane.getTextInRange(pane.getLineRange(pane.getNumLines() - 1)) ==
                walk.text.substring(pane.getLineRange(pane.getNumLines() - 1).getStart()));
    browser.presetMouseExit(event, &browser.getTable(), walk.preset.getFullPathName());
}
} // namespace quorin::test
