// Opens the frame with the test editor in a real window (Xvfb with a window manager), and writes
// PNG files of it in both colour sets at the smallest and largest size. The folder is
// $QUORIN_PNG_DIR, else "pngs" next to the test home of the build.
#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/editor/PluginEditor.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/InFrontForeground.h"
#include "tests/support/PngOutput.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quorin;
using quorin::test::FrameTestEditor;
using quorin::test::FrameTestProcessor;

namespace
{
struct PluginEditorWindowTest : ::testing::Test
{
    static void SetUpTestSuite() { windowManager = std::make_unique<test::ScopedWindowManager>(); }
    static void TearDownTestSuite() { windowManager.reset(); }
    static inline std::unique_ptr<test::ScopedWindowManager> windowManager;

    void SetUp() override { processor.getSettings()->setValue("checkVersionOnStartup", "0"); }
    void TearDown() override { EXPECT_EQ(test::ScopedXErrorHandler::errors().load(), 0); }

    std::unique_ptr<FrameTestEditor> openOnScreen(int width, int height)
    {
        std::unique_ptr<FrameTestEditor> editor(static_cast<FrameTestEditor*>(processor.createEditor()));
        // The test decides the foreground: focus under a test window manager comes and goes, and
        // losing it closes popups.
        editor->useMoveDetector(std::make_unique<PluginMoveDetector>(*editor, foreground));
        editor->setSize(width, height);
        editor->setTopLeftPosition(60, 40);
        editor->addToDesktop(juce::ComponentPeer::windowHasDropShadow);
        editor->setVisible(true);
        // The window manager places the window before it maps it: once the server shows it, and
        // JUCE has taken the place the server shows, it stays put. The move detector then sees
        // where (a move closes popups).
        EXPECT_TRUE(input.waitUntilOnScreen(*editor)) << "the window never showed";
        EXPECT_TRUE(input.waitUntilJuceHasItsPlace(*editor)) << "JUCE never took the window's place";
        // A poll of the detector's own, in place of waiting for its timer.
        editor->moveDetector->timerCallback();
        return editor;
    }

    test::ScopedXErrorHandler xErrors;
    test::XTestInput input;
    test::InFrontForeground foreground;
    FrameTestProcessor processor;
};

/** Moves parameters as a host and a MIDI controller would, from its own thread, until stopped. */
struct Automation
{
    explicit Automation(FrameTestProcessor& p) : processor(p)
    {
        thread = std::thread(
            [this]
            {
                for (int i = 0; !stop.load(); ++i)
                {
                    processor.pan->setValue(std::sin(i * 0.01), ChangeSource::host);
                    processor.time->setValue(1.0 + std::sin(i * 0.013), ChangeSource::host);
                    processor.getMidiMapper()->handleControlChange(21, i % 128,
                                                                   processor.getMidiLearnTarget());
                    ++steps;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
    }
    ~Automation() { finish(); }
    void finish()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    FrameTestProcessor& processor;
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread thread;
};

//==================================================================================================
TEST_F(PluginEditorWindowTest, TakesADroppedPresetRunsLearnAndClosesWhileParametersMove)
{
    processor.setUpPresetManagers();
    auto& presets = *processor.getPresetFileManager();
    const auto preset = presets.getUserFolder().getChildFile("dropped.bvpreset");
    processor.gain->setValue(-6.0, ChangeSource::host);
    ASSERT_TRUE(presets.savePresetFile(preset));
    processor.gain->setValue(0.0, ChangeSource::host);

    auto editor = openOnScreen(900, 450);
    ASSERT_NE(editor->getPeer(), nullptr);
    Automation automation(processor);

    // A preset dropped on the editor.
    ASSERT_TRUE(editor->isInterestedInFileDrag({preset.getFullPathName()}));
    editor->filesDropped({preset.getFullPathName()}, 100, 100);
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), -6.0);

    // Learn: the gain fader's call-out learns the controller the automation thread moves.
    editor->setMidiLearnMode(true);
    auto* gainWidget = editor->widgets[1];
    ASSERT_EQ(gainWidget->getParam(), processor.gain);
    gainWidget->mouseDown(test::mouseEventAt(*gainWidget, {5.0f, 5.0f}));
    ASSERT_NE(gainWidget->getMidiLearnCallOut(), nullptr);
    ASSERT_TRUE(test::pumpUntil([&] { return processor.getMidiMapper()->getCcForParam("gain") == 21; }));
    auto* box = gainWidget->getMidiLearnCallOut();
    ASSERT_NE(box, nullptr);
    juce::Component::SafePointer<MidiCCLearnComponent> view(
        dynamic_cast<MidiCCLearnComponent*>(box->getChildComponent(0)));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        test::pumpUntil([&] { return view == nullptr || view->getCcLabel().getText() == "CC : 21"; }));
    ASSERT_NE(view, nullptr) << "the call-out closed by itself";

