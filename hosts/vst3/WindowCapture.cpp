#include "hosts/vst3/WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>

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
        getAttributes = reinterpret_cast<decltype(getAttributes)>(dlsym(library, "XGetWindowAttributes"));
        getImage = reinterpret_cast<decltype(getImage)>(dlsym(library, "XGetImage"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library, "XSync"));
        setErrorHandler = reinterpret_cast<decltype(setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
    }

    bool isComplete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr &&
               getImage != nullptr && sync != nullptr && setErrorHandler != nullptr;
    }

    void* library = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Status (*getAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long,
                        int) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
};

// A window that went away between the question and the answer is no reason to end the host.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

std::uint32_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const auto bits = mask >> shift;
    const auto value = (pixel & mask) >> shift;
    return (std::uint32_t)(value * 255 / bits);
}
} // namespace

WindowCapture::Pixels WindowCapture::capture(unsigned long window)
{
    static const Xlib x;
    Pixels pixels;
    if (window == 0 || !x.isComplete())
        return pixels;
    auto* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return pixels;

    const auto previousHandler = x.setErrorHandler(ignoreError);
    XWindowAttributes attributes{};
    if (x.getAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        attributes.width > 0 && attributes.height > 0)
    {
        // Only what lies on the screen can be read: a window wider than the screen gives its
        // visible part.
        const int width = attributes.screen != nullptr && attributes.x >= 0
                              ? std::min(attributes.width, WidthOfScreen(attributes.screen) - attributes.x)
                              : attributes.width;
        const int height = attributes.screen != nullptr && attributes.y >= 0
                               ? std::min(attributes.height, HeightOfScreen(attributes.screen) - attributes.y)
                               : attributes.height;
        if (auto* image = width <= 0 || height <= 0 ? nullptr
                                                    : x.getImage(display, window, 0, 0, (unsigned)width,
                                                                 (unsigned)height, AllPlanes, ZPixmap))
        {
            pixels.width = image->width;
            pixels.height = image->height;
            pixels.argb.resize((size_t)pixels.width * (size_t)pixels.height);
            for (int row = 0; row < pixels.height; ++row)
                for (int column = 0; column < pixels.width; ++column)
                {
                    const auto p = image->f.get_pixel(image, column, row);
                    pixels.argb[(size_t)row * (size_t)pixels.width + (size_t)column] =
                        0xff000000u | channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                        channel(p, image->blue_mask);
                }
            image->f.destroy_image(image);
        }
    }
    x.sync(display, False);
    x.setErrorHandler(previousHandler);
    x.closeDisplay(display);
    return pixels;
}
} // namespace quorin::host
