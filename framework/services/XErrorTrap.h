#pragma once

namespace quorin
{
/** Keeps the X errors of the plug-in's own requests away from the host.

    Xlib has one error handler per process, and a host's handler may end the process on any error
    (GDK's does). A window the host has just destroyed can make any of the plug-in's requests fail,
    so every Xlib call that JUCE makes for this library on its display runs with a handler of ours
    in place: it drops the errors of the display this thread is calling for and passes any other
    error to the handler it displaced. That handler is back as soon as the call returns, so nothing
    of ours stays installed between calls. Errors arrive only while a call reads from the display,
    so errors of earlier asynchronous requests are trapped by the call that reads them. */
class XErrorTrap
{
public:
    /** Routes this library's X calls through the trap; call it before the plug-in's windows open.
        Calling it again is cheap, and needed after JUCE reloads its X library. Does nothing without
        X. Message thread. Returns whether the calls are routed. */
    static bool protect();

    /** Errors the trap has kept from the host so far, in this library. */
    static int trappedErrors();
};
} // namespace quorin