    // The host window moves: the learn goes on, its call-out moves with the editor. Closing the
    // popups ends it.
    editor->pluginWindowMoved(editor->moveDetector.get());
    EXPECT_NE(gainWidget->getMidiLearnCallOut(), nullptr);
    EXPECT_EQ(processor.getMidiLearnTarget(), processor.gain);
    editor->closeWidgetPopups();
    EXPECT_EQ(gainWidget->getMidiLearnCallOut(), nullptr);
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
    editor->setMidiLearnMode(false);

    // The widgets follow the automation through the refresh timer.
    editor->widgets[3]->needsUpdate = true;
    ASSERT_TRUE(
        test::pumpUntil([&] { return !editor->widgets[3]->needsUpdate.load(); }, test::onScreenEventMs));

    // Closed while the automation goes on.
    editor.reset();
    const int stepsAtClose = automation.steps.load();
    // What the editor posted before it closed runs without it.
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_TRUE(
        test::pumpUntil([&] { return automation.steps.load() > stepsAtClose; }, test::onScreenEventMs));
    automation.finish();
    EXPECT_GT(automation.steps.load(), stepsAtClose);
}

TEST_F(PluginEditorWindowTest, OpensAndClosesTenTimesWithItsToolWindowsWhileParametersMove)
{
    Automation automation(processor);
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        auto editor = openOnScreen(636 + 96 * round, 318 + 48 * round);
        ASSERT_NE(editor->getPeer(), nullptr);
        // Every other round closes with a tool window open.
        if (round % 2 == 1)
        {
            editor->windowsHolder->showPresetsBrowser();
            EXPECT_TRUE(input.waitUntilOnScreen(editor->windowsHolder->getPresetsBrowserWindow()));
        }
        // The refresh timer runs while the automation moves the parameters.
        editor->widgets[3]->needsUpdate = true;
        ASSERT_TRUE(
            test::pumpUntil([&] { return !editor->widgets[3]->needsUpdate.load(); }, test::onScreenEventMs));
        editor.reset();
        ASSERT_TRUE(test::runMessagesPostedSoFar());
    }
    const int stepsAfterLastClose = automation.steps.load();
    ASSERT_TRUE(test::runMessagesPostedSoFar());
    EXPECT_TRUE(test::pumpUntil([&] { return automation.steps.load() > stepsAfterLastClose; },
                                test::onScreenEventMs));
    automation.finish();
    EXPECT_GT(automation.steps.load(), stepsAfterLastClose);
}

//==================================================================================================
juce::Colour pixelAt(const juce::Image& image, float fx, float fy)
{
    return image.getPixelAt(juce::roundToInt(fx * (float)image.getWidth()),
                            juce::roundToInt(fy * (float)image.getHeight()));
}

TEST_F(PluginEditorWindowTest, WritesPngsOfTheFrameInBothColourSetsAtTheSmallestAndLargestSize)
{
    auto editor = openOnScreen(900, 450);
    editor->userArea = juce::Rectangle<int>(0, 0, 1920, 1040);
    for (const bool dark : {true, false})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        {
            const auto name = juce::String("frame-") + (dark ? "dark-" : "light-") + juce::String(size.x);
            SCOPED_TRACE(name);
            editor->setColourSet(dark);
            editor->setSize(size.x, size.y);
            ASSERT_EQ(editor->getWidth(), size.x);
            editor->changeLogComponent.setVisible(false);
            auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            ASSERT_TRUE(test::writePng(image, name));
            EXPECT_EQ(pixelAt(image, 0.01f, 0.5f),
                      editor->findColour(juce::ResizableWindow::backgroundColourId));

            editor->changeLogReceived(editor->updateChecker.get(),
                                      "Version 2.0.0\n- Tempo-synced modulation\n- Lower CPU use at high "
                                      "sample rates\n- Fixed preset names with accents");
            image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
            ASSERT_TRUE(test::writePng(image, name + "-changelog"));
            // The dimmed layer over the editor, the box in the middle.
            EXPECT_NE(pixelAt(image, 0.01f, 0.5f),
                      editor->findColour(juce::ResizableWindow::backgroundColourId));
            EXPECT_EQ(pixelAt(image, 0.225f, 0.5f),
                      editor->windowsLookAndFeel.findColour(ColourIds::changeLogBackgroundColourId));
            editor->changeLogClosed(&editor->changeLogComponent, false, true);
        }

    // The learn view and the confirm dialog, as their users show them.
    QuorinLookAndFeel lookAndFeel;
    MidiCCLearnComponent view(processor.getMidiMapper(), "gain");
    view.setLookAndFeel(&lookAndFeel);
    view.setBounds(0, 0, 160, 40);
    view.setCcNumber(74);
    ASSERT_TRUE(test::writePng(view.createComponentSnapshot(view.getLocalBounds(), true, 2.0f),
                               "midi-cc-learn-view"));
    ConfirmDialogComponent dialog("Update preset with current settings?", "cancel", "ok");
    dialog.setLookAndFeel(&editor->windowsLookAndFeel);
    dialog.setBounds(0, 0, 640, 200);
    ASSERT_TRUE(test::writePng(dialog.createComponentSnapshot(dialog.getLocalBounds(), true, 1.0f),
                               "confirm-dialog"));
    view.setLookAndFeel(nullptr);
    dialog.setLookAndFeel(nullptr);
}
} // namespace
