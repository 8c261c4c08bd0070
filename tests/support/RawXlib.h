/*
 * Loads Xlib functions by name at run time into function-pointer members, so a test can act on the
 * X display as a separate client would. The constructor opens libX11 and looks up each symbol;
 * isLoaded reports whether the library and every symbol were found. A missing symbol leaves its
 * member null, so callers must check isLoaded before calling through any pointer. isViewable wraps
 * XGetWindowAttributes to read a window's map state.
 */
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
        // RTLD_NOLOAD returns the copy already in the process, such as the one JUCE loaded,
        // without loading a second; only when none is present is the library loaded here.
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = dlopen("libX11.so.6", RTLD_LAZY);
        // Each load clears complete when its symbol is missing, so one absent function makes
        // isLoaded false even though the other members are set.
        load(openDisplay, "XOpenDisplay");
        load(closeDisplay, "XCloseDisplay");
        load(defaultRootWindow, "XDefaultRootWindow");
        load(createSimpleWindow, "XCreateSimpleWindow");
        load(destroyWindow, "XDestroyWindow");
        load(mapWindow, "XMapWindow");
        load(moveWindow, "XMoveWindow");
        load(sync, "XSync");
        load(setErrorHandler, "XSetErrorHandler");
        load(setInputFocus, "XSetInputFocus");
        load(internAtom, "XInternAtom");
        load(changeProperty, "XChangeProperty");
        load(sendEvent, "XSendEvent");
        load(setSelectionOwner, "XSetSelectionOwner");
        load(getSelectionOwner, "XGetSelectionOwner");
        load(convertSelection, "XConvertSelection");
        load(getWindowProperty, "XGetWindowProperty");
        load(deleteProperty, "XDeleteProperty");
        load(getAtomName, "XGetAtomName");
        load(selectInput, "XSelectInput");
        load(pending, "XPending");
        load(nextEvent, "XNextEvent");
        load(connectionNumber, "XConnectionNumber");
        load(flush, "XFlush");
        load(maxRequestSize, "XMaxRequestSize");
        load(xFree, "XFree");
        load(getWindowAttributes, "XGetWindowAttributes");
        load(grabButton, "XGrabButton");
        load(allowEvents, "XAllowEvents");
    }

    // True only when the library opened and all 29 lookups in the constructor resolved.
    bool isLoaded() const { return library != nullptr && complete; }

    ::Display* (*openDisplay)(const char*) = nullptr;
    // Each signature must match the Xlib declaration, because load casts the raw dlsym result to
    // exactly this type and a mismatch would still compile.
    int (*closeDisplay)(::Display*) = nullptr;
    ::Window (*defaultRootWindow)(::Display*) = nullptr;
    ::Window (*createSimpleWindow)(::Display*, ::Window, int, int, unsigned int, unsigned int, unsigned int,
                                   unsigned long, unsigned long) = nullptr;
    int (*destroyWindow)(::Display*, ::Window) = nullptr;
    int (*mapWindow)(::Display*, ::Window) = nullptr;
    int (*moveWindow)(::Display*, ::Window, int, int) = nullptr;
    int (*sync)(::Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    int (*setInputFocus)(::Display*, ::Window, int, ::Time) = nullptr;
    Atom (*internAtom)(::Display*, const char*, Bool) = nullptr;
    int (*changeProperty)(::Display*, ::Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
    Status (*sendEvent)(::Display*, ::Window, Bool, long, XEvent*) = nullptr;
    int (*setSelectionOwner)(::Display*, Atom, ::Window, ::Time) = nullptr;
    ::Window (*getSelectionOwner)(::Display*, Atom) = nullptr;
    int (*convertSelection)(::Display*, Atom, Atom, Atom, ::Window, ::Time) = nullptr;
    int (*getWindowProperty)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*deleteProperty)(::Display*, ::Window, Atom) = nullptr;
    char* (*getAtomName)(::Display*, Atom) = nullptr;
    int (*selectInput)(::Display*, ::Window, long) = nullptr;
    int (*pending)(::Display*) = nullptr;
    int (*nextEvent)(::Display*, XEvent*) = nullptr;
    int (*connectionNumber)(::Display*) = nullptr;
    int (*flush)(::Display*) = nullptr;
    long (*maxRequestSize)(::Display*) = nullptr;
    // Frees memory that Xlib hands back, such as the name from getAtomName or the data from
    // getWindowProperty.
    int (*xFree)(void*) = nullptr;
    Status (*getWindowAttributes)(::Display*, ::Window, XWindowAttributes*) = nullptr;
    int (*grabButton)(::Display*, unsigned int, unsigned int, ::Window, Bool, unsigned int, int, int,
                      ::Window, Cursor) = nullptr;
    int (*allowEvents)(::Display*, int, ::Time) = nullptr;

    /** Whether the window and all its ancestors are mapped, as the server sees it now. */
    bool isViewable(::Display* display, ::Window window) const
    {
        XWindowAttributes attributes{};
        // A zero status means the query failed, for example for a window already destroyed, and
        // counts as not viewable; IsViewable is the only map state reported as shown.
        return getWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

private:
    template <typename Function> void load(Function& function, const char* name)
    {
        // With no library every function is set null without a lookup; a null from dlsym for a
        // missing name gives the same result.
        function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
        // complete starts true and can only turn false, so it records whether any lookup so far
        // has failed.
        complete = complete && function != nullptr;
    }

    void* library = nullptr;
    bool complete = true;
};
} // namespace quorin::test
