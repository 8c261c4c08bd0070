// Typing into the text fields of Sorvel's editor in our host, with a window manager on the display
// and the mouse and keyboard of the X server's test extension, as a user does.
#include "hosts/vst3/XTestInput.h"
#include "tests/deliverables/SorvelEditorFixture.h"
#include "tests/deliverables/SorvelScreenSigns.h"
#include "tests/deliverables/SorvelUserBank.h"
#include "tests/support/PngOutput.h"
#include "tests/support/WindowManager.h"

#include <cstdlib>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;
using quorin::host::test::ScreenSigns;

namespace
{
juce::File userPresets()
{
    return quorin::host::test::sorvelUserPresets();
}

struct WindowManagerCase
{
    const char* name;
    const char* program;
    juce::StringArray arguments;
};

void PrintTo(const WindowManagerCase& c, std::ostream* out)
{
    *out << c.name;
}

class SorvelTextFields : public quorin::host::test::SorvelEditorFixture,
                         public testing::WithParamInterface<WindowManagerCase>
{
protected:
    void SetUp() override
    {
        SorvelEditorFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!juce::File("/usr/bin/" + juce::String(GetParam().program)).existsAsFile())
            GTEST_SKIP() << GetParam().program << " is not installed";
        if (!input.isAvailable())
            GTEST_SKIP() << "no XTest";
        // The test's data folders stand in for the user's: the manager finds its themes in the system's.
        juce::StringArray command{"env", "XDG_DATA_DIRS=/usr/local/share:/usr/share", GetParam().program};
        command.addArray(GetParam().arguments);
        manager = std::make_unique<quorin::test::ScopedWindowManager>(command);
        userPresets()
            .getChildFile("Old Name.bvpreset")
            .replaceWithText("<sorvel company=\"Brenvo\"><PARAMS outputGain=\"1.0\"/></sorvel>");
        ASSERT_TRUE(manager->isRunning()) << "the display has a window manager already";
        window = std::make_unique<HostEditorWindow>(*host.plugin(), juce::Point<int>(100, 100), true);
        ASSERT_TRUE(window->isOpen());
        signs = std::make_unique<quorin::host::test::ScreenSigns>(input, *window);
        ASSERT_TRUE(signs->waitUntilShown()) << "the editor never showed";
    }

    void TearDown() override
    {
        userPresets().getChildFile("Old Name.bvpreset").deleteFile();
        signs.reset();
        window.reset();
        manager.reset();
        SorvelEditorFixture::TearDown();
    }

    /** A click at a point of the editor (its own coordinates at 900 x 450) that shows its effect
        at the sign's point: what the next input meets. */
    void click(int x, int y, juce::Point<int> sign, int button = XTestInput::left)
    {
        signs->click(x, y, quorin::host::test::ScreenSigns::around(sign.x, sign.y), button);
    }

    /** A click that opens a menu whose entry shows at the sign's point. */
    void openMenu(int x, int y, juce::Point<int> entry, int button = XTestInput::left)
    {
        signs->openMenu(x, y, quorin::host::test::ScreenSigns::around(entry.x, entry.y), button);
    }

    /** A click on a field or a row, which shows nothing this test can wait for yet. The click
        returns once the server has handed it to the editor, so keys typed next follow it; they wait
        for the keyboard focus in the view, which a window manager that focuses its window on a
        click (openbox) takes away until the plug-in, handling the click, takes it back. What the
        test checks waits for its own sign after it. */
    void clickField(int x, int y)
    {
        signs->clickAt(x, y);
        quorin::MessageLoop::runUntilIdle();
    }

    void type(const std::string& text) { signs->type(text); }

    void selectAll()
    {
        signs->waitForEditorFocus();
        input.pressKeyWithControl("a");
    }

    void openUserPresetsInBrowser()
    {
        openMenu(450, 32, {405, 113}); // "Presets...": the menu shows "Browse..."
        click(405, 113, {184, 108});   // "Browse...": the browser shows its tabs
        clickField(184, 108);          // the "user" tab
        signs->clickAt(214, 138);      // its "presets" bank: the table lists the bank's presets
        ASSERT_TRUE(until([&] { return tableShowsARow(); })) << "the table lists no preset";
    }

    /** Whether the table's first row shows text: a row listed, not emptied by a search. Read from the
        picture as it is: the row lights up and its cells redraw as the pointer and the focus move. */
    bool tableShowsARow() { return ScreenSigns::darkPixels(screenArea({312, 150, 430, 20})) > 20; }

