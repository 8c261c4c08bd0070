// Google Test first: the Xlib headers define None, which it uses as a name.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/XErrorTrap.h"
#include "tests/support/RawXlib.h"

#include <atomic>
#include <functional>
#include <thread>

namespace quorin
{
namespace
{
/** A host's handler that ends nothing but counts every error that reaches it, installed as a GTK
    host installs its own for the whole process. */
class HostHandler
{
public:
    explicit HostHandler(const test::RawXlib& xlibToUse) : xlib(xlibToUse)
    {
        errors = 0;
        // Keeps the handler this call returns so the destructor can put it back.
        previous = xlib.setErrorHandler(&onError);
    }
    ~HostHandler() { xlib.setErrorHandler(previous); }

    // Installs onError again and compares what that call returns with onError, so a true result
    // means nothing replaced it in between; either way onError is left installed.
    bool isInstalled() const
    {
        const auto current = xlib.setErrorHandler(&onError);
        return current == &onError;
    }

    // Static because the callback gets no object to reach a member through. Atomic because the
    // third test's host errors are counted on its own thread. The constructor zeroes it so each
    // test counts from nothing.
    static inline std::atomic<int> errors{0};

private:
    static int onError(::Display*, XErrorEvent*)
    {
        ++errors;
        return 0;
    }

    const test::RawXlib& xlib;
    XErrorHandler previous = nullptr;
};

class XErrorTrapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips when there is no X display or the raw library failed to load.
        auto* windows = juce::XWindowSystem::getInstance();
        display = windows != nullptr ? windows->getDisplay() : nullptr;
        if (display == nullptr || !xlib.isLoaded())
            GTEST_SKIP() << "needs a display";
        // Another client's window that no longer exists, as a window the host has destroyed.
        other = xlib.openDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        // The window is created and destroyed on the separate connection, and the sync makes the
        // server process the destroy first, so every later request naming it fails.
        gone = xlib.createSimpleWindow(other, xlib.defaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
        xlib.destroyWindow(other, gone);
        xlib.sync(other, False);
        // Every test below needs the trap already in place before it issues any request.
        ASSERT_TRUE(XErrorTrap::protect());
    }

    void TearDown() override
    {
        if (other != nullptr)
            xlib.closeDisplay(other);
    }

    test::RawXlib xlib;
    // Calls through JUCE's table are the library's requests, while calls through xlib act as the
    // host.
    juce::X11Symbols& x = *juce::X11Symbols::getInstance();
    ::Display* display = nullptr;
    ::Display* other = nullptr;
    ::Window gone = 0;
};

TEST_F(XErrorTrapTest, ErrorsOfTheLibrarysRequestsNeverReachTheHostsHandlerWhichIsBackAfterEveryCall)
{
    const HostHandler host(xlib);
    // One request with a reply, one property read, and replyless requests whose errors only arrive
    // at the final sync.
    const std::pair<const char*, std::function<void()>> requests[] = {
        {"a request with a reply",
         [&]
         {
             ::Window root = 0, parent = 0, *children = nullptr;
             unsigned int count = 0;
             x.xQueryTree(display, gone, &root, &parent, &children, &count);
         }},
        {"a property read",
         [&]
         {
             Atom type = 0;
             int format = 0;
             unsigned long items = 0, remaining = 0;
             unsigned char* data = nullptr;
             x.xGetWindowProperty(display, gone, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format,
                                  &items, &remaining, &data);
         }},
        {"requests without a reply, whose errors a later call reads",
         [&]
         {
             x.xMapWindow(display, gone);
             x.xSetInputFocus(display, gone, RevertToParent, CurrentTime);
             x.xDestroyWindow(display, gone);
             x.xSync(display, False);
         }},
    };
    for (const auto& [name, request] : requests)
    {
        SCOPED_TRACE(name);
        // Each request must add at least one trapped error, as the destroyed window makes every
        // request fail.
        const int trappedBefore = XErrorTrap::trappedErrors();
        request();
        EXPECT_EQ(HostHandler::errors.load(), 0);
        EXPECT_GT(XErrorTrap::trappedErrors(), trappedBefore);
        EXPECT_TRUE(host.isInstalled());
    }
}

TEST_F(XErrorTrapTest, AHandlerTheLibraryInstallsItselfStillSeesTheErrorsItWaitsFor)
{
    // As JUCE's probe of shared-memory images does.
    const HostHandler host(xlib);
    static std::atomic<int> seen{0};
    seen = 0;
    // The comma expression counts the error and returns 0; the handler in place before is kept to
    // restore afterwards.
    const auto before = x.xSetErrorHandler([](::Display*, XErrorEvent*) { return ++seen, 0; });
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    x.xQueryTree(display, gone, &root, &parent, &children, &count);
    // Syncing before restoring makes sure the error is delivered while this handler is still
    // installed.
    x.xSync(display, False);
    x.xSetErrorHandler(before);

    // Exactly one error, from the single tree query.
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(HostHandler::errors.load(), 0);
    EXPECT_TRUE(host.isInstalled());
}

TEST_F(XErrorTrapTest, ErrorsOfAnotherDisplayReachTheHostsHandlerWhileTheLibraryCallsOnAnotherThread)
{
    const HostHandler host(xlib);
    constexpr int hostErrors = 40;
    std::atomic<bool> done{false};
    std::thread hostThread(
        [&]
        {
            for (int i = 0; i < hostErrors; ++i)
            {
                // Each iteration makes exactly one error on the host's connection, and the sync
                // delivers it on this thread, giving 40 in all.
                xlib.mapWindow(other, gone);
                xlib.sync(other, False);
            }
            done = true;
        });
    int calls = 0;
    // Keeps issuing library requests for as long as the host thread runs, so the library's calls
    // overlap the host's errors.
    while (!done.load())
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        x.xQueryTree(display, gone, &root, &parent, &children, &count);
        ++calls;
    }
    hostThread.join();

    EXPECT_GT(calls, 0);
    // Exactly 40: the host sees all of its own errors, and none of the tree queries' errors reach
    // it.
    EXPECT_EQ(HostHandler::errors.load(), hostErrors)
        << "every error of the host's display, and none of ours";
    EXPECT_TRUE(host.isInstalled());
}
} // namespace
} // namespace quorin
