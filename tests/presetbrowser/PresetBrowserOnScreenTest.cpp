// The preset browser in the frame's window on the test display, used with the X server's own
// pointer and keyboard, with and without a window manager: after a row's menu, an alert or a
// delete, the browser is there, one row is selected, no other row looks hovered, and the details
// show the selected row.
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presets/PresetFileManager.h"
#include "framework/services/Launcher.h"
#include "tests/editor/FrameOnScreen.h"

namespace quorin::test
{
namespace
{
class BrowserRowsOnScreen : public FrameOnScreen
{
protected:
    void SetUp() override
    {
        FrameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& presets = *processor->getPresetFileManager();
        bank = presets.getUserFolder().getChildFile("Bank");
        ASSERT_TRUE(bank.createDirectory());
        for (auto name : {"alpha", "bravo", "charlie", "delta", "echo"})
            ASSERT_TRUE(presets.savePresetFile(bank.getChildFile(juce::String(name) + ".bvpreset")));
        // The loaded preset is the last one.
        Launcher::setLaunchFunction([](const juce::String&, const juce::StringArray&) { return false; });
    }

    void TearDown() override
    {
        Launcher::setLaunchFunction({});
        FrameOnScreen::TearDown();
    }

    /** The frame's browser, shown on the bank's list. */
    PresetsBrowserComponent& openBrowser(int presetsInBank = 5)
    {
        auto& e = openOnScreen();
        e.windowsHolder->showPresetsBrowser();
        auto& tabs = dynamic_cast<PresetsBrowserTabbedComponent&>(e.windowsHolder->getPresetsBrowser());
        tabs.setCurrentTabIndex(tabs.getUserTabIndex());
        auto& browser = *tabs.getBrowser(tabs.getUserTabIndex());
        browser.selectBank(bank);
        // The tree selects the bank from a timer, and the selection lists it again: a listing of
        // as many rows before it is not the bank's.
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return !browser.getBanksTree().isSelecting() &&
                       browser.getBankFolder() == bank.getFullPathName() &&
                       browser.getPresetPaths().size() == presetsInBank && !browser.isScanning();
            },
            onScreenEventMs));
        EXPECT_TRUE(runMessagesPostedSoFar());
        return browser;
    }

    juce::Label* cell(PresetsBrowserComponent& browser, const juce::String& name, int column = 2)
    {
        auto& table = browser.getTable();
        const int row = table.getModel().getFilteredPaths().indexOf(
            bank.getChildFile(name + ".bvpreset").getFullPathName());
        return dynamic_cast<juce::Label*>(table.getListBox().getCellComponent(column, row));
    }

    /** The rows whose cells show the hover's background. */
    static juce::StringArray hoveredRows(PresetsBrowserComponent& browser)
    {
        juce::StringArray rows;
        auto& listBox = browser.getTable().getListBox();
        for (int row = 0; row < listBox.getNumRows(); ++row)
            if (auto* label = dynamic_cast<juce::Label*>(listBox.getCellComponent(2, row)))
                if (!label->findColour(juce::Label::backgroundColourId).isTransparent())
                    rows.add(label->getText());
        return rows;
    }

    /** Checks what the user sees after the menu, the alert or the delete. */
    void expectOneRowSelectedAndShown(PresetsBrowserComponent& browser, const juce::String& picture)
    {
        auto& window = editor->windowsHolder->getPresetsBrowserWindow();
        EXPECT_TRUE(pumpUntil([&] { return window.isShowing(); }, onScreenEventMs)) << "the browser is gone";
        auto& listBox = browser.getTable().getListBox();
        auto& info = browser.getInfo();
        // The choice, the alert's end or the new listing settles the selection and its details.
        const auto selectedName = [&]
        {
            return juce::File(browser.getTable().getModel().getPath(listBox.getSelectedRow()))
                .getFileNameWithoutExtension();
        };
        EXPECT_TRUE(pumpUntil(
            [&] {
                return listBox.getNumSelectedRows() == 1 &&
                       info.getFullValue(info.nameEditor) == selectedName();
            },
            onScreenEventMs));
        // The window under the pointer had its enter when the menu's or the alert's window went,
        // which must bring no hover back: a key sent now reaches JUCE after that enter.
        input.key("Shift_L");
        EXPECT_TRUE(runMessagesPostedSoFar());
        EXPECT_EQ(listBox.getNumSelectedRows(), 1);
        const auto selected = juce::File(browser.getTable().getModel().getPath(listBox.getSelectedRow()));
        EXPECT_EQ(info.getFullValue(info.nameEditor), selected.getFileNameWithoutExtension())
            << "the details show another preset than the selected one";
        EXPECT_TRUE(hoveredRows(browser).isEmpty()) << hoveredRows(browser).joinIntoString(", ");

        // On screen: the hover's colour is nowhere in the table.
        const auto image = onScreen(browser.getTable());
        writePng(image, picture + (GetParam() ? "-openbox" : ""));
        const auto hover = browser.getTable().findColour(ColourIds::presetsTableSelectedCellColourId);
        int hoverPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                hoverPixels += image.getPixelAt(x, y) == hover ? 1 : 0;
        EXPECT_LT(hoverPixels, 20) << "a row still looks hovered";
    }

    juce::File bank;
};

