// The window manager the on-screen tests run their editors under ends with the test that started
// it, however that test ends: CTest kills a test past its time, and a manager left behind would
// manage the display for every test after it.
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>

namespace quorin::test
{
namespace
{
constexpr const char* reportVariable = "QUORIN_WINDOW_MANAGER_REPORT";

/** Whether a process still runs (one ended but not reaped yet counts as ended). */
bool runs(pid_t process)
{
    const auto state = juce::File("/proc/" + juce::String(process) + "/stat").loadFileAsString();
    return state.isNotEmpty() && state.fromLastOccurrenceOf(")", false, false).trim()[0] != 'Z';
}

TEST(WindowManagerOnDisplay, endsWithTheTestThatStartedItEvenWhenTheTestIsKilled)
{
    if (const char* report = std::getenv(reportVariable))
    {
        // The test that is killed: it starts its manager, says which process runs it, and waits.
        ScopedWindowManager manager;
        juce::File(report).replaceWithText(juce::String(manager.processId()));
        for (;;)
            ::pause();
    }
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    const auto report = juce::File::createTempFile(".pid");
    ::setenv(reportVariable, report.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess killedTest;
    const bool started = killedTest.start(
        juce::StringArray{juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName(),
                          "--gtest_filter=WindowManagerOnDisplay.*"},
        0);
    ::unsetenv(reportVariable);
    ASSERT_TRUE(started);
    ASSERT_TRUE(pumpUntil([&] { return report.loadFileAsString().isNotEmpty() || !killedTest.isRunning(); }));
    const pid_t manager = report.loadFileAsString().getIntValue();
    report.deleteFile();
    ASSERT_GT(manager, 0) << "the display has a window manager already";

    ASSERT_TRUE(killedTest.kill());
    killedTest.waitForProcessToFinish(onScreenEventMs);
    EXPECT_TRUE(pumpUntil([&] { return !runs(manager); })) << "the killed test's manager lives on";
    ScopedWindowManager next;
    EXPECT_TRUE(next.isRunning()) << "the next test's manager found the display managed";
}
} // namespace
} // namespace quorin::test
