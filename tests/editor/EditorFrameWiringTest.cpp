// The editor's frame as the product gets it: header, footer and tool windows built and connected by
// the editor base.
#include "framework/editor/PluginEditor.h"
#include "framework/editor/PresetsFreezerComponent.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"
#include "framework/presetbrowser/SavePresetWindow.h"
#include "hosts/MessageLoop.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/HandOvers.h"
#include "tests/support/InFrontForeground.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>
#include <vector>

using namespace quorin;
using quorin::test::FrameTestEditor;
using quorin::test::FrameTestProcessor;

namespace
{
// The header's presets menu items that open tool windows.
constexpr int headerSaveAsItem = 2, headerBrowseItem = 3;

struct EditorFrameWiringTest : ::testing::Test
{
    FrameTestProcessor processor;
    test::InFrontForeground inFront;
    std::unique_ptr<FrameTestEditor> editor;

    void SetUp() override
    {
        processor.getSettings()->setValue("checkVersionOnStartup", "0");
        openEditor();
    }

    // The tool windows hide while another application is in front. On the test display that answer
    // depends on where earlier tests of the process left the focus, and a hide at one of the
    // windows' timer ticks sends the save form back to its first page: here they count as in front.
    void openEditor()
    {
        editor.reset(static_cast<FrameTestEditor*>(processor.createEditor()));
        holder().setForegroundService(inFront);
    }

    PluginWindowsHolder& holder() { return *editor->windowsHolder; }

