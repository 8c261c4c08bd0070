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

    /** A click on a field or a row, then a person's pace: the plug-in moves the keyboard focus to
        the field through the window manager and the host, which shows nothing this test can wait
        for yet. What the test checks waits for its own sign after it. */
    void clickField(int x, int y)
    {
        signs->clickAt(x, y);
        quorin::MessageLoop::runUntilIdle(quorin::host::test::ScreenSigns::hangRounds);
        HeadlessHost::pump(250);
    }

    void type(const std::string& text) { signs->type(text); }

    void selectAll()
    {
        signs->waitForEditorFocus();
        input.pressKeyWithControl("a");
    }

    void openUserPresetsInBrowser()
    {
        click(450, 32, {405, 113});  // "Presets...": the menu shows "Browse..."
        click(405, 113, {184, 108}); // "Browse...": the browser shows its tabs
        clickField(184, 108);        // the "user" tab
        click(214, 138, {630, 160}); // its "presets" bank: the table lists the bank's presets
    }

    /** Runs the loop until the condition holds; the bound only ends a hang. */
    static bool until(const std::function<bool()>& condition) { return quorin::test::pumpUntil(condition); }

    /** What the screen shows of an area of the editor. */
    juce::Image screenArea(juce::Rectangle<int> area) { return signs->area(area); }

    static int countChangedPixels(const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();
        int changed = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                changed += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return changed;
    }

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

    click(450, 32, {405, 80});  // "Presets...": the menu shows "Save as..."
    click(405, 80, {338, 125}); // "Save as...": the form shows its Name field

    clickField(338, 125); // Name
    selectAll();
    type("Typed Name");
    clickField(562, 124); // Author
    type("Ann Author");
    clickField(562, 250); // Description
    type("Some words");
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

    click(450, 32, {405, 80});   // "Presets..."
    click(405, 80, {296, 169});  // "Save as...": the form shows its banks
    clickField(296, 169);        // the "presets" bank
    click(291, 363, {530, 364}); // "new bank...": the strip shows "create bank"
    clickField(348, 364);        // the bank's name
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
    openUserPresetsInBrowser();
    click(630, 160, {630, 160}); // the preset's row (loads it): the row shows it chosen

    // A search that matches nothing empties the table.
    const auto row = juce::Rectangle<int>(312, 150, 430, 20);
    const auto before = screenArea(row);
    clickField(676, 105); // the search field
    type("zzz");
    EXPECT_TRUE(until([&] { return countChangedPixels(before, screenArea(row)) > 100; }))
        << "nothing typed reached the search field";
    shot("browser-searched");
}

TEST_P(SorvelTextFields, theBrowsersRenameFieldTakesTypingAndEndsOnAClickElsewhere)
{
    const auto typed = userPresets().getChildFile("Typed Rename.bvpreset");
    const auto clickedAway = userPresets().getChildFile("Clicked Away.bvpreset");
    typed.deleteFile();
    clickedAway.deleteFile();

    openUserPresetsInBrowser();
    // The first row's name cell: the rename field opens over it. Its right part lies beside the
    // context menu, so only the field changes it; its left part shows the keys the field takes.
    const auto cellBesideTheMenu = juce::Rectangle<int>(640, 151, 100, 18);
    const auto cellText = juce::Rectangle<int>(530, 151, 110, 18);
    juce::Image opened;
    const auto rename = [&]
    {
        // The preset's row: the context menu opens beside the pointer.
        click(630, 160, {510, 168}, XTestInput::right);
        const auto closed = screenArea(cellBesideTheMenu);
        signs->clickAt(510, 168); // "Rename", the menu's first entry
        // Keys typed before the field shows would reach no field, and the checks after them
        // would hold whatever the field does.
        ASSERT_TRUE(
            until([&] { return quorin::test::differingPixels(closed, screenArea(cellBesideTheMenu)) > 0; }))
            << "the rename field never opened";
        opened = screenArea(cellText);
    };
    const auto typedShows = [&]
    { return until([&] { return countChangedPixels(opened, screenArea(cellText)) > 200; }); };

    ASSERT_NO_FATAL_FAILURE(rename());
    // The window manager may take the focus to the host's window and give it back once more; the
    // edit outlives that.
    window->focusHostWindow();
    quorin::MessageLoop::runUntilIdle(quorin::host::test::ScreenSigns::hangRounds);
    HeadlessHost::pump(300); // a person's pace: the plug-in sees its focus leave
    window->focusEditor();
    type("Typed Rename");
    ASSERT_TRUE(typedShows()) << "the rename field never showed the keys";
    shot("rename-typed");
    input.pressKey("Return");
    EXPECT_TRUE(until([&] { return typed.existsAsFile(); })) << "nothing typed reached the rename field";
    EXPECT_FALSE(userPresets().getChildFile("Old Name.bvpreset").existsAsFile());

    // A click on another field ends the edit, dropping what was typed (Return then renames nothing).
    ASSERT_NO_FATAL_FAILURE(rename());
    type("Clicked Away");
    // The field holds the keys: otherwise no rename after the click away would prove nothing.
    ASSERT_TRUE(typedShows()) << "the rename field never showed the keys";
    shot("rename-clicked-away");
    clickField(676, 105); // the search field
    input.pressKey("Return");
    // The keys after the Return reach the search field, and the table shows them: the plug-in has
    // handled the Return by then.
    const auto row = juce::Rectangle<int>(312, 150, 430, 20);
    const auto before = screenArea(row);
    type("zzz");
    ASSERT_TRUE(until([&] { return countChangedPixels(before, screenArea(row)) > 100; }))
        << "the search field never showed the keys after the Return";
    quorin::MessageLoop::runUntilIdle(quorin::host::test::ScreenSigns::hangRounds);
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
