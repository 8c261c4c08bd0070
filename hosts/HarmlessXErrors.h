#pragma once

namespace quorin::host
{
/** The X errors JUCE's own requests raise without any fault, one table for every X error handler of
    our hosts and tests. Codes as on the wire (X.h and Xproto.h), so that it needs no X headers. */
struct HarmlessXError
{
    unsigned char error, request;
    /** Harmless from any connection in the process. Otherwise only from the host's own JUCE: a
        plug-in's connection making it would end a strict host all the same, whose error handler (Xlib
        has one per process) sees every connection's errors. */
    bool fromAnyConnection;
    /** Harmless only when the resource the error names is None: JUCE names an atom the server lacks
        as None, and any other atom nobody made is a value the requester got wrong. */
    bool onlyForNone = false;
};

inline constexpr unsigned char badWindowError = 3, badAtomError = 5;
inline constexpr unsigned char queryTreeRequest = 15, changePropertyRequest = 18, getPropertyRequest = 20;

inline constexpr HarmlessXError harmlessXErrors[] = {
    // Without a window manager the window-manager atoms JUCE names do not exist, and its property
    // requests with them fail: a trait of the test display, not of either program.
    {badAtomError, changePropertyRequest, true, true},
    {badAtomError, getPropertyRequest, true, true},
    // JUCE asks whether a window of its own has the keyboard focus by walking up from the focused
    // window, which another client (or a menu of its own just closed) may destroy between two of its
    // questions; it takes the failure as "not ours". A GTK host makes no such walk.
    {badWindowError, queryTreeRequest, false},
};

/** Whether an error of the given connection, naming the given resource, is one of the harmless ones:
    fromHostsOwnJuce for the host's own JUCE display (in a test process, the process's JUCE). */
inline bool isHarmlessXError(int error, int request, bool fromHostsOwnJuce, unsigned long resource)
{
    for (const auto& harmless : harmlessXErrors)
        if (harmless.error == error && harmless.request == request &&
            (harmless.fromAnyConnection || fromHostsOwnJuce) && (!harmless.onlyForNone || resource == 0))
            return true;
    return false;
}
} // namespace quorin::host
