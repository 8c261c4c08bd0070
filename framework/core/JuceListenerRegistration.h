/*
 * Wraps JUCE add/remove pairs in a ListenerRegistration: each function returns an empty
 * registration for a null listener; otherwise it adds the listener to the source and returns a
 * registration whose captureless lambda calls the matching remove with that same source and
 * listener.
 */
#pragma once

#include "framework/core/ListenerRegistration.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** Scoped registrations with JUCE sources that outlive the listener: change broadcasters (the undo
    manager), another component's component or mouse events, and any source with an
    addListener/removeListener pair (buttons, threads, ...). */
inline ListenerRegistration listenForChanges(juce::ChangeBroadcaster& source, juce::ChangeListener* listener)
{
    // Returning early keeps a null listener from ever reaching addChangeListener.
    if (listener == nullptr)
        return {};
    source.addChangeListener(listener);
    return ListenerRegistration::make(source, listener,
                                      [](juce::ChangeBroadcaster& s, juce::ChangeListener* l)
                                      { s.removeChangeListener(l); });
}

inline ListenerRegistration listenToComponent(juce::Component& source, juce::ComponentListener* listener)
{
    if (listener == nullptr)
        return {};
    source.addComponentListener(listener);
    return ListenerRegistration::make(source, listener,
                                      [](juce::Component& s, juce::ComponentListener* l)
                                      { s.removeComponentListener(l); });
}

inline ListenerRegistration listenToMouse(juce::Component& source, juce::MouseListener* listener,
                                          bool wantsEventsForAllNestedChildComponents)
{
    if (listener == nullptr)
        return {};
    // The flag only affects the add call; the removal needs just the source and the listener.
    source.addMouseListener(listener, wantsEventsForAllNestedChildComponents);
    return ListenerRegistration::make(
        source, listener, [](juce::Component& s, juce::MouseListener* l) { s.removeMouseListener(l); });
}

// Unlike ListenerRegistration::addTo, this does not check whether the listener is already listed,
// so adding it twice gives two registrations for the same listener.
template <typename Source, typename Listener>
ListenerRegistration listenTo(Source& source, Listener* listener)
{
    if (listener == nullptr)
        return {};
    source.addListener(listener);
    return ListenerRegistration::make(source, listener, [](Source& s, Listener* l) { s.removeListener(l); });
}
} // namespace quorin
