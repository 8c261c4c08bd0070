#pragma once

// Only for the host's sources that talk to the X server themselves; JUCE's headers clash with
// Xlib's macros, so those sources include no JUCE header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace quorin::host
{
/** The Xlib functions the host calls, looked up at run time as JUCE itself loads the library, so the
    host links no X library. */
struct XlibFunctions
{
    /** Looked up once per process. */
    static const XlibFunctions& get()
    {
        static const XlibFunctions functions;
        return functions;
    }

    bool isComplete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr &&
               getImage != nullptr && queryTree != nullptr && resizeWindow != nullptr &&
               freeData != nullptr && sync != nullptr && setErrorHandler != nullptr;
    }

    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long,
                        int) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned int, unsigned int) = nullptr;
    int (*freeData)(void*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    /** An error handler for requests about windows that may go away between the question and the
        answer: no reason to end the host. */
    static int ignoreError(Display*, XErrorEvent*) { return 0; }

private:
    XlibFunctions()
    {
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = dlopen("libX11.so.6", RTLD_LAZY);
        if (library == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(library, "XCloseDisplay"));
        getAttributes = reinterpret_cast<decltype(getAttributes)>(dlsym(library, "XGetWindowAttributes"));
        getImage = reinterpret_cast<decltype(getImage)>(dlsym(library, "XGetImage"));
        queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(library, "XQueryTree"));
        resizeWindow = reinterpret_cast<decltype(resizeWindow)>(dlsym(library, "XResizeWindow"));
        freeData = reinterpret_cast<decltype(freeData)>(dlsym(library, "XFree"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library, "XSync"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    }
};
} // namespace quorin::host
