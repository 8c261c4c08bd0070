#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** True when the component itself or its look-and-feel defines the colour id. JUCE asserts when a
    look-and-feel is asked for an id it lacks: the framework's ids are defined only by the framework's
    look-and-feels, which a component may not have yet (it is built before it gets one, and is
    recoloured when it does). */
inline bool hasOwnOrLookAndFeelColour(const juce::Component& component, int colourId)
{
    return component.isColourSpecified(colourId) || component.getLookAndFeel().isColourSpecified(colourId);
}

/** The colour set on the component itself, else its look-and-feel's, else the fallback; colours of
    parent components are not consulted. */
inline juce::Colour findOwnOrLookAndFeelColour(const juce::Component& component, int colourId,
                                               juce::Colour fallback = juce::Colours::black)
{
    return hasOwnOrLookAndFeelColour(component, colourId) ? component.findColour(colourId) : fallback;
}

/** Gives the target the component's own or look-and-feel colour for sourceId, or, when there is
    none, removes the target's colour so that its own default shows. */
inline void passOwnOrLookAndFeelColour(const juce::Component& component, int sourceId,
                                       juce::Component& target, int targetId)
{
    if (hasOwnOrLookAndFeelColour(component, sourceId))
        target.setColour(targetId, component.findColour(sourceId));
    else
        target.removeColour(targetId);
}

/** The colour of the component or its nearest parent that has one, else its look-and-feel's, else
    opaque black (JUCE asserts for an id no look-and-feel knows). */
inline juce::Colour findInheritedColour(const juce::Component& component, int colourId)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->isColourSpecified(colourId))
            return c->findColour(colourId);
    return findOwnOrLookAndFeelColour(component, colourId);
}
} // namespace quorin
