#pragma once

#include "hosts/HarmlessXErrors.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace quorin::test
{
/** Installs an X error handler for the test process while it lives. JUCE installs one only in
    applications, and Xlib's default handler ends the process on the first error. The handler counts
    the errors instead, all but JUCE's harmless ones (the hosts' table: the process's JUCE is the
    host's own). Xlib is looked up at run time, as JUCE itself loads it. */
class ScopedXErrorHandler
{
public:
    ScopedXErrorHandler()
    {
        if (auto* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
            lib != nullptr || (lib = dlopen("libX11.so.6", RTLD_LAZY)))
            if (auto* set = reinterpret_cast<SetHandler>(dlsym(lib, "XSetErrorHandler")))
            {
                setHandler = set;
                previous = setHandler(&onError);
            }
    }

    ~ScopedXErrorHandler()
    {
        if (setHandler != nullptr)
            setHandler(previous);
    }

    static std::atomic<int>& errors()
    {
        static std::atomic<int> count{0};
        return count;
    }

    /** The connection of a test's stand-in for another application: its errors (a piece sent to a
        requestor window that has just gone) would be that application's own, not counted here. */
    static std::atomic<void*>& foreignDisplay()
    {
        static std::atomic<void*> display{nullptr};
        return display;
    }

    /** The connection of the tests' input through XTEST: its questions about JUCE's windows (one
        being made or just closed) may find none, which it takes as "not yet". */
    static std::atomic<void*>& inputDisplay()
    {
        static std::atomic<void*> display{nullptr};
        return display;
    }

private:
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);

    /** The start of Xlib's XErrorEvent. */
    struct ErrorEvent
    {
        int type;
        void* display;
        unsigned long resourceId;
        unsigned long serial;
        unsigned char errorCode;
        unsigned char requestCode;
        unsigned char minorCode;
    };

    static int onError(void*, void* event)
    {
        auto* e = static_cast<const ErrorEvent*>(event);
        if (e != nullptr && e->display != nullptr &&
            (e->display == foreignDisplay().load() || e->display == inputDisplay().load()))
            return 0;
        if (e != nullptr && quorin::host::isHarmlessXError(e->errorCode, e->requestCode, true, e->resourceId))
            return 0;
        ++errors();
        if (e != nullptr)
            std::fprintf(stderr, "X error %d of request %d.%d\n", e->errorCode, e->requestCode, e->minorCode);
        return 0;
    }

    SetHandler setHandler = nullptr;
    Handler previous = nullptr;
};
} // namespace quorin::test