    /** The visible children of a bar, as their bounds, must not cover one another. */
    static void expectNoOverlaps(juce::Component& bar)
    {
        for (int i = 0; i < bar.getNumChildComponents(); ++i)
            for (int j = i + 1; j < bar.getNumChildComponents(); ++j)
            {
                auto *a = bar.getChildComponent(i), *b = bar.getChildComponent(j);
                if (!a->isVisible() || !b->isVisible() || a->getBounds().isEmpty() ||
                    b->getBounds().isEmpty())
                    continue;
                EXPECT_FALSE(a->getBounds().intersects(b->getBounds()))
                    << a->getName() << a->getBounds().toString() << " / " << b->getName()
                    << b->getBounds().toString();
            }
    }
};

TEST_F(EditorFrameWiringTest, HeaderAndFooterFillTheirBandsAtTheSmallestAndLargestSize)
{
    for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
    {
        SCOPED_TRACE(size.toString());
        editor->setSize(size.x, size.y);
        ASSERT_NE(editor->header, nullptr);
        ASSERT_NE(editor->footer, nullptr);
        EXPECT_EQ(editor->header->getParentComponent(), editor.get());
        EXPECT_EQ(editor->footer->getParentComponent(), editor.get());
        EXPECT_TRUE(editor->header->isVisible() && editor->footer->isVisible());
        EXPECT_EQ(editor->header->getBounds(), FrameTestEditor::headerBounds(size.x, size.y));
        EXPECT_EQ(editor->footer->getBounds(), FrameTestEditor::footerBounds(size.x, size.y));
        EXPECT_EQ(&editor->header->getLookAndFeel(), &editor->headerLookAndFeel);
        EXPECT_EQ(&editor->footer->getLookAndFeel(), &editor->headerLookAndFeel);

        // The look-and-feel placed the bars' controls: inside their bar and clear of each other.
        for (auto* bar : {static_cast<juce::Component*>(editor->header.get()),
                          static_cast<juce::Component*>(editor->footer.get())})
        {
            expectNoOverlaps(*bar);
            for (auto* child : bar->getChildren())
            {
                if (!child->isVisible())
                    continue;
                EXPECT_TRUE(bar->getLocalBounds().contains(child->getBounds()))
                    << child->getBounds().toString();
            }
        }
        EXPECT_FALSE(editor->header->getPresetNameButton().getBounds().isEmpty());
        EXPECT_FALSE(editor->footer->getFreezeButton().getBounds().isEmpty());
        for (auto* widget : editor->widgets)
        {
            EXPECT_FALSE(widget->getBounds().intersects(editor->header->getBounds()));
            EXPECT_FALSE(widget->getBounds().intersects(editor->footer->getBounds()));
        }
    }
}

TEST_F(EditorFrameWiringTest, TheBarsOpenTheirToolWindowsWithTheRealContents)
{
    PluginHeaderComponent::presetsMenuItemChosen(headerSaveAsItem, editor->header.get());
    auto* saveWindow = dynamic_cast<SavePresetWindow*>(&holder().getSavePresetWindow());
    ASSERT_NE(saveWindow, nullptr);
    EXPECT_TRUE(saveWindow->isShown());
    EXPECT_EQ(saveWindow->getContentComponent(), &saveWindow->getForm());

    PluginHeaderComponent::presetsMenuItemChosen(headerBrowseItem, editor->header.get());
    EXPECT_TRUE(holder().getPresetsBrowserWindow().isShown());
    EXPECT_NE(dynamic_cast<PresetsBrowserTabbedComponent*>(&holder().getPresetsBrowser()), nullptr);

    editor->footer->getFreezeButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_TRUE(holder().getFreezerWindow().isShown());
    EXPECT_NE(dynamic_cast<PresetsFreezerComponent*>(&holder().getFreezer()), nullptr);

    PluginFooterComponent::midiMenuItemChosen(PluginFooterComponent::saveAsItemId, editor->footer.get());
    EXPECT_TRUE(holder().getMidiSavePresetWindow().isShown());
    EXPECT_NE(dynamic_cast<SavePresetWindow*>(&holder().getMidiSavePresetWindow()), nullptr);
    PluginFooterComponent::midiMenuItemChosen(PluginFooterComponent::browseItemId, editor->footer.get());
    EXPECT_TRUE(holder().getMidiPresetsBrowserWindow().isShown());
    EXPECT_NE(dynamic_cast<PresetsBrowserTabbedComponent*>(&holder().getMidiPresetsBrowser()), nullptr);

    // Logos and the footer's preferences open the about and preferences window.
    for (auto* open : {&editor->header->onLeftLogoClicked, &editor->header->onRightLogoClicked,
                       &editor->footer->onPreferencesClicked})
    {
        holder().getAboutWindow().showWindow(false);
        ASSERT_TRUE(*open);
        (*open)();
        EXPECT_TRUE(holder().getAboutWindow().isShown());
    }
}

TEST_F(EditorFrameWiringTest, WritesPngsOfTheFrameWithEachToolWindowOpen)
{
    editor->userArea = juce::Rectangle<int>(0, 0, 1920, 1040);
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"save", [this] { holder().showSavePresetWindow(); }},
        {"browser", [this] { holder().showPresetsBrowser(); }},
        {"freezer", [this] { holder().showFreezer(); }},
    };
    std::map<juce::String, juce::Image> pictures;
    for (const bool dark : {true, false})
        for (const auto size : {juce::Point<int>(636, 318), juce::Point<int>(1600, 800)})
        {
            std::vector<juce::Image> shown;
            for (const auto& [name, show] : windows)
            {
                const auto file =
                    juce::String("frame-") + (dark ? "dark-" : "light-") + juce::String(size.x) + "-" + name;
                SCOPED_TRACE(file);
                editor->setColourSet(dark);
                editor->setSize(size.x, size.y);
                for (auto& window : holder().getWindows())
                    window->showWindow(false);
                show();
                const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
                ASSERT_TRUE(test::writePng(image, file));
                pictures[juce::String(size.x) + name + (dark ? "d" : "l")] = image;
                // Each window covers a good part of the frame with contents of its own.
                for (const auto& other : shown)
                    EXPECT_GT(test::differingPixels(image, other), size.x * size.y / 50);
                shown.push_back(image);
            }
        }
    // The two colour sets give two different pictures of each window.
    for (const auto& [key, dark] : pictures)
    {
        if (key.endsWith("d"))
        {
            EXPECT_GT(test::differingPixels(dark, pictures[key.dropLastCharacters(1) + "l"]),
                      dark.getWidth() * dark.getHeight() / 50)
                << key;
        }
    }
}

