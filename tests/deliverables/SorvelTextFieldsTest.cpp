// Typing into the text fields of Sorvel's editor in our host, with a window manager on the display
// and the mouse and keyboard of the X server's test extension, as a user does.
#include "hosts/vst3/WindowCapture.h"
#include "hosts/vst3/XTestInput.h"
#include "tests/deliverables/SorvelEditorFixture.h"
#include "tests/support/PngOutput.h"
#include "tests/support/WindowManager.h"

#include <cstdlib>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
juce::Image toImage(const WindowCapture::Pixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return {};
    juce::Image image(juce::Image::RGB, pixels.width, pixels.height, false);
    const juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            bitmap.setPixelColour(x, y, juce::Colour(pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x]));
    return image;
}

struct WindowManagerCase
{
    const char* name;
    const char* program;
    juce::StringArray arguments;
};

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
        ASSERT_TRUE(manager->isRunning()) << "the display has a window manager already";
        window = std::make_unique<HostEditorWindow>(*host.plugin(), juce::Point<int>(100, 100), true);
        ASSERT_TRUE(window->isOpen());
        HeadlessHost::pump(500);
        ASSERT_TRUE(input.screenPosition(window->getViewWindow(), origin.x, origin.y));
    }

    void TearDown() override
    {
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

    void shot(const juce::String& name)
    {
        const auto screen = toImage(WindowCapture::capture(input.rootWindow()));
        const auto area = juce::Rectangle<int>(origin.x - 20, origin.y - 20, 940, 490).getIntersection(screen.getBounds());
        quorin::test::writePng(screen.getClippedImage(area), "text-fields-" + juce::String(GetParam().name) + "-" + name);
    }

    XTestInput input;
    std::unique_ptr<quorin::test::ScopedWindowManager> manager;
    std::unique_ptr<HostEditorWindow> window;
    juce::Point<int> origin;
};

/** The preset folder of the user's bank. */
juce::File userPresets()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const auto base = config != nullptr && *config != 0
                          ? juce::File(juce::String(config))
                          : juce::File(juce::String(std::getenv("HOME"))).getChildFile(".config");
    return base.getChildFile("Brenvo/sorvel/presets");
}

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

INSTANTIATE_TEST_SUITE_P(WindowManagers, SorvelTextFields,
                         testing::Values(WindowManagerCase{"openbox", "openbox", {"--sm-disable"}},
                                         WindowManagerCase{"matchbox", "matchbox-window-manager",
                                                           {"-use_titlebar", "no"}}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace

#endif
