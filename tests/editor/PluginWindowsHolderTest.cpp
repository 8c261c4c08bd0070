/*
 * Tests for PluginWindowsHolder, built on a test processor with preset managers and a test editor,
 * with a fake foreground service put in so each test can decide whether the process counts as in
 * front. The tests check each tool window's title, size, on-top flag, parent and hidden start.
 * They also check how windows follow editor resizes, when the browser is resizable, and how the
 * confirmation disables and gives back editor controls. The rest cover what the about window
 * hides, how on-top windows hide and return with the foreground, and that a preset is overwritten
 * only on OK.
 */
#include "framework/editor/PluginWindowsHolder.h"
#include "framework/presets/PresetFileManager.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace quorin
{
namespace
{
// Windows ask this service from their timerCallback; inFront starts true, so windows stay visible
// until a test sets it false.
class FakeForeground : public ForegroundService
{
public:
    bool isProcessInForeground() const override { return inFront; }
    bool inFront = true;
};

class WindowsHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<test::FrameTestProcessor>();
        processor->setUpPresetManagers();
        editor = std::make_unique<test::FrameTestEditor>(*processor, 4);
        holder = std::make_unique<PluginWindowsHolder>(*editor, *processor);
        // The service is handed over before any window is shown; the fake is declared before the
        // pointers, so it outlives the holder.
        holder->setForegroundService(foreground);
    }

    void TearDown() override
    {
        // Reverse order of construction, since the holder was built from references to the editor
        // and the processor.
        holder.reset();
        editor.reset();
        processor.reset();
    }

    FakeForeground foreground;
    std::unique_ptr<test::FrameTestProcessor> processor;
    std::unique_ptr<test::FrameTestEditor> editor;
    std::unique_ptr<PluginWindowsHolder> holder;
};

TEST_F(WindowsHolderTest, WindowsAreHiddenChildrenWithTheirTitlesAndSizes)
{
    struct Case
    {
        NonModalTopWindow& window;
        juce::String title;
        int width, height;
        bool keptOnTop;
    };
    // The loop compares getWindows() by index, so this table must keep the holder's window order;
    // only the about window is not kept on top.
    const Case cases[] = {
        {holder->getSavePresetWindow(), "sorvel - Save Preset", 450, 300, true},
        {holder->getPresetsBrowserWindow(), "sorvel - Presets Browser", 600, 300, true},
        {holder->getConfirmWindow(), "Save Preset", 320, 100, true},
        {holder->getFreezerWindow(), "Freeze Parameters", 300, 300, true},
        {holder->getMidiSavePresetWindow(), "sorvel - Save MIDI Preset", 450, 300, true},
        {holder->getMidiPresetsBrowserWindow(), "sorvel - MIDI Presets Browser", 600, 300, true},
        {holder->getAboutWindow(), "sorvel", 350, 250, false}};
    ASSERT_EQ(holder->getWindows().size(), (int)std::size(cases));
    for (int i = 0; i < (int)std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(holder->getWindows()[i].getComponent(), &c.window);
        EXPECT_EQ(c.window.getName(), c.title);
        EXPECT_EQ(c.window.getWidth(), c.width);
        EXPECT_EQ(c.window.getHeight(), c.height);
        EXPECT_EQ(c.window.isKeptOnTop(), c.keptOnTop);
        EXPECT_EQ(c.window.getParentComponent(), editor.get());
        EXPECT_FALSE(c.window.isVisible());
    }
    EXPECT_EQ(holder->getPresetsBrowserWindow().getContentMargins(), juce::BorderSize<int>(5));
    EXPECT_EQ(holder->getMidiPresetsBrowserWindow().getContentMargins(), juce::BorderSize<int>(10));
    EXPECT_EQ(holder->getAboutWindow().getContentMargins(), juce::BorderSize<int>(0, 0, 2, 0));
}

TEST_F(WindowsHolderTest, WindowsFollowTheEditorSizeAndMoveByHalfTheirChange)
{
    // With fractions 0.5 by 0.7 and an editor of 1000 by 500, the window becomes 500 by 350; it
    // grew by 50 and 35, so it moves by 25 and 17, from 225,67 to 250,84, which keeps its centre.
    holder->savePresetWindowSize = {0.0f, 0.0f, 0.5f, 0.7f};
    auto& window = holder->getSavePresetWindow();
    window.setBounds(225, 67, 450, 315);

    editor->setSize(1000, 500);
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(250, 84, 500, 350));
}

TEST_F(WindowsHolderTest, BrowserOpensResizableAtItsOwnSizeOrFixedAtItsFractions)
{
    auto& window = holder->getPresetsBrowserWindow();
    // Before any fractions are set, the browser opens resizable at its own 600 by 300.
    holder->showPresetsBrowser();
    EXPECT_TRUE(window.isResizable());
    EXPECT_EQ(window.getWidth(), 600);
    EXPECT_EQ(window.getHeight(), 300);
    window.showWindow(false);

    editor->setSize(1000, 500);
    // Fractions 0.65 by 0.7 on a 1000 by 500 editor give a fixed 650 by 350.
    holder->browserWindowSize = {0.0f, 0.0f, 0.65f, 0.7f};
    holder->showPresetsBrowser();
    EXPECT_FALSE(window.isResizable());
    EXPECT_EQ(window.getWidth(), 650);
    EXPECT_EQ(window.getHeight(), 350);
}

