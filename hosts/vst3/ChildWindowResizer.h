#pragma once

namespace quorin::host
{
/** Resizes the child windows of an X window, as a host that sizes a plug-in's view to whatever its
    window manager gives reaches the plug-in's own window: without asking the plug-in first. Kept
    apart from JUCE's headers, which clash with Xlib's macros. */
class ChildWindowResizer
{
public:
    /** Gives every direct child window of the window that is not at the size already the size;
        returns how many it resized (0 without a display or such a window). */
    static int resizeChildren(unsigned long window, int width, int height);
};
} // namespace quorin::host
