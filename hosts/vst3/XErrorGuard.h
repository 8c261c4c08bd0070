#pragma once

namespace quorin::host
{
/** Keeps X errors from ending the host. JUCE installs an X error handler only in applications,
    and Xlib's default handler exits the process on the first error; a host that opens a plug-in's
    editor gets errors the plug-in's windows cause too. Errors are counted and reported on stderr,
    except the harmless ones of a display without a window manager. */
class XErrorGuard
{
public:
    /** Installs the handler for the rest of the process; later calls do nothing. */
    static void install();
    /** Errors counted since install. */
    static int count();
};
} // namespace quorin::host
