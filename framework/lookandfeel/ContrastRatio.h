#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** How readable one colour is on another: the usual contrast ratio of relative luminances, from
    1 (the same) to 21 (black on white). Text and value indicators aim for at least 3. */
namespace quorin::contrast
{
inline double relativeLuminance(juce::Colour colour)
{
    const auto channel = [](juce::uint8 value)
    {
        const double s = value / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) +
           0.0722 * channel(colour.getBlue());
}

inline double ratio(juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (juce::jmax(la, lb) + 0.05) / (juce::jmin(la, lb) + 0.05);
}
} // namespace quorin::contrast
