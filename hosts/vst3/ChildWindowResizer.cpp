/*
 * Resizes each direct child of an X window that is not already at the given size, over a display
 * connection it opens and closes itself, and returns how many it resized. A zero window, a
 * non-positive size, incomplete Xlib functions or no display all give 0.
 */
#include "hosts/vst3/ChildWindowResizer.h"

#include "hosts/vst3/XlibFunctions.h"

namespace quorin::host
{
int ChildWindowResizer::resizeChildren(unsigned long window, int width, int height)
{
    const auto& x = XlibFunctions::get();
    if (window == 0 || width <= 0 || height <= 0 || !x.isComplete())
        return 0;
    auto* display = x.openDisplay(nullptr);
    if (display == nullptr)
        return 0;

    // Errors from children that vanish meanwhile are ignored. The sync before the old handler is
    // restored makes those errors arrive while the ignoring handler is still installed.
    const auto previousHandler = x.setErrorHandler(XlibFunctions::ignoreError);
    int resized = 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (x.queryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            // A child whose attributes cannot be read is resized anyway; only a readable, matching
            // size skips it.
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
