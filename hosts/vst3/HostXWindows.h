#pragma once

namespace quorin::host
{
/** The host's own X requests, on the display of the host's windows: what a user's clicks and the
    host's window handling do to the windows around a plug-in's view. Message thread. */
class HostXWindows
{
public:
    /** The host's display (an Xlib Display), null without one. */
    static void* display();
    /** Waits until the server has handled every request the host has sent. */
    static void sync();
    /** Gives the keyboard focus to a window, as a click in it does. */
    static void focus(unsigned long window);
    /** Destroys a window at the server at once, with the windows inside it, as a toolkit does with a
        window closed from its title bar (the host's own bookkeeping of it comes later). */
    static void destroy(unsigned long window);
    /** The innermost window along the topmost children of a window larger than a pixel: a plug-in's
        view embedded in it. */
    static unsigned long innermostChild(unsigned long window);
};
} // namespace quorin::host
