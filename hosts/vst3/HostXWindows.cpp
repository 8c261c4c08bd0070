// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "hosts/vst3/HostXWindows.h"

namespace quorin::host
{
namespace
{
::Display* hostDisplay()
{
    // A null system or display leaves every function below doing nothing; innermostChild then
    // hands back the window it was given.
    auto* windows = juce::XWindowSystem::getInstance();
    return windows != nullptr ? windows->getDisplay() : nullptr;
}
} // namespace

void* HostXWindows::display()
{
    return hostDisplay();
}

void HostXWindows::sync()
{
    // False keeps the events already queued; the call returns once the server has replied, so
    // later reads see the requests' effects.
    if (auto* d = hostDisplay())
        juce::X11Symbols::getInstance()->xSync(d, False);
}

void HostXWindows::focus(unsigned long window)
{
    if (auto* d = hostDisplay(); d != nullptr && window != 0)
    {
        // RevertToParent passes the focus to the parent if this window goes away; the sync puts
        // the focus in place before returning.
        juce::X11Symbols::getInstance()->xSetInputFocus(d, window, RevertToParent, CurrentTime);
        juce::X11Symbols::getInstance()->xSync(d, False);
    }
}

void HostXWindows::destroy(unsigned long window)
{
    if (auto* d = hostDisplay(); d != nullptr && window != 0)
    {
        juce::X11Symbols::getInstance()->xDestroyWindow(d, window);
        // Syncing makes the windows gone at the server before the caller goes on.
        juce::X11Symbols::getInstance()->xSync(d, False);
    }
}

unsigned long HostXWindows::innermostChild(unsigned long window)
{
    auto* d = hostDisplay();
    auto& x = *juce::X11Symbols::getInstance();
    // A toolkit's helper windows (JUCE's 1 x 1 key proxy) may lie above the content: they are passed.
    const auto isContent = [&](::Window w)
    {
        ::Window root = 0;
        int left = 0, top = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        // A failed geometry query, such as for a window already gone, counts as not content.
        return x.xGetGeometry(d, w, &root, &left, &top, &width, &height, &border, &depth) != 0 && width > 1 &&
               height > 1;
    };
    // Descends at most 16 levels; a null display or window 0 returns the window unchanged.
    for (int level = 0; d != nullptr && window != 0 && level < 16; ++level)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x.xQueryTree(d, window, &root, &parent, &children, &count) == 0)
            break;
        ::Window topmost = 0;
        // The server lists children from bottom to top, so walking from the end finds the topmost
        // content window first.
        for (auto i = count; children != nullptr && i > 0 && topmost == 0; --i)
            if (isContent(children[i - 1]))
                topmost = children[i - 1];
        if (children != nullptr)
            x.xFree(children);
        // No child larger than a pixel: the current window is the innermost one.
        if (topmost == 0)
            break;
        window = topmost;
    }
    return window;
}
} // namespace quorin::host
