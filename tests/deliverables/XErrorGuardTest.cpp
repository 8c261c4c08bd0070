// The headless host's X error guard, on the test display (run under xvfb-run).
// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/HostXWindows.h"
#include "hosts/vst3/XErrorGuard.h"
#include "tests/support/RawXlib.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace quorin::host;

namespace
{
// JUCE's harmless errors pass only from the connections the table allows them on: the host's own
// JUCE walking up from a window another client has just destroyed is harmless, a plug-in's
// connection doing the same would end a strict host. Each counted error's report says whose
// connection made the request and whose window it named.
TEST(XErrorGuardTest, passesOnlyTheHostsOwnHarmlessErrorsAndSaysWhoseEachErrorWas)
{
    if (!HostEditorWindow::hasDisplay())
        GTEST_SKIP() << "no display";
    const quorin::test::RawXlib xlib;
    ASSERT_TRUE(xlib.isLoaded());
    XErrorGuard::install();
    auto* host = static_cast<::Display*>(HostXWindows::display());
    ASSERT_NE(host, nullptr);
    // The plug-in's own connection to the same display, as a plug-in with a JUCE of its own has.
    auto* plugin = xlib.openDisplay(DisplayString(host));
    ASSERT_NE(plugin, nullptr);

    const auto goneWindow = [&](::Display* maker)
    {
        const auto window =
            xlib.createSimpleWindow(maker, xlib.defaultRootWindow(maker), 0, 0, 10, 10, 0, 0, 0);
        xlib.destroyWindow(maker, window);
        xlib.sync(maker, False);
        return window;
    };
    const auto queryTree = [&](::Display* d, ::Window window)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        juce::X11Symbols::getInstance()->xQueryTree(d, window, &root, &parent, &children, &count);
        if (children != nullptr)
            xlib.xFree(children);
    };
    const auto mapWindow = [&](::Display* d, ::Window window)
    {
        xlib.mapWindow(d, window);
        xlib.sync(d, False);
    };
    // JUCE names a window-manager atom the server lacks as None (it asks only for atoms that exist);
    // any other atom nobody made is a value the requester got wrong.
    const auto changePropertyWith = [&](Atom atom)
    {
        return [&xlib, atom](::Display* d, ::Window)
        {
            const unsigned char value = 0;
            xlib.changeProperty(d, xlib.defaultRootWindow(d), atom, XA_STRING, 8, PropModeReplace, &value, 1);
            xlib.sync(d, False);
        };
    };

