#pragma once

#include "tests/product/editor/OrlamoEditorTestSupport.h"

namespace orlamo::test
{
/** The editor fixture, for the tests of the delay's looks. */
class OrlamoLooksFixture : public OrlamoEditorFixture
{
};

/** Paints the component alone (children included, no cached images) into a transparent image. */
inline juce::Image render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

/** Colours equal within the tolerance on each channel. */
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}
} // namespace orlamo::test