TEST_F(WindowsHolderTest, ConfirmationDisablesTheEditorsOtherControlsButTheWorkaroundButton)
{
    // The workaround button is found by its component name among the editor's direct children.
    auto* workaround = [&]() -> juce::Component*
    {
        for (auto* child : editor->getChildren())
            if (child->getName() == "dialogWorkaroundTb")
                return child;
        return nullptr;
    }();
    ASSERT_NE(workaround, nullptr);
    auto* widget = editor->widgets[0];
    // The path names no real file; only the opening of the dialog is checked here.
    holder->showUpdatePresetConfirmation("/nowhere/x.bvpreset");
    EXPECT_TRUE(holder->getConfirmWindow().isVisible());
    EXPECT_FALSE(widget->isEnabled());
    EXPECT_TRUE(workaround->isEnabled());
    EXPECT_TRUE(holder->getConfirmWindow().isEnabled());

    holder->getConfirmWindow().showWindow(false);
    // Hiding the dialog must enable every editor child again, not only the widget checked above.
    for (auto* child : editor->getChildren())
        EXPECT_TRUE(child->isEnabled()) << child->getName();
}

TEST_F(WindowsHolderTest, AboutWindowFallsBackToTheFirstTabAndHidesTheOtherToolWindows)
{
    holder->addTab("one", juce::Colours::grey, new juce::Component());
    holder->addTab("two", juce::Colours::grey, new juce::Component());
    holder->getTabs().setCurrentTabIndex(1);
    holder->showPresetsBrowser();
    holder->showFreezer();
    holder->showUpdatePresetConfirmation({});

    // The argument 7 still leaves the first tab current; the confirmation stays shown while the
    // browser and freezer are hidden.
    holder->showAboutAndPreferences(7);
    EXPECT_EQ(holder->getTabs().getCurrentTabIndex(), 0);
    EXPECT_FALSE(holder->getPresetsBrowserWindow().isShown());
    EXPECT_FALSE(holder->getFreezerWindow().isShown());
    EXPECT_TRUE(holder->getConfirmWindow().isShown());
    EXPECT_TRUE(holder->getAboutWindow().isShown());
    EXPECT_TRUE(holder->getTabs().getTabbedButtonBar().getTabButton(1)->getTriggeredOnMouseDown());
}

TEST_F(WindowsHolderTest, WindowsKeptOnTopHideWhileAnotherApplicationIsInFront)
{
    auto& browser = holder->getPresetsBrowserWindow();
    auto& about = holder->getAboutWindow();
    holder->showPresetsBrowser();
    holder->showAboutAndPreferences(0);
    // The browser is shown again after the about window has hidden it, so both are open when the
    // foreground check runs.
    holder->showPresetsBrowser();

    foreground.inFront = false;
    // While out of front, a kept-on-top window is made invisible but still counts as shown, so it
    // can come back; the about window is not kept on top and stays visible.
    browser.timerCallback();
    about.timerCallback();
    EXPECT_FALSE(browser.isVisible());
    EXPECT_TRUE(browser.isShown());
    EXPECT_TRUE(about.isVisible());

    foreground.inFront = true;
    browser.timerCallback();
    EXPECT_TRUE(browser.isVisible());

    // Told to hide while the foreground check keeps it hidden, a window stays hidden when the
    // process comes back to the front, and gives back the controls it disabled.
    auto& confirm = holder->getConfirmWindow();
    holder->showUpdatePresetConfirmation({});
    foreground.inFront = false;
    confirm.timerCallback();
    confirm.showWindow(false);
    EXPECT_FALSE(confirm.isShown());
    for (auto* child : editor->getChildren())
        EXPECT_TRUE(child->isEnabled()) << child->getName();
    foreground.inFront = true;
    confirm.timerCallback();
    EXPECT_FALSE(confirm.isVisible());
}

TEST_F(WindowsHolderTest, ConfirmationOverwritesThePresetOnlyWhenAccepted)
{
    auto& manager = *processor->getPresetFileManager();
    // A fresh sibling folder each run keeps files from earlier runs out of the test.
    const auto file =
        test::testHome().getChildFile("confirm").getNonexistentSibling().getChildFile("p.bvpreset");
    test::writePreset(file, std::map<juce::String, double>{{"gain", -9.0}});
    processor->gain->setValue(4.0, 0, nullptr);

    holder->showUpdatePresetConfirmation(file.getFullPathName());
    holder->getConfirmDialog().getCancelButton().triggerClick();
    // The dialog closes through the message loop, so the test pumps it until the window is hidden
    // or the time limit passes.
    test::pumpUntil([&] { return !holder->getConfirmWindow().isShown(); }, test::onScreenEventMs);
    EXPECT_FALSE(holder->getConfirmWindow().isShown());
    EXPECT_EQ(juce::parseXML(file)->getChildByName("PARAMS")->getDoubleAttribute("gain"), -9.0);

    holder->showUpdatePresetConfirmation(file.getFullPathName());
    holder->getConfirmDialog().getOkButton().triggerClick();
    test::pumpUntil([&] { return !holder->getConfirmWindow().isShown(); }, test::onScreenEventMs);
    // OK writes the processor's gain of 4 over the file's -9 and makes that file the manager's
    // current one.
    EXPECT_EQ(juce::parseXML(file)->getChildByName("PARAMS")->getDoubleAttribute("gain"), 4.0);
    EXPECT_EQ(manager.getCurrentFile(), file);
}
} // namespace
} // namespace quorin