    struct Case
    {
        const char* name;
        ::Display* from;
        ::Display* windowMaker;
        std::function<void(::Display*, ::Window)> request;
        bool counted;
        std::vector<std::string> report;
        bool namesTheWindow = true;
    };
    const std::vector<Case> cases{
        {"the host's walk from a window another connection destroyed", host, plugin, queryTree, false, {}},
        {"the host's walk from a window of its own", host, host, queryTree, false, {}},
        {"the plug-in's walk from a window the host destroyed",
         plugin,
         host,
         queryTree,
         true,
         {"X error 3 BadWindow of request 15.0 QueryTree on the plug-in's connection",
          "a window the host made"}},
        {"the plug-in's walk from a window of its own",
         plugin,
         plugin,
         queryTree,
         true,
         {"on the plug-in's connection", "a window the plug-in made"}},
        {"another request of the host's on a window of its own",
         host,
         host,
         mapWindow,
         true,
         {"X error 3 BadWindow of request 8.0 MapWindow on the host's connection", "a window the host made"}},
        {"another request of the host's on the plug-in's window",
         host,
         plugin,
         mapWindow,
         true,
         {"on the host's connection", "a window of another connection"}},
        {"a window-manager atom missing on the plug-in's connection",
         plugin,
         plugin,
         changePropertyWith(None),
         false,
         {}},
        {"an atom nobody made, not None, on the plug-in's connection",
         plugin,
         plugin,
         changePropertyWith((Atom)0x3fffffff),
         true,
         {"X error 5 BadAtom of request 18.0 ChangeProperty on the plug-in's connection",
          "resource 0x3fffffff"},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto window = goneWindow(c.windowMaker);
        const int before = XErrorGuard::count();
        testing::internal::CaptureStderr();
        c.request(c.from, window);
        const auto report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(XErrorGuard::count() - before, c.counted ? 1 : 0) << report;
        if (!c.counted)
        {
            EXPECT_EQ(report, "");
        }
        for (const auto& part : c.report)
            EXPECT_NE(report.find(part), std::string::npos) << "\"" << part << "\" in: " << report;
        if (c.counted && c.namesTheWindow)
        {
            EXPECT_NE(report.find(juce::String::toHexString((juce::int64)window).toStdString()),
                      std::string::npos)
                << report;
        }
    }
    xlib.closeDisplay(plugin);
}

// The handler a stand-in displaced, and the errors a swallowing handler took.
std::atomic<XErrorHandler> displacedByStandIn{nullptr};
std::atomic<int> swallowed{0};

// As a plug-in's trap does around one of its calls: other connections' errors pass on.
int standIn(::Display* display, XErrorEvent* event)
{
    const auto outer = displacedByStandIn.load();
    return outer != nullptr && outer != &standIn ? outer(display, event) : 0;
}

int swallowing(::Display*, XErrorEvent*)
{
    ++swallowed;
    return 0;
}

// The strict host's probe asks the chain of handlers, not which one is installed: a stand-in that
// passes other connections' errors on keeps it answering yes, also while one comes and goes on
// another thread as a plug-in's calls do; a handler that swallows them, left in the strict one's
// place, makes it answer no, and yes again once the strict one is back.
TEST(XErrorGuardTest, theStrictHostsProbeHearsThroughAStandInAndNoticesAHandlerLeftInItsPlace)
{
    if (!HostEditorWindow::hasDisplay())
        GTEST_SKIP() << "no display";
    const quorin::test::RawXlib xlib;
    ASSERT_TRUE(xlib.isLoaded());
    ASSERT_NE(HostXWindows::display(), nullptr);
    const XErrorGuard::Strict strict;
    ASSERT_TRUE(XErrorGuard::Strict::hearsErrorsOfOtherConnections());

    const auto replacedBy = [&](XErrorHandler handler, bool expected)
    {
        const auto strictOne = xlib.setErrorHandler(handler);
        displacedByStandIn = strictOne;
        EXPECT_EQ(XErrorGuard::Strict::hearsErrorsOfOtherConnections(), expected);
        EXPECT_EQ(xlib.setErrorHandler(strictOne), handler);
    };
    {
        SCOPED_TRACE("a stand-in in place");
        replacedBy(&standIn, true);
    }
    {
        SCOPED_TRACE("a swallowing handler in place");
        const int before = swallowed;
        replacedBy(&swallowing, false);
        EXPECT_GT(swallowed, before) << "the probe's error reached it";
    }
    EXPECT_TRUE(XErrorGuard::Strict::hearsErrorsOfOtherConnections()) << "the strict one back";

    // A stand-in coming and going on another thread, as the trap does around each call.
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread calls(
        [&]
        {
            while (!done)
            {
                displacedByStandIn = xlib.setErrorHandler(&standIn);
                std::this_thread::yield();
                xlib.setErrorHandler(displacedByStandIn.load());
                ++rounds;
            }
        });
    while (rounds == 0)
        std::this_thread::yield();
    int heard = 0;
    for (int probe = 0; probe < 200; ++probe)
        heard += XErrorGuard::Strict::hearsErrorsOfOtherConnections() ? 1 : 0;
    done = true;
    calls.join();
    EXPECT_EQ(heard, 200);
    EXPECT_GT(rounds, 1) << "the stand-in came and went";
}
} // namespace
