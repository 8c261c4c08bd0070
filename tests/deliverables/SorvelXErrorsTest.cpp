// The editor of the built Sorvel64.vst3 in a host as strict as a GTK one, whose X error handler
// ends the process on any X error (run under xvfb-run).
#include "hosts/MessageLoop.h"
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XErrorGuard.h"

#include <gtest/gtest.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
/** Runs the loop until a round finds nothing waiting: the focus change has been synced at the
    server, so the plug-in's events about it are there to read, and what it posts on them runs too. */
void letThePluginHandleIt()
{
    EXPECT_TRUE(quorin::MessageLoop::runUntilIdle());
}

TEST(SorvelXErrorsTest, closedAndReopenedTwentyTimesWhileTheFocusMovesItRaisesNoXErrorInAStrictHost)
{
    if (!HostEditorWindow::hasDisplay())
        GTEST_SKIP() << "no display";
    HeadlessHost host;
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    const XErrorGuard::Strict strict;

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        auto window =
            std::make_unique<HostEditorWindow>(*host.plugin(), juce::Point<int>(40 + 10 * round, 40));
        ASSERT_TRUE(window->isOpen());
        // A user's clicks move the focus between the host's window and the editor.
        for (int click = 0; click < 3; ++click)
        {
            window->focusEditor();
            letThePluginHandleIt();
            window->focusHostWindow();
            letThePluginHandleIt();
        }
        if (round % 2 == 0)
            window->focusEditor();
        letThePluginHandleIt();
        // Mostly closed by the title-bar button, now and then by the host detaching the view first.
        if (round % 4 != 3)
            window->closeFromTitleBar();
        window.reset();
        // The editor goes once it has had its rounds, then what its end posted runs.
        HostEditorWindow::finishClosing(host.plugin());
        letThePluginHandleIt();

        ASSERT_EQ(XErrorGuard::Strict::errors(), 0) << "an X error would have ended the host";
        ASSERT_TRUE(XErrorGuard::Strict::hearsErrorsOfOtherConnections())
            << "the plug-in left a handler of its own in the strict one's place";
    }
}
} // namespace

#endif
