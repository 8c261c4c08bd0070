// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/HostWindowFocus.h"
#include "framework/services/XErrorTrap.h"

namespace quorin
{
namespace
{
/** Whether the system focus lies on a window that holds the given one (not on the root) while a
    mouse button is down with the pointer over the window itself, not over another window above it:
    a click-to-focus window manager's press that it holds back until it has focused the host. */
bool isPressHeldForItsHolder(::Window window)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || window == 0 || !XErrorTrap::protect())
        return false;
    auto& x = *juce::X11Symbols::getInstance();
    const auto root = x.xDefaultRootWindow(display);

    ::Window focus = 0;
    int revert = 0;
    x.xGetInputFocus(display, &focus, &revert);
    bool heldByAHolder = false;
    // Bounded in case the window tree changes under the walks.
    auto inner = window;
    for (int depth = 0; depth < 64 && !heldByAHolder; ++depth)
    {
        ::Window treeRoot = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x.xQueryTree(display, inner, &treeRoot, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            x.xFree(children);
        if (parent == 0 || parent == root)
            break;
        heldByAHolder = parent == focus;
        inner = parent;
    }
    if (!heldByAHolder)
        return false;

    // Down from the root through the windows under the pointer.
    auto under = root;
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window pointerRoot = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        if (x.xQueryPointer(display, under, &pointerRoot, &child, &rootX, &rootY, &windowX, &windowY,
                            &buttons) == False ||
            (buttons & (Button1Mask | Button2Mask | Button3Mask)) == 0)
            return false;
        if (under == window)
            return true;
        if (child == None)
            return false;
        under = child;
    }
    return false;
}

using FocusMemory = juce::WeakReference<juce::Component> juce::ComponentPeer::*;

/** JUCE keeps the component a window gives the focus back to in a private member and offers no way
    to set it. An explicit instantiation may name a private member, so this one hands out a pointer
    to it; the name is checked when this compiles, as JUCE's version is. */
template <FocusMemory member> struct PeerFocusMemory
{
    friend juce::WeakReference<juce::Component>& componentToRefocus(juce::ComponentPeer& peer)
    {
        return peer.*member;
    }
};

template struct PeerFocusMemory<&juce::ComponentPeer::lastFocusedComponent>;

juce::WeakReference<juce::Component>& componentToRefocus(juce::ComponentPeer& peer);
} // namespace

HostWindowFocus::HostWindowFocus(juce::Component& rootToWatch) : root(rootToWatch)
{
    root.addMouseListener(this, true);
}

HostWindowFocus::~HostWindowFocus()
{
    root.removeMouseListener(this);
}

void HostWindowFocus::rememberFocusedComponent()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || (focused != &root && !root.isParentOf(focused)))
        return;
    if (auto* peer = focused->getPeer(); peer != nullptr && peer == root.getPeer())
        componentToRefocus(*peer) = focused;
}

bool HostWindowFocus::keepFocusThroughAPress()
{
    // JUCE forgets its focused component when its window loses the system focus: anything else is
    // a move of the focus inside JUCE, and costs no question to the server.
    auto* peer = root.getPeer();
    if (peer == nullptr || juce::Component::getCurrentlyFocusedComponent() != nullptr || !root.isShowing() ||
        !isPressHeldForItsHolder((::Window)(juce::pointer_sized_uint)peer->getNativeHandle()))
        return false;
    // JUCE counts its process in the foreground again as soon as it asks for the focus, before the
    // server's answer comes, so the menu's next check finds it there.
    peer->grabFocus();
    return peer->isFocused();
}

void HostWindowFocus::focusNowOrOnReturn(juce::Component& component)
{
    if (!component.isShowing())
        return;
    component.grabKeyboardFocus();
    if (component.hasKeyboardFocus(false))
        return;
    if (auto* peer = component.getPeer())
        componentToRefocus(*peer) = &component;
}
} // namespace quorin
