// Typing into the text fields of Sorvel's editor in our host, with a window manager on the display
// and the mouse and keyboard of the X server's test extension, as a user does.
#include "hosts/vst3/XTestInput.h"
#include "tests/deliverables/SorvelEditorFixture.h"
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
        HeadlessHost::pump(500);
        ASSERT_TRUE(input.screenPosition(window->getViewWindow(), origin.x, origin.y));
    }

    void TearDown() override
    {
        userPresets().getChildFile("Old Name.bvpreset").deleteFile();
        window.reset();
        manager.reset();
        SorvelEditorFixture::TearDown();
    }

    /** A click at a point of the editor (its own coordinates at 900 x 450). */
    void click(int x, int y, int button = 1)
    {
        input.click(origin.x + x, origin.y + y, button);
        HeadlessHost::pump(250);
    }

    void type(const std::string& text)
    {
        input.type(text);
        HeadlessHost::pump(200);
    }

    /** What the screen shows of an area of the editor. */
    juce::Image screenArea(juce::Rectangle<int> area)
    {
        const auto screen = HostEditorWindow::capture(input.rootWindow());
        return screen.getClippedImage(
            area.translated(origin.x, origin.y).getIntersection(screen.getBounds()));
    }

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
        const auto area =
            juce::Rectangle<int>(origin.x - 20, origin.y - 20, 940, 490).getIntersection(screen.getBounds());
        quorin::test::writePng(screen.getClippedImage(area),
                               "text-fields-" + juce::String(GetParam().name) + "-" + name);
    }

    XTestInput input;
    std::unique_ptr<quorin::test::ScopedWindowManager> manager;
    std::unique_ptr<HostEditorWindow> window;
    juce::Point<int> origin;
};

TEST_P(SorvelTextFields, theSaveFormsFieldsTakeTyping)
{
    const auto saved = userPresets().getChildFile("Typed Name.bvpreset");
    saved.deleteFile();

    click(450, 32); // "Presets..."
    click(405, 80); // "Save as..."
    HeadlessHost::pump(300);

    click(338, 125); // Name
    input.pressKeyWithControl("a");
    type("Typed Name");
    click(562, 124); // Author
    type("Ann Author");
    click(562, 250); // Description
    type("Some words");
    shot("save-form-typed");
    click(296, 169); // the "presets" bank
    click(636, 363); // "save"
    HeadlessHost::pump(300);
    shot("save-form-saved");

    ASSERT_TRUE(saved.existsAsFile()) << "nothing typed reached the Name field";
    const auto text = saved.loadFileAsString();
    EXPECT_TRUE(text.contains("Ann Author")) << text;
    EXPECT_TRUE(text.contains("Some words")) << text;
    saved.deleteFile();
}

TEST_P(SorvelTextFields, theNewBankFieldTakesTyping)
{
    const auto bank = userPresets().getChildFile("Typed Bank");
    bank.deleteRecursively();

    click(450, 32);  // "Presets..."
    click(405, 80);  // "Save as..."
    click(296, 169); // the "presets" bank
    click(291, 363); // "new bank..."
    HeadlessHost::pump(500);
    click(348, 364); // the bank's name
    type("Typed Bank");
    shot("new-bank-typed");
    click(530, 364); // "create bank"
    HeadlessHost::pump(300);

    EXPECT_TRUE(bank.isDirectory()) << "nothing typed reached the bank's name";
    bank.deleteRecursively();
}

TEST_P(SorvelTextFields, theDelayTimeFieldTakesTyping)
{
    const int timeLeft = host.findParameter("Time Left");
    ASSERT_GE(timeLeft, 0);
    click(260, 126); // "Free"
    // A double click on the number opens its editor.
    input.click(origin.x + 268, origin.y + 148);
    input.click(origin.x + 268, origin.y + 148);
    HeadlessHost::pump(300);
    input.pressKeyWithControl("a");
    type("0.5");
    input.pressKey("Return");
    HeadlessHost::pump(300);
    shot("delay-time-typed");

    // 0.5 s of 0.001 s to 2 s.
    EXPECT_NEAR(host.getParameter(timeLeft), (0.5 - 0.001) / (2.0 - 0.001), 1.0e-4)
        << "nothing typed reached the time field: " << host.getParameterText(timeLeft);
}

TEST_P(SorvelTextFields, theBrowsersSearchFieldTakesTyping)
{
    click(450, 32);  // "Presets..."
    click(405, 113); // "Browse..."
    HeadlessHost::pump(300);
    click(184, 108); // the "user" tab
    click(214, 138); // its "presets" bank
    click(630, 160); // the preset's row (loads it)

    // A search that matches nothing empties the table.
    const auto row = juce::Rectangle<int>(312, 150, 430, 20);
    const auto before = screenArea(row);
    click(676, 105); // the search field
    shot("rename-after-click");
    type("zzz");
    shot("browser-searched");
    EXPECT_GT(countChangedPixels(before, screenArea(row)), 100) << "nothing typed reached the search field";
}

TEST_P(SorvelTextFields, theBrowsersRenameFieldTakesTypingAndEndsOnAClickElsewhere)
{
    const auto typed = userPresets().getChildFile("Typed Rename.bvpreset");
    const auto clickedAway = userPresets().getChildFile("Clicked Away.bvpreset");
    typed.deleteFile();
    clickedAway.deleteFile();

    click(450, 32);  // "Presets..."
    click(405, 113); // "Browse..."
    HeadlessHost::pump(300);
    click(184, 108); // the "user" tab
    click(214, 138); // its "presets" bank
    const auto rename = [&]
    {
        click(630, 160, 3); // the preset's row: the context menu opens beside the pointer
        HeadlessHost::pump(400);
        click(510, 168); // "Rename", the menu's first entry
    };

    rename();
    // The window manager may take the focus to the host's window and give it back once more; the
    // edit outlives that.
    window->focusHostWindow();
    HeadlessHost::pump(300);
    window->focusEditor();
    HeadlessHost::pump(300);
    type("Typed Rename");
    shot("rename-typed");
    input.pressKey("Return");
    HeadlessHost::pump(300);
    EXPECT_TRUE(typed.existsAsFile()) << "nothing typed reached the rename field";
    EXPECT_FALSE(userPresets().getChildFile("Old Name.bvpreset").existsAsFile());

    // A click on another field ends the edit, dropping what was typed (Return then renames nothing).
    rename();
    type("Clicked Away");
    shot("rename-clicked-away");
    click(676, 105); // the search field
    input.pressKey("Return");
    HeadlessHost::pump(300);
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