TEST_P(BrowserRowsOnScreen, AfterTheRevealAlertTheBrowserStaysWithOneRowSelectedAndShown)
{
    auto& browser = openBrowser();
    auto* bravo = cell(browser, "bravo");
    ASSERT_NE(bravo, nullptr);
    input.moveTo(*cell(browser, "delta"));
    input.click(*bravo, XTestInput::right);
    choose(TRANS("Reveal in the explorer"));
    juce::Component* ok = nullptr;
    ASSERT_TRUE(pumpUntil([&]
                          { return (ok = findShowingByTitle(TRANS("OK"), juce::AccessibilityRole::button)); },
                          onScreenEventMs))
        << "no alert";
    const juce::Component::SafePointer<juce::Component> alert(ok);
    input.click(*ok);
    ASSERT_TRUE(pumpUntil([&] { return alert == nullptr || !alert->isShowing(); }, onScreenEventMs))
        << "the alert stayed";

    expectOneRowSelectedAndShown(browser, "browser-after-reveal-alert");
    EXPECT_EQ(browser.getTable().getSelectedPresetPath(),
              bank.getChildFile("bravo.bvpreset").getFullPathName());
}

TEST_P(BrowserRowsOnScreen, AfterADeleteOneRowIsSelectedAndShown)
{
    auto& browser = openBrowser();
    auto* charlie = cell(browser, "charlie");
    ASSERT_NE(charlie, nullptr);
    input.moveTo(*cell(browser, "bravo"));
    input.click(*charlie, XTestInput::right);
    choose(TRANS("Delete Preset"));
    auto& question = browser.getTable().getDeleteQuestion();
    ASSERT_TRUE(pumpUntil([&] { return question.isShowing(); }, onScreenEventMs)) << "no question";
    input.click(question.getOkButton());
    ASSERT_TRUE(pumpUntil([&] { return browser.getPresetPaths().size() == 4 && !browser.isScanning(); },
                          onScreenEventMs));

    expectOneRowSelectedAndShown(browser, "browser-after-delete");
    EXPECT_FALSE(bank.getChildFile("charlie.bvpreset").exists());
}

TEST_P(BrowserRowsOnScreen, AfterAMenuChoiceOneRowIsSelectedAndShown)
{
    auto& browser = openBrowser();
    auto* alpha = cell(browser, "alpha");
    ASSERT_NE(alpha, nullptr);
    input.moveTo(*cell(browser, "delta"));
    input.click(*alpha, XTestInput::right);
    choose(TRANS("Set as default Preset"));

    expectOneRowSelectedAndShown(browser, "browser-after-menu");
    EXPECT_EQ(browser.getTable().getSelectedPresetPath(),
              bank.getChildFile("alpha.bvpreset").getFullPathName());
}

