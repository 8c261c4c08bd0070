#pragma once

// Include after juce_gui_basics.h with JUCE_GUI_BASICS_INCLUDE_XHEADERS set (for the Xlib types).
#include <dlfcn.h>

namespace quorin::test
{
/** Xlib itself, outside JUCE's table of X functions (which the plug-in's trap routes): what another
    client, a host or another application, does on the display. Looked up at run time, as JUCE
    loads Xlib. */
struct RawXlib
{
    RawXlib()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = dlopen("libX11.so.6", RTLD_LAZY);
        load(openDisplay, "XOpenDisplay");
        load(closeDisplay, "XCloseDisplay");
        load(defaultRootWindow, "XDefaultRootWindow");
        load(createSimpleWindow, "XCreateSimpleWindow");
        load(destroyWindow, "XDestroyWindow");
        load(mapWindow, "XMapWindow");
        load(sync, "XSync");
        load(setErrorHandler, "XSetErrorHandler");
        load(setInputFocus, "XSetInputFocus");
        load(internAtom, "XInternAtom");
        load(changeProperty, "XChangeProperty");
        load(sendEvent, "XSendEvent");
    }

    bool isLoaded() const { return library != nullptr && sendEvent != nullptr; }

    ::Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(::Display*) = nullptr;
    ::Window (*defaultRootWindow)(::Display*) = nullptr;
    ::Window (*createSimpleWindow)(::Display*, ::Window, int, int, unsigned int, unsigned int, unsigned int,
                                   unsigned long, unsigned long) = nullptr;
    int (*destroyWindow)(::Display*, ::Window) = nullptr;
    int (*mapWindow)(::Display*, ::Window) = nullptr;
    int (*sync)(::Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    int (*setInputFocus)(::Display*, ::Window, int, ::Time) = nullptr;
    Atom (*internAtom)(::Display*, const char*, Bool) = nullptr;
    int (*changeProperty)(::Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    Status (*sendEvent)(::Display*, ::Window, Bool, long, XEvent*) = nullptr;

private:
    template <typename Function> void load(Function& function, const char* name)
    {
        function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    }

    void* library = nullptr;
};
} // namespace quorin::test
