#include "hosts/vst3/WindowCapture.h"

#include "hosts/vst3/XlibFunctions.h"

#include <algorithm>

namespace quorin::host
{
namespace
{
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

/** Whether a shown window of the display lies above the window's top-level window and over the
    window's own part of the screen: the screen then shows that one there. */
bool isCovered(const XlibFunctions& x, Display* display, Window window)
{
    XWindowAttributes shown{};
    if (x.getAttributes(display, window, &shown) == 0)
        return false;
    // Where the window's pixels lie on the screen: its place within each window that holds it, up
    // to its top-level window (a host's window may be larger than the plug-in's view inside it).
    int left = 0, top = 0;
    Window root = 0, parent = 0, topLevel = window;
    Window* children = nullptr;
    unsigned int count = 0;
    for (Window current = window; x.queryTree(display, current, &root, &parent, &children, &count) != 0;
         current = parent)
    {
        if (children != nullptr)
            x.freeData(children);
        children = nullptr;
        XWindowAttributes place{};
        if (x.getAttributes(display, current, &place) == 0)
            return false;
        left += place.x + place.border_width;
        top += place.y + place.border_width;
        topLevel = current;
        if (parent == root || parent == 0)
            break;
    }
    if (root == 0 || x.queryTree(display, root, &root, &parent, &children, &count) == 0)
        return false;

    const auto overlaps = [&](const XWindowAttributes& other)
    {
        return other.x < left + shown.width && left < other.x + other.width + 2 * other.border_width &&
               other.y < top + shown.height && top < other.y + other.height + 2 * other.border_width;
    };
    // The root's children come bottom first.
    bool above = false, covered = false;
    for (unsigned int i = 0; i < count && !covered; ++i)
    {
        if (children[i] == topLevel)
        {
            above = true;
            continue;
        }
        XWindowAttributes other{};
        covered = above && x.getAttributes(display, children[i], &other) != 0 &&
                  other.c_class == InputOutput && other.map_state == IsViewable && overlaps(other);
    }
    if (children != nullptr)
        x.freeData(children);
    return covered;
}
} // namespace

WindowCapture::Pixels WindowCapture::capture(unsigned long window)
{
    const auto& x = XlibFunctions::get();
    Pixels pixels;
    if (window == 0 || !x.isComplete())
        return pixels;
    auto* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return pixels;

    const auto previousHandler = x.setErrorHandler(XlibFunctions::ignoreError);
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
        pixels.covered = isCovered(x, display, window);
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
            // A window shown while the screen was read counts as much as one shown before.
            pixels.covered = pixels.covered || isCovered(x, display, window);
        }
    }
    x.sync(display, False);
    x.setErrorHandler(previousHandler);
    x.closeDisplay(display);
    return pixels;
}
} // namespace quorin::host