// Renaming a preset to the name of another one of its bank says why nothing happened; "rename
// again" reopens the name with what was typed.
TEST_P(BrowserRowsOnScreen, RenamingToATakenNameSaysWhy)
{
    auto& browser = openBrowser();
    auto* delta = cell(browser, "delta");
    ASSERT_NE(delta, nullptr);
    input.click(*delta);
    input.doubleClick(*delta);
    ASSERT_TRUE(pumpUntil([&] { return delta->isBeingEdited(); }, onScreenEventMs)) << "no rename field";
    input.focus(*delta);
    auto* field = delta->getCurrentTextEditor();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    for (const char* key : {"e", "c", "h", "o"})
        input.key(key);
    input.key("Return");

    auto& refusal = browser.getTable().getRenameRefusal();
    EXPECT_TRUE(pumpUntil([&] { return refusal.isShowing(); }, onScreenEventMs))
        << "the rename reverted without a word";
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_EQ(refusal.getMessageLabel().getText(), TRANS("A preset with this name already exists!"));
    EXPECT_TRUE(bank.getChildFile("delta.bvpreset").existsAsFile());
    const auto image = onScreen(browser.getTable());
    writePng(image, juce::String("browser-rename-refused") + (GetParam() ? "-openbox" : ""));
    // The message is drawn over the rows, in the dialog's own colours.
    const auto message = refusal.getMessageLabel().getBounds().translated(refusal.getX(), refusal.getY());
    const auto ground = image.getPixelAt(message.getX() + 1, message.getY() + 1);
    int ink = 0;
    for (int y = message.getY(); y < message.getBottom(); ++y)
        for (int x = message.getX(); x < message.getRight(); ++x)
            ink += image.getPixelAt(x, y) != ground ? 1 : 0;
    EXPECT_GT(ink, 100);

    input.click(refusal.getOkButton());
    EXPECT_TRUE(pumpUntil([&] { return !refusal.isVisible(); }, onScreenEventMs));
    ASSERT_TRUE(pumpUntil([&] { return delta->isBeingEdited(); }, onScreenEventMs))
        << "the name did not reopen";
    EXPECT_EQ(delta->getCurrentTextEditor()->getText(), "echo");
}

// A name longer than its place in the details ends in "..." instead of being cut mid-letter.
TEST_P(BrowserRowsOnScreen, TheDetailsShowALongNameWithAnEllipsis)
{
    const auto longName = juce::String("A long echo for the tail of the second chorus of the last song");
    ASSERT_TRUE(processor->getPresetFileManager()->savePresetFile(bank.getChildFile(longName + ".bvpreset")));
    auto& browser = openBrowser(6);
    input.click(*cell(browser, longName));
    auto& info = browser.getInfo();
    auto& name = info.nameEditor;
    EXPECT_TRUE(pumpUntil([&] { return info.getFullValue(name) == longName; }, onScreenEventMs));
    // The details fit their values again once laid out.
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_TRUE(name.getText().endsWith("...")) << name.getText();
    EXPECT_TRUE(longName.startsWith(name.getText().dropLastCharacters(3).trimEnd()));
    EXPECT_LE(name.getTextWidth(), name.getWidth() - name.getLeftIndent()) << "the text runs past its field";

    const auto image = onScreen(info);
    writePng(image, juce::String("browser-info-long-name") + (GetParam() ? "-openbox" : ""));
    // The last letters drawn stop before the field's right edge: the column at its edge is bare.
    const auto field = name.getBounds();
    const auto ground = image.getPixelAt(field.getRight() - 2, field.getY() + 1);
    int inkAtTheEdge = 0;
    for (int y = field.getY(); y < field.getBottom(); ++y)
        for (int x = field.getRight() - 4; x < field.getRight(); ++x)
            inkAtTheEdge += image.getPixelAt(x, y) != ground ? 1 : 0;
    EXPECT_EQ(inkAtTheEdge, 0) << "a letter is cut at the field's edge";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, BrowserRowsOnScreen, ::testing::Values(false, true),
                         windowManagerName);
} // namespace
} // namespace quorin::test
