/*
 * Opens its own connection to the X display named by DISPLAY, creates and maps a black top-level
 * window of the given size, and syncs so that its identifier can be handed out as a native
 * pointer. Later, children() asks the server which windows sit directly inside it, with each one's
 * size and whether it is viewable. If there is no display, the connection stays null and the
 * window stays 0, so available() is false and the destructor has nothing to release.
 */
#include "HostWindow.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace quorin::aaxhost
{
struct HostWindow::Display
{
    ::Display* connection = nullptr;
};

HostWindow::HostWindow(int width, int height) : display(std::make_unique<Display>())
{
    // DISPLAY is checked first so that XOpenDisplay is never tried without one. On either failure
    // the constructor returns with window still 0.
    if (std::getenv("DISPLAY") == nullptr || (display->connection = XOpenDisplay(nullptr)) == nullptr)
        return;

    auto* connection = display->connection;
    const auto screen = DefaultScreen(connection);
    window = XCreateSimpleWindow(connection, RootWindow(connection, screen), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                 BlackPixel(connection, screen), BlackPixel(connection, screen));
    XStoreName(connection, window, "Quorin AAX test host");
    XMapWindow(connection, window);
    // The sync makes the window exist on the server before its identifier reaches a plug-in.
    XSync(connection, False);
}

HostWindow::~HostWindow()
{
    if (display->connection == nullptr)
        return;
    if (window != 0)
        XDestroyWindow(display->connection, window);
    XCloseDisplay(display->connection);
}

void* HostWindow::nativePointer() const
{
    // The numeric X window identifier travels as a pointer value; it is 0 when the host has no
    // window.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

std::vector<HostWindow::Child> HostWindow::children() const
{
    std::vector<Child> found;
    if (!available())
        return found;

    auto* connection = display->connection;
    // The sync makes the server handle the plug-in's pending requests first, so windows it has
    // just created are listed.
    XSync(connection, False);
    ::Window root = 0, parent = 0, *windows = nullptr;
    unsigned int count = 0;
    // XQueryTree lists direct children only, not windows nested deeper.
    if (XQueryTree(connection, window, &root, &parent, &windows, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        // A child whose attributes cannot be read is left out of the result.
        if (XGetWindowAttributes(connection, windows[i], &attributes) != 0)
            found.push_back({attributes.width, attributes.height, attributes.map_state == IsViewable});
    }
    if (windows != nullptr)
        XFree(windows);
    return found;
}
} // namespace quorin::aaxhost
