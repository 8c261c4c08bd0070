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
    {
        if (std::getenv("DISPLAY") != nullptr &&
            manager.start(juce::StringArray{"matchbox-window-manager", "-use_titlebar", "no"}, 0))
            juce::Thread::sleep(150);
    }

    ~ScopedWindowManager()
    {
        if (manager.isRunning())
            manager.kill();
    }

private:
    juce::ChildProcess manager;
};
} // namespace quorin::test
