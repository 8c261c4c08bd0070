#include "hosts/vst3/ChildWindowResizer.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace quorin::host
{
namespace
{
/** Xlib, looked up at run time as JUCE itself loads it, so the host links no X library. */
struct Xlib
{
    Xlib()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = dlopen("libX11.so.6", RTLD_LAZY);
        if (library == nullptr)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(library, "XCloseDisplay"));
        queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(library, "XQueryTree"));
        getAttributes = reinterpret_cast<decltype(getAttributes)>(dlsym(library, "XGetWindowAttributes"));
        resizeWindow = reinterpret_cast<decltype(resizeWindow)>(dlsym(library, "XResizeWindow"));
        freeData = reinterpret_cast<decltype(freeData)>(dlsym(library, "XFree"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library, "XSync"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    }

    bool isComplete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && queryTree != nullptr &&
               getAttributes != nullptr && resizeWindow != nullptr && freeData != nullptr &&
               sync != nullptr && setErrorHandler != nullptr;
    }

    void* library = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*resizeWindow)(Display*, Window, unsigned int, unsigned int) = nullptr;
    int (*freeData)(void*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
};

// A window that went away between the question and the answer is no reason to end the host.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int ChildWindowResizer::resizeChildren(unsigned long window, int width, int height)
{
    static const Xlib x;
    if (window == 0 || width <= 0 || height <= 0 || !x.isComplete())
        return 0;
    auto* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return 0;

    const auto previousHandler = x.setErrorHandler(ignoreError);
    int resized = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (x.queryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (x.getAttributes(display, children[i], &attributes) != 0 && attributes.width == width &&
                attributes.height == height)
                continue;
            x.resizeWindow(display, children[i], (unsigned)width, (unsigned)height);
            ++resized;
        }
        if (children != nullptr)
            x.freeData(children);
    }
    x.sync(display, False);
    x.setErrorHandler(previousHandler);
    x.closeDisplay(display);
    return resized;
}
} // namespace quorin::host
