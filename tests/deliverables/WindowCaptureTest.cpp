// Reading a window off the screen: another window counts as lying over it only where it lies over
// the window's own part of the screen, not elsewhere on the host's window around it (a host's
// window is often larger than the plug-in's view inside it).
// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "hosts/vst3/HostEditorWindow.h"
#include "tests/support/RawXlib.h"

using namespace quorin::host;

namespace
{
TEST(WindowCapture, anotherWindowCoversAViewOnlyOverTheViewItself)
{
    if (!HostEditorWindow::hasDisplay())
        GTEST_SKIP() << "no display";
    const quorin::test::RawXlib xlib;
    ASSERT_TRUE(xlib.isLoaded());
    // A host's window with a plug-in's view inside it, made by another client of the display.
    auto* client = xlib.openDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    const auto root = xlib.defaultRootWindow(client);
    const auto hostWindow = xlib.createSimpleWindow(client, root, 100, 100, 400, 300, 0, 0, 0);
    const auto view = xlib.createSimpleWindow(client, hostWindow, 50, 40, 200, 100, 0, 0, 0xffffff);
    xlib.mapWindow(client, view);
    xlib.mapWindow(client, hostWindow);
    xlib.sync(client, False);

    const struct
    {
        const char* where;
        juce::Rectangle<int> bounds;
        bool covers;
    } cases[] = {
        {"over the view's corner", {130, 120, 40, 40}, true},
        {"over the view's last column", {349, 180, 40, 40}, true},
        {"over the host's window right of the view", {350, 180, 40, 40}, false},
        {"over the host's window below the view", {200, 240, 60, 60}, false},
        {"off the host's window", {700, 600, 60, 60}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        // Mapped last, it lies above the host's window.
        const auto other =
            xlib.createSimpleWindow(client, root, c.bounds.getX(), c.bounds.getY(),
                                    (unsigned)c.bounds.getWidth(), (unsigned)c.bounds.getHeight(), 0, 0, 0);
        xlib.mapWindow(client, other);
        xlib.sync(client, False);
        bool covered = !c.covers;
        const auto picture = HostEditorWindow::capture(view, &covered);
        ASSERT_TRUE(picture.isValid());
        EXPECT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 200, 100));
        EXPECT_EQ(covered, c.covers);
        xlib.destroyWindow(client, other);
        xlib.sync(client, False);
    }
    xlib.destroyWindow(client, hostWindow);
    xlib.closeDisplay(client);
}
} // namespace