    /** The first row's name cell, where the rename field opens: its caret shows at the left while the
        field holds the keyboard focus (it blinks: a wait sees it in time). The caret is drawn half
        as bright as the row, lighter than the letters. */
    static constexpr float caretBrightness = 0.6f;
    bool renameCaretShows()
    {
        return ScreenSigns::tallestDarkColumn(screenArea({528, 150, 10, 20}), caretBrightness) >= 12;
    }

    /** Whether the name cell shows letters from the given x on: typed text longer than the name the
        cell held. Read once the field has shown its caret, when the row's menu has gone. */
    bool nameCellTextReaches(int x)
    {
        return ScreenSigns::darkPixels(screenArea(juce::Rectangle<int>(x, 151, 740 - x, 18))) > 10;
    }

    /** Runs the loop until the condition holds; the bound only ends a hang. */
    static bool until(const std::function<bool()>& condition) { return quorin::test::pumpUntil(condition); }

    /** What the screen shows of an area of the editor. */
    juce::Image screenArea(juce::Rectangle<int> area) { return signs->area(area); }

    void shot(const juce::String& name)
    {
        const auto screen = HostEditorWindow::capture(input.rootWindow());
        const auto area = juce::Rectangle<int>(-20, -20, 940, 490)
                              .translated(signs->editorOrigin().x, signs->editorOrigin().y)
                              .getIntersection(screen.getBounds());
        quorin::test::writePng(screen.getClippedImage(area),
                               "text-fields-" + juce::String(GetParam().name) + "-" + name);
    }

    XTestInput input;
    std::unique_ptr<quorin::test::ScopedWindowManager> manager;
    std::unique_ptr<HostEditorWindow> window;
    std::unique_ptr<quorin::host::test::ScreenSigns> signs;
};

TEST_P(SorvelTextFields, theSaveFormsFieldsTakeTyping)
{
    const auto saved = userPresets().getChildFile("Typed Name.bvpreset");
    saved.deleteFile();

    openMenu(450, 32, {405, 80}); // "Presets...": the menu shows "Save as..."
    click(405, 80, {338, 125});   // "Save as...": the form shows its Name field

    clickField(338, 125); // Name
    selectAll();
    type("Typed Name");
    clickField(562, 124); // Author
    type("Ann Author");
    clickField(562, 250); // Description
    type("Some words");
    // The picture shows the words once the plug-in has drawn them; the checks read the saved file.
    until([&] { return ScreenSigns::darkPixels(screenArea({462, 160, 190, 16})) > 40; });
    shot("save-form-typed");
    clickField(296, 169); // the "presets" bank
    clickField(636, 363); // "save"
    EXPECT_TRUE(until([&] { return saved.existsAsFile(); })) << "nothing typed reached the Name field";
    shot("save-form-saved");

    ASSERT_TRUE(saved.existsAsFile());
    const auto text = saved.loadFileAsString();
    EXPECT_TRUE(text.contains("Ann Author")) << text;
    EXPECT_TRUE(text.contains("Some words")) << text;
    saved.deleteFile();
}

TEST_P(SorvelTextFields, theNewBankFieldTakesTyping)
{
    const auto bank = userPresets().getChildFile("Typed Bank");
    bank.deleteRecursively();

    openMenu(450, 32, {405, 80}); // "Presets..."
    click(405, 80, {296, 169});   // "Save as...": the form shows its banks
    clickField(296, 169);         // the "presets" bank
    click(291, 363, {530, 364});  // "new bank...": the strip shows "create bank"
    clickField(348, 364);         // the bank's name
    // The field tells its listeners of the text later: "create bank" shows enabled once it has.
    const auto create = quorin::host::test::ScreenSigns::around(530, 364);
    const auto disabled = screenArea(create);
    type("Typed Bank");
    ASSERT_TRUE(until([&] { return quorin::test::differingPixels(disabled, screenArea(create)) > 0; }))
        << "nothing typed reached the bank's name";
    shot("new-bank-typed");
    clickField(530, 364); // "create bank"

    EXPECT_TRUE(until([&] { return bank.isDirectory(); })) << "nothing typed reached the bank's name";
    bank.deleteRecursively();
}

