#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quorin::test
{
/** Runs a window manager on the test display while it lives, unless the display has one already
    (then the one started gives up at once). Tests of menus and call-outs behave there as on a desktop. */
class ScopedWindowManager
{
public:
    ScopedWindowManager()
        : ScopedWindowManager(juce::StringArray{"matchbox-window-manager", "-use_titlebar", "no"})
    {
    }

    /** Runs the given window manager command instead (its program must be installed). */
    explicit ScopedWindowManager(const juce::StringArray& command)
    {
        if (std::getenv("DISPLAY") != nullptr && manager.start(command, 0))
            juce::Thread::sleep(300);
    }

    bool isRunning() const { return manager.isRunning(); }

    ~ScopedWindowManager()
    {
        if (manager.isRunning())
            manager.kill();
    }

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

private:
    juce::ChildProcess manager;
};
} // namespace quorin::test
