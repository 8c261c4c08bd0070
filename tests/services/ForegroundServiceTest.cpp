// Google Test first: the Xlib headers define None, which it uses as a name.
#include "hosts/MessageLoop.h"
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/DesktopWindows.h"
#include "framework/services/ForegroundService.h"
#include "hosts/MessageLoop.h"
#include "tests/support/RawXlib.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"

#include <unistd.h>

#include <map>
#include <optional>

namespace quorin
{
namespace
{
constexpr long ownProcess = 4242, otherProcess = 77;

/** A desktop of numbered windows: parents, announced processes, the active and the focus window. */
struct FakeDesktop final : DesktopWindows
{
    std::optional<unsigned long> activeWindow() const override { return active; }
    unsigned long focusWindow() const override { return focus; }
    unsigned long parentOf(unsigned long window) const override
    {
        const auto found = parents.find(window);
        return found != parents.end() ? found->second : 0;
    }
    long processOf(unsigned long window) const override
    {
        const auto found = processes.find(window);
        return found != processes.end() ? found->second : 0;
    }
    std::vector<unsigned long> ownWindows() const override { return own; }

    std::optional<unsigned long> active;
    unsigned long focus = 0;
    std::map<unsigned long, unsigned long> parents;
    std::map<unsigned long, long> processes;
    std::vector<unsigned long> own;
};

TEST(ForegroundService, TheProcessOwnsTheActiveWindowWhenItAnnouncesTheProcessOrHoldsOneOfItsWindows)
{
    // Root 1. The host's top-level 10 (this process) with its focus child 11 and the editor 12 inside
    // its child 13; another application's top-level 20 and its child 21; a host 30 of another process
    // that holds the editor 32 (a view embedded across processes); a tool window 40 of ours.
    FakeDesktop desktop;
    desktop.parents = {{1, 0},  {10, 1},  {11, 10}, {13, 10}, {12, 13},
                       {20, 1}, {21, 20}, {30, 1},  {32, 30}, {40, 1}};
    desktop.processes = {{10, ownProcess}, {20, otherProcess}, {30, otherProcess}, {40, ownProcess}};
    desktop.own = {12, 32, 40};

    struct Case
    {
        const char* name;
        std::optional<unsigned long> active;
        unsigned long focus;
        bool expected;
    };
    const Case cases[] = {
        {"the host's window is active", 10, 0, true},
        {"a tool window is active", 40, 0, true},
        {"another application is active", 20, 12, false},
        {"another process's window that holds the editor is active", 30, 0, true},
        {"the window manager names no window", 0, 12, false},
        {"an active window that is gone", 99, 0, false},
        {"no window manager: the focus in a child of the host's window", std::nullopt, 11, true},
        {"no window manager: the focus in the editor", std::nullopt, 12, true},
        {"no window manager: the focus beside the editor in a host of another process", std::nullopt, 30,
         true},
        {"no window manager: the focus in another application", std::nullopt, 21, false},
        {"no window manager: no focus", std::nullopt, 0, false},
        {"no window manager: the focus on the root", std::nullopt, 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        desktop.active = c.active;
        desktop.focus = c.focus;
        EXPECT_EQ(desktop.ownedBy(ownProcess), c.expected);
    }
}

/** Real windows on the test display: JUCE's windows of this process, and windows of another client
    that announce a process (this one, as a host's windows do, or another). */
class ForegroundOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr || !xlib.isLoaded())
            GTEST_SKIP() << "needs a display";
        if (withWindowManager)
            windowManager.emplace();
        client = xlib.openDisplay(nullptr);
        ASSERT_NE(client, nullptr);
        hostWindow = clientWindow(getpid(), 0);
        otherApplication = clientWindow(1, 300);
        otherHost = clientWindow(1, 600);

        ownWindow.setBounds(900, 0, 120, 80);
        ownWindow.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        ownWindow.setVisible(true);
        embedded.setBounds(0, 0, 50, 50);
        embedded.addToDesktop(0, (void*)(juce::pointer_sized_uint)otherHost);
        embedded.setVisible(true);
        // Focus can only go to a window the server shows; with a window manager, activate() waits.
        if (!withWindowManager)
        {
            ASSERT_TRUE(quorin::test::pumpUntil([this] { return xlib.isViewable(client, ownTopLevel()); }));
        }
    }

    void TearDown() override
    {
        embedded.removeFromDesktop();
        ownWindow.removeFromDesktop();
        if (client != nullptr)
            xlib.closeDisplay(client);
    }

    ::Window clientWindow(long process, int x)
    {
        const auto window =
            xlib.createSimpleWindow(client, xlib.defaultRootWindow(client), x, 0, 200, 150, 0, 0, 0);
        const long value = process;
        xlib.changeProperty(client, window, xlib.internAtom(client, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
        xlib.mapWindow(client, window);
        xlib.sync(client, False);
        return window;
    }

    ::Window ownTopLevel() const { return (::Window)(juce::pointer_sized_uint)ownWindow.getWindowHandle(); }

    /** Which of the cases, in order: the host's window, another application, another process's window
        that holds the editor, a window of JUCE's. */
    std::vector<std::pair<const char*, ::Window>> windows() const
    {
        return {{"the host's window", hostWindow},
                {"another application", otherApplication},
                {"another process's window that holds the editor", otherHost},
                {"a window of JUCE's", ownTopLevel()}};
    }
    static constexpr bool inForeground[] = {true, false, true, true};

    bool withWindowManager = false;
    std::optional<test::ScopedWindowManager> windowManager;
    test::ScopedXErrorHandler xErrors;
    test::RawXlib xlib;
    ::Display* client = nullptr;
    ::Window hostWindow = 0, otherApplication = 0, otherHost = 0;
    juce::Component ownWindow, embedded;
};

TEST_F(ForegroundOnDisplay, WithoutAWindowManagerTheFocusDecides)
{
    const auto cases = windows();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        xlib.setInputFocus(client, cases[i].second, RevertToParent, CurrentTime);
        xlib.sync(client, False);
        EXPECT_EQ(ForegroundService::system().isProcessInForeground(), inForeground[i]);
    }
}

class ForegroundWithWindowManager : public ForegroundOnDisplay
{
protected:
    ForegroundWithWindowManager() { withWindowManager = true; }

    /** Asks the window manager to activate a window, as a click on it does; false when it never
        announces the window active. */
    bool activate(::Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = xlib.internAtom(client, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1;
        event.xclient.data.l[1] = CurrentTime;
        xlib.sendEvent(client, xlib.defaultRootWindow(client), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
        xlib.sync(client, False);
        return quorin::test::pumpUntil(
            [window]
            {
                const auto desktop = DesktopWindows::ofJuceDisplay();
                return desktop != nullptr && desktop->activeWindow() == window;
            });
    }
};

TEST_F(ForegroundWithWindowManager, TheActiveWindowDecides)
{
    const auto cases = windows();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        if (!activate(cases[i].second))
            GTEST_SKIP() << "the window manager does not announce the active window";
        EXPECT_EQ(ForegroundService::system().isProcessInForeground(), inForeground[i]);
    }
}
} // namespace
} // namespace quorin
