#pragma once

#include <cstdint>
#include <vector>

namespace quorin::host
{
/** Reads what an X window shows on screen, its child windows included (a plug-in draws its editor
    into its own child window). Kept apart from JUCE's headers, which clash with Xlib's macros. */
class WindowCapture
{
public:
    struct Pixels
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> argb; // row by row, opaque
        /** Another window lay over part of it while it was read: those pixels are the other
            window's (the display keeps no picture of what is covered). */
        bool covered = false;
    };

    /** The window's pixels; empty when there is no display, no such window or it is not shown. */
    static Pixels capture(unsigned long window);
};
} // namespace quorin::host