TEST_F(EditorFrameWiringTest, TheSaveFormStartsOnItsFirstPageAtEveryShowAndItsEndHidesTheWindow)
{
    auto& saveWindow = dynamic_cast<SavePresetWindow&>(holder().getSavePresetWindow());
    holder().showSavePresetWindow();
    auto& form = saveWindow.getForm();
    form.getNameEditor().setText("no bank chosen");
    // A save without a bank shows a message page; hiding and showing again returns to the form.
    // Clicks arrive through the message queue, behind whatever earlier tests of the process left
    // there: wait for their effect rather than a fixed time.
    form.getSaveButton().triggerClick();
    ASSERT_TRUE(test::pumpUntil([&] { return form.getCurrentPage() == SavePresetComponent::noBankPage; }))
        << "page " << form.getCurrentPage()
        << ", selected: " << form.getBanksTree().getSelectedFolder().getFullPathName();
    saveWindow.showWindow(false);
    holder().showSavePresetWindow();
    EXPECT_EQ(form.getCurrentPage(), SavePresetComponent::formPage);

    form.getCancelButton().triggerClick();
    EXPECT_TRUE(test::pumpUntil([&] { return !saveWindow.isShown(); }));
    EXPECT_FALSE(saveWindow.isShown());
    EXPECT_FALSE(saveWindow.isVisible());
}

TEST_F(EditorFrameWiringTest, ClosingTheEditorWithToolWindowsOpenIsClean)
{
    holder().showSavePresetWindow();
    holder().showFreezer();
    holder().showMidiPresetsBrowser();
    editor->footer->getConfirmWindow().showWindow(true);
    juce::Component::SafePointer<juce::Component> save(&holder().getSavePresetWindow());
    juce::Component::SafePointer<juce::Component> confirm(&editor->footer->getConfirmWindow());
    editor.reset();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(save, nullptr);
    EXPECT_EQ(confirm, nullptr);

    // A second editor on the same instance builds its frame again.
    openEditor();
    EXPECT_NE(editor->header, nullptr);
    EXPECT_NE(editor->windowsHolder, nullptr);
}

// Every source the frame listened to speaks once more after the editor closed, from the message
// thread and from another; a listener left behind would be called on freed memory (AddressSanitizer
// names it, a plain build usually crashes).
TEST_F(EditorFrameWiringTest, AClosedEditorHearsNothingItsProcessorSaysAfterwards)
{
    holder().showPresetsBrowser();
    holder().showMidiPresetsBrowser();
    holder().showFreezer();
    editor.reset();

    std::thread other(
        [this]
        {
            auto& params = processor.getParamSet();
            for (int i = 0; i < params.size(); ++i)
                params.getParamAt(i)->setValue(params.getParamAt(i)->maximum, ChangeSource::host);
            processor.setMidiEnabled(!processor.isMidiEnabled());
        });
    other.join();
    processor.gain->setValue(processor.gain->minimum, ChangeSource::widget, &processor.getUndoManager());
    processor.getFrozenStateManager()->setFrozen("gain", true);
    processor.getMidiMapper()->mapCcToParam(7, "gain");
    processor.startMidiLearn("pan");
    processor.stopMidiLearn();
    for (auto* manager : {processor.getPresetFileManager(), processor.getMidiPresetFileManager()})
    {
        const auto file = manager->getUserFolder().getChildFile("After close.bvpreset");
        EXPECT_TRUE(manager->savePresetFile(file));
        file.deleteFile();
    }
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_TRUE(processor.getUndoManager().canUndo());
}
} // namespace
