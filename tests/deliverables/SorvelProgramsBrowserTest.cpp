// Deleting a preset in Sorvel's browser while a host holds the program list it read when it made
// the instance (JUCE's hosting reads it once), with the mouse of the X server's test extension.
#include "hosts/vst3/XTestInput.h"
#include "tests/deliverables/SorvelEditorFixture.h"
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
        HeadlessHost::pump(500);
        ASSERT_TRUE(input.screenPosition(window->getViewWindow(), origin.x, origin.y));
        // A loaded machine maps and paints the window later: clicks wait for the editor's picture.
        for (int waited = 0; waited < quorin::test::onScreenEventMs &&
                             quorin::test::pixelsOtherThan(onScreen(), onScreen().getPixelAt(0, 0)) == 0;
             waited += 100)
        {
            HeadlessHost::pump(100);
            ASSERT_TRUE(input.screenPosition(window->getViewWindow(), origin.x, origin.y));
        }
    }

    void TearDown() override
    {
        window.reset();
        manager.reset();
        for (const auto* name : {"A first", "B second", "C third"})
            presets.getChildFile(juce::String(name) + ".bvpreset").deleteFile();
        SorvelEditorFixture::TearDown();
    }

    /** A click at a point of the editor (its own coordinates at 900 x 450). */
    void click(int x, int y, int button = 1)
    {
        input.click(origin.x + x, origin.y + y, button);
        HeadlessHost::pump(250);
    }

    /** The editor and a margin around it, as the screen shows them. */
    juce::Image onScreen() const
    {
        const auto screen = HostEditorWindow::capture(input.rootWindow());
        const auto area =
            juce::Rectangle<int>(origin.x - 20, origin.y - 20, 940, 490).getIntersection(screen.getBounds());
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
        for (int waited = 0; waited < 4000; waited += 50)
        {
            HeadlessHost::pump(50);
            if (std::abs(outputGain() - decibels) < 1.0e-3)
                return true;
        }
        return false;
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
    juce::Point<int> origin;
};

TEST_F(SorvelProgramsBrowser, afterADeleteInTheBrowserTheHostsProgramsLoadWhatTheyName)
{
    const int second = hostProgram("B second"), third = hostProgram("C third");
    ASSERT_GE(hostProgram("A first"), 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(third, 0);

    click(450, 32);  // "Presets..."
    click(405, 113); // "Browse..."
    HeadlessHost::pump(300);
    click(184, 108);    // the "user" tab
    click(214, 138);    // its "presets" bank
    click(630, 160, 3); // the first preset's row ("A first"): the context menu opens beside the pointer
    HeadlessHost::pump(400);
    shot("menu");
    click(510, 184); // "Delete", the menu's second entry
    HeadlessHost::pump(400);
    shot("question");
    ASSERT_TRUE(presets.getChildFile("A first.bvpreset").existsAsFile()) << "deleted without asking";
    click(562, 222); // the question's "Delete"
    HeadlessHost::pump(300);
    shot("deleted");
    ASSERT_FALSE(presets.getChildFile("A first.bvpreset").existsAsFile()) << "the browser deleted nothing";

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