TEST_P(SorvelTextFields, theDelayTimeFieldTakesTyping)
{
    const int timeLeft = host.findParameter("Time Left");
    ASSERT_GE(timeLeft, 0);
    const auto expected = (0.5f - 0.001f) / (2.0f - 0.001f); // 0.5 s of 0.001 s to 2 s
    click(260, 126, {268, 148});                             // "Free": the number shows a time
    // A double click on the number opens its editor.
    const auto number = quorin::host::test::ScreenSigns::around(268, 148);
    const auto closed = screenArea(number);
    signs->clickAt(268, 148);
    signs->clickAt(268, 148);
    ASSERT_TRUE(until([&] { return quorin::test::differingPixels(closed, screenArea(number)) > 0; }))
        << "the double click opened no editor";
    selectAll();
    type("0.5");
    input.pressKey("Return");
    EXPECT_TRUE(until([&] { return std::abs(host.getParameter(timeLeft) - expected) < 1.0e-4f; }))
        << "nothing typed reached the time field: " << host.getParameterText(timeLeft);
    shot("delay-time-typed");
}

TEST_P(SorvelTextFields, theBrowsersSearchFieldTakesTyping)
{
    ASSERT_NO_FATAL_FAILURE(openUserPresetsInBrowser());
    signs->clickAt(630, 160); // the preset's row (loads it)

    // A search that matches nothing empties the table.
    clickField(676, 105); // the search field
    type("zzz");
    EXPECT_TRUE(until([&] { return !tableShowsARow(); })) << "nothing typed reached the search field";
    shot("browser-searched");
}

TEST_P(SorvelTextFields, theBrowsersRenameFieldTakesTypingAndEndsOnAClickElsewhere)
{
    const auto typed = userPresets().getChildFile("Typed Rename.bvpreset");
    const auto clickedAway = userPresets().getChildFile("Clicked Away Elsewhere.bvpreset");
    typed.deleteFile();
    clickedAway.deleteFile();

    ASSERT_NO_FATAL_FAILURE(openUserPresetsInBrowser());
    const auto rename = [&]
    {
        // The preset's row: the context menu opens beside the pointer. Its sign is its second
        // entry, over the empty row below: the row clicked changes as it is chosen and lit.
        openMenu(630, 160, {510, 184}, XTestInput::right);
        signs->clickAt(510, 168); // "Rename", the menu's first entry
        // Keys typed before the field holds the focus would reach no field, and the checks after
        // them would hold whatever the field does. The field looks as the cell did, but its caret.
        ASSERT_TRUE(until([&] { return renameCaretShows(); })) << "the rename field never opened";
    };

    ASSERT_NO_FATAL_FAILURE(rename());
    // The window manager may take the focus to the host's window and give it back once more; the
    // edit outlives that.
    window->focusHostWindow();
    quorin::MessageLoop::runUntilIdle();
    // The focus stays away for a person's pace, so that an edit a timer would end has ended. No
    // sign shows that time has passed in the plug-in: the field draws a focus gone as it draws its
    // caret blinked off. What the plug-in posted on the focus leaving has run already (above).
    HeadlessHost::pump(300);
    window->focusEditor();
    type("Typed Rename"); // longer than "Old Name"
    ASSERT_TRUE(until([&] { return nameCellTextReaches(600); })) << "the rename field never showed the keys";
    shot("rename-typed");
    input.pressKey("Return");
    EXPECT_TRUE(until([&] { return typed.existsAsFile(); })) << "nothing typed reached the rename field";
    EXPECT_FALSE(userPresets().getChildFile("Old Name.bvpreset").existsAsFile());

    // A click on another field ends the edit, dropping what was typed (Return then renames nothing).
    ASSERT_NO_FATAL_FAILURE(rename());
    type("Clicked Away Elsewhere"); // longer than "Typed Rename"
    // The field holds the keys: otherwise no rename after the click away would prove nothing.
    ASSERT_TRUE(until([&] { return nameCellTextReaches(632); })) << "the rename field never showed the keys";
    shot("rename-clicked-away");
    clickField(676, 105); // the search field
    input.pressKey("Return");
    // The keys after the Return reach the search field, and the table empties: the plug-in has
    // handled the Return by then.
    type("zzz");
    ASSERT_TRUE(until([&] { return !tableShowsARow(); }))
        << "the search field never showed the keys after the Return";
    quorin::MessageLoop::runUntilIdle();
    EXPECT_TRUE(typed.existsAsFile());
    EXPECT_FALSE(clickedAway.existsAsFile()) << "the click left the rename field editing";
    typed.deleteFile();
    clickedAway.deleteFile();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SorvelTextFields,
                         testing::Values(WindowManagerCase{"openbox", "openbox", {"--sm-disable"}},
                                         WindowManagerCase{
                                             "matchbox", "matchbox-window-manager", {"-use_titlebar", "no"}}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

#endif
