// Deleting a preset in Sorvel's browser while a host holds the program list it read when it made
// the instance (JUCE's hosting reads it once), with the mouse of the X server's test extension.
#include "hosts/vst3/XTestInput.h"
#include "tests/deliverables/SorvelEditorFixture.h"
#include "tests/deliverables/SorvelScreenSigns.h"
#include "tests/deliverables/SorvelUserBank.h"
#include "tests/support/PngOutput.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"

#include <chrono>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

namespace
{
// No using-directive: this file shares a compile batch with others that have their own.
using quorin::host::HeadlessHost;
using quorin::host::HostEditorWindow;
using quorin::host::XTestInput;

class SorvelProgramsBrowser : public quorin::host::test::SorvelEditorFixture
{
protected:
    void SetUp() override
    {
        presets = quorin::host::test::sorvelUserPresets();
        for (const auto& [name, gain] : {std::pair{"A first", 9.0}, {"B second", 6.0}, {"C third", 3.0}})
            quorin::test::writePreset(presets.getChildFile(juce::String(name) + ".bvpreset"),
                                      std::map<juce::String, double>{{"outputGain", gain}});
        SorvelEditorFixture::SetUp();
        loadedAt = std::chrono::steady_clock::now();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!input.isAvailable())
            GTEST_SKIP() << "no XTest";
        if (!juce::File("/usr/bin/matchbox-window-manager").existsAsFile())
            GTEST_SKIP() << "matchbox-window-manager is not installed";
        manager = std::make_unique<quorin::test::ScopedWindowManager>(
            juce::StringArray{"matchbox-window-manager", "-use_titlebar", "no"});
        ASSERT_TRUE(manager->isRunning()) << "the display has a window manager already";
        window = std::make_unique<HostEditorWindow>(*host.plugin(), juce::Point<int>(100, 100), true);
        ASSERT_TRUE(window->isOpen());
        // A loaded machine maps and paints the window later: clicks wait for the editor's picture.
        signs = std::make_unique<quorin::host::test::ScreenSigns>(input, *window);
        ASSERT_TRUE(signs->waitUntilShown()) << "the editor never showed";
    }

    void TearDown() override
    {
        signs.reset();
        window.reset();
        manager.reset();
        for (const auto* name : {"A first", "B second", "C third"})
            presets.getChildFile(juce::String(name) + ".bvpreset").deleteFile();
        SorvelEditorFixture::TearDown();
    }

    /** A click at a point of the editor (its own coordinates at 900 x 450) that shows its effect
        at the sign's point: what the next click meets. */
    void click(int x, int y, juce::Point<int> sign, int button = XTestInput::left)
    {
        signs->click(x, y, quorin::host::test::ScreenSigns::around(sign.x, sign.y), button);
    }

    /** A click that opens a menu whose entry shows at the sign's point. */
    void openMenu(int x, int y, juce::Point<int> entry, int button = XTestInput::left)
    {
        signs->openMenu(x, y, quorin::host::test::ScreenSigns::around(entry.x, entry.y), button);
    }

    /** The editor and a margin around it, as the screen shows them. */
    juce::Image onScreen() const
    {
        const auto screen = HostEditorWindow::capture(input.rootWindow());
        const auto area = juce::Rectangle<int>(-20, -20, 940, 490)
                              .translated(signs->editorOrigin().x, signs->editorOrigin().y)
                              .getIntersection(screen.getBounds());
        return screen.getClippedImage(area);
    }

    void shot(const juce::String& name) { quorin::test::writePng(onScreen(), "programs-browser-" + name); }

    /** Output Gain in decibels as the plug-in's state holds it. */
    double outputGain() const
    {
        const auto state = HeadlessHost::withoutWrapperData(host.getState());
        const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
        const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr;
        return params != nullptr ? params->getDoubleAttribute("outputGain", -100.0) : -100.0;
    }

    bool outputGainBecomes(double decibels)
    {
        return quorin::test::pumpUntil([&] { return std::abs(outputGain() - decibels) < 1.0e-3; });
    }

    int hostProgram(const juce::String& name) const
    {
        for (int i = 0; i < host.plugin()->getNumPrograms(); ++i)
            if (host.plugin()->getProgramName(i) == name)
                return i;
        return -1;
    }

    juce::File presets;
    std::chrono::steady_clock::time_point loadedAt;
    XTestInput input;
    std::unique_ptr<quorin::test::ScopedWindowManager> manager;
    std::unique_ptr<HostEditorWindow> window;
    std::unique_ptr<quorin::host::test::ScreenSigns> signs;
};

TEST_F(SorvelProgramsBrowser, afterADeleteInTheBrowserTheHostsProgramsLoadWhatTheyName)
{
    const int second = hostProgram("B second"), third = hostProgram("C third");
    ASSERT_GE(hostProgram("A first"), 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);

    openMenu(450, 32, {405, 113}); // "Presets...": the menu shows "Browse..."
    click(405, 113, {184, 108});   // "Browse...": the browser shows its tabs
    // The "user" tab: the server hands the plug-in the next click after this one.
    signs->clickAt(184, 108);
    click(214, 138, {630, 160}); // its "presets" bank: the table lists the bank's presets
    // The first preset's row ("A first"): the context menu opens beside the pointer.
    openMenu(630, 160, {510, 184}, XTestInput::right);
    shot("menu");
    signs->clickAt(510, 184); // "Delete", the menu's second entry
    // The question shows its buttons, dark, where the menu was: the editor drawing there again as
    // the menu closes is no sign of it.
    const auto button = quorin::host::test::ScreenSigns::around(562, 222);
    ASSERT_TRUE(signs->waitUntilShows(button,
                                      [&](const juce::Image& picture)
                                      {
                                          return quorin::host::test::ScreenSigns::darkPixels(picture) >
                                                 button.getWidth() * button.getHeight() / 2;
                                      }))
        << "the question never showed";
    shot("question");
    ASSERT_TRUE(presets.getChildFile("A first.bvpreset").existsAsFile()) << "deleted without asking";
    signs->clickAt(562, 222); // the question's "Delete"
    const auto first = presets.getChildFile("A first.bvpreset");
    ASSERT_TRUE(quorin::test::pumpUntil([&] { return !first.existsAsFile(); }))
        << "the browser deleted nothing";
    shot("deleted");

    // The host chooses from the list it read: each entry loads the preset it names.
    std::this_thread::sleep_until(loadedAt + std::chrono::milliseconds(1200));
    host.plugin()->setCurrentProgram(third);
    EXPECT_TRUE(outputGainBecomes(3.0)) << outputGain();
    host.plugin()->setCurrentProgram(second);
    EXPECT_TRUE(outputGainBecomes(6.0)) << outputGain();
    EXPECT_EQ(host.plugin()->getProgramName(second), "B second");
}
} // namespace

#endif
