#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The colour set on the component itself, else its look-and-feel's, else opaque black; colours of
    parent components are not consulted. */
inline juce::Colour findOwnOrLookAndFeelColour(const juce::Component& component, int colourId)
{
    if (component.isColourSpecified(colourId))
        return component.findColour(colourId);
    auto& lookAndFeel = component.getLookAndFeel();
    return lookAndFeel.isColourSpecified(colourId) ? lookAndFeel.findColour(colourId) : juce::Colours::black;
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
