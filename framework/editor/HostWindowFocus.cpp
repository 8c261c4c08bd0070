#include "framework/editor/HostWindowFocus.h"

namespace quorin
{
namespace
{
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
