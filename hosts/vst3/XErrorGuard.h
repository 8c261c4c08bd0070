#pragma once

namespace quorin::host
{
/** Keeps X errors from ending the host. JUCE installs an X error handler only in applications,
    and Xlib's default handler exits the process on the first error; a host that opens a plug-in's
    editor gets errors the plug-in's windows cause too. Errors are counted and reported on stderr
    with the connection they came from (the host's own or the plug-in's) and, for a window, the
    connection that made it; JUCE's harmless ones (HarmlessXErrors.h) pass, those the table allows
    only the host's own JUCE only from that connection. */
class XErrorGuard
{
public:
    /** Installs the handler for the rest of the process; later calls do nothing. */
    static void install();
    /** Errors counted since install. */
    static int count();

    /** A host as strict as a GTK one, whose handler ends the process on any X error: while it
        exists every error that reaches it from a connection other than the host's own (the
        plug-in's) counts as fatal. The host's own errors are only reported: a GTK host makes none of
        JUCE's requests and traps its own risky ones. The handler that was there before comes back
        at the end. */
    class Strict
    {
    public:
        Strict();
        ~Strict();
        Strict(const Strict&) = delete;
        Strict& operator=(const Strict&) = delete;

        /** Errors that would have ended a strict host. */
        static int errors();
        /** Whether an error of another connection still reaches the strict handler: a request of a
            connection of the guard's own fails on purpose, and the strict handler has to hear it. A
            stand-in that passes such errors on (a plug-in's trap around one of its calls, on any
            thread) keeps the answer true; a handler left in the strict one's place that swallows
            them makes it false. The thread that made the Strict. */
        static bool hearsErrorsOfOtherConnections();
    };
};
} // namespace quorin::host
