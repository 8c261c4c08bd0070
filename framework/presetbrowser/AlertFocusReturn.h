#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorin
{
/** Gives the keyboard focus back to a component's window once a modal alert over it has gone.

    Without a window manager the X focus reverts to the desktop's root when the alert's window
    closes: the plug-in then counts as not in front, and its tool windows hide until the next click.
    The alert's window had the last user input, so JUCE's own focus request (stamped with the
    window's last user time) would be ignored by the server: this one is stamped "now". */
class AlertFocusReturn
{
public:
    /** Attaches the return to the currently modal component (an alert just shown over the owner);
        then runs afterwards, on the message thread, while the owner exists. */
    static void afterCurrentAlert(juce::Component& owner, std::function<void()> then);

    /** Gives the X input focus to the window of the component, at once. */
    static void focusWindowOf(juce::Component& component);
};
} // namespace quorin
