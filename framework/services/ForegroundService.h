#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Whether the plug-in's process owns the window that has the desktop's focus. Behind an interface
    so that tests can decide it; the hover displays show nothing while another application is in front. */
class ForegroundService
{
public:
    virtual ~ForegroundService() = default;

    virtual bool isProcessInForeground() const = 0;

    /** The platform's answer (on Linux the host's windows count, see DesktopWindows); process-wide. */
    static const ForegroundService& system();

    /** Has JUCE take a loss of the system's focus that it has not been told of yet, as its own notice
        would: the window of JUCE's focused component no longer has the focus. Called before closing
        anything on a lost foreground, which an answer above can see first: a menu or window closed
        while JUCE still had a focused component would bring that window to the front and take the
        focus back from the application the user went to. Message thread only. */
    static void takeLossOfFocusNow();

    /** After a loss taken so, gives the focus back to the window that lost it when the system's
        focus is back there before JUCE has seen either: JUCE then ignores the return. Called when
        the foreground comes back. Message thread only. */
    static void takeReturnOfFocusNow();
};
} // namespace quorin
