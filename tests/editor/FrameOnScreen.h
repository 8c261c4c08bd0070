#pragma once

// The framework's frame with the test editor in a real window on the test display, used through
// the X server's own pointer and keyboard (XTEST), without a window manager or under openbox, as a
// user meets it.
#include "framework/editor/PluginEditor.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/PngOutput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace quorin::test
{
/** Parameter: whether openbox runs on the display. */
class FrameOnScreen : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";
        ASSERT_TRUE(input.isAvailable()) << "no XTEST on the display";
        if (GetParam())
        {
            if (!juce::File("/usr/bin/openbox").existsAsFile())
                GTEST_SKIP() << "openbox is not installed";
            // The test's data folders stand in for the user's: the manager finds its themes in the
            // system's.
            windowManager.emplace(
                juce::StringArray{"env", "XDG_DATA_DIRS=/usr/local/share:/usr/share", "openbox"});
            ASSERT_TRUE(windowManager->isRunning()) << "the display has a window manager already";
        }
        processor = std::make_unique<FrameTestProcessor>();
        processor->getSettings()->setValue("checkVersionOnStartup", "0");
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        windowManager.reset();
        EXPECT_EQ(ScopedXErrorHandler::errors().load(), 0);
    }

    /** The editor in a window of its own, as a host shows it, on screen where JUCE has it, with the
        pointer away from it. */
    FrameTestEditor& openOnScreen()
    {
        editor.reset(static_cast<FrameTestEditor*>(processor->createEditor()));
        editor->setSize(900, 450);
        editor->setTopLeftPosition(60, 40);
        editor->addToDesktop(juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible(true);
        // Shown by the server where JUCE has it, once a window manager has placed it.
        EXPECT_TRUE(input.waitUntilOnScreen(*editor)) << "the window never showed";
        EXPECT_TRUE(input.waitUntilJuceHasItsPlace(*editor)) << "JUCE never took the window's place";
        input.moveTo({1900, 1060});
        // As a host that holds its plug-in's window gives it the focus; a window manager gives it
        // to the new window itself.
        if (!GetParam())
            input.focus(*editor);
        // The move detector's first sight of the window in front counts as a move, which closes
        // menus: a poll of its own now, in place of its timer's, which a loaded machine can delay
        // until the test's first menu is open.
        editor->moveDetector->timerCallback();
        return *editor;
    }

    void closeEditor()
    {
        if (editor == nullptr)
            return;
        editor->removeFromDesktop();
        editor.reset();
        // What the editor's end posted runs while the processor and the test's windows live.
        EXPECT_TRUE(runMessagesPostedSoFar());
    }

    /** Clicks the entry of the open menu whose accessible title is the text, once JUCE takes clicks
        on it (not in a menu's first 250 ms), and waits until the menu has gone with the choice. */
    void choose(const juce::String& text)
    {
        juce::Component* entry = nullptr;
        ASSERT_TRUE(
            pumpUntil([&] { return (entry = findShowingByTitle(text, juce::AccessibilityRole::menuItem)); },
                      onScreenEventMs))
            << "no menu entry " << text;
        runUntilMenuTakesClicks(juce::Time::getMillisecondCounterHiRes());
        // The menu may have made its entries anew meanwhile.
        ASSERT_NE(entry = findShowingByTitle(text, juce::AccessibilityRole::menuItem), nullptr)
            << "the menu closed";
        juce::Component::SafePointer<juce::Component> shown(entry);
        input.click(*entry);
        EXPECT_TRUE(pumpUntil([&] { return shown == nullptr || !shown->isShowing(); }, onScreenEventMs))
            << "the menu stayed open after " << text;
    }

    /** Opens a menu by clicking its button, then chooses the entry. */
    void openAndChoose(juce::Component& menuButton, const juce::String& text)
    {
        input.click(menuButton);
        choose(text);
    }

    /** What the screen shows of a component now. */
    juce::Image onScreen(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true);
    }

    std::optional<ScopedWindowManager> windowManager;
    ScopedXErrorHandler xErrors;
    XTestInput input;
    std::unique_ptr<FrameTestProcessor> processor;
    std::unique_ptr<FrameTestEditor> editor;
};

inline std::string windowManagerName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "openbox" : "noWindowManager";
}
} // namespace quorin::test
