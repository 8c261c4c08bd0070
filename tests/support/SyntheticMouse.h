#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin::test
{
/** A mouse event on the component at a position in its own coordinates. */
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position, int clicks = 1,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     juce::Point<float> downPosition = {-1.0f, -1.0f})
{
    const auto now = juce::Time::getCurrentTime();
    if (downPosition.x < 0.0f)
        downPosition = position;
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, downPosition, now, clicks, position != downPosition);
}

/** Presses at `from`, drags in steps to `to` and releases, calling the component's handlers. */
inline void dragComponent(juce::Component& component, juce::Point<float> from, juce::Point<float> to,
                          int steps = 10)
{
    component.mouseDown(mouseEventAt(component, from));
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = from + (to - from) * ((float)i / (float)steps);
        component.mouseDrag(mouseEventAt(component, p, 1, juce::ModifierKeys::leftButtonModifier, from));
    }
    component.mouseUp(mouseEventAt(component, to, 1, juce::ModifierKeys(), from));
}
} // namespace quorin::test
