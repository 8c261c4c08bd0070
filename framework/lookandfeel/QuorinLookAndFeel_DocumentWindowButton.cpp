/*
 * Draws a window title-bar button as a filled disc with its symbol on top. The disc takes the
 * enclosing window's background colour, brightened, or a red that darkens while pressed under the
 * pointer. The symbol is the toggled or normal path, scaled into the middle of the disc.
 */
#include "framework/lookandfeel/QuorinLookAndFeel_DocumentWindowButton.h"

namespace quorin
{
QuorinLookAndFeel_DocumentWindowButton::QuorinLookAndFeel_DocumentWindowButton(const juce::String& name,
                                                                               juce::Path normal,
                                                                               juce::Path toggled)
    : juce::Button(name), normalShape(std::move(normal)), toggledShape(std::move(toggled))
{
}

void QuorinLookAndFeel_DocumentWindowButton::paintButton(juce::Graphics& g, bool isMouseOver, bool isDown)
{
    auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    const auto windowColour = window != nullptr
                                  ? window->findColour(juce::ResizableWindow::backgroundColourId)
                                  : juce::Colour(0xFF808080);

    // The diameter is 65% of the smaller half-side, rounded and then doubled, so it is always
    // even: a 30×24 button gives 0.65×12 = 7.8, which rounds to 8, so d = 16.
    const float d = 2.0f * (float)juce::roundToInt(
                               0.65f * juce::jmin((float)getWidth() / 2.0f, (float)getHeight() / 2.0f));
    const juce::Rectangle<float> circle((float)getWidth() / 2.0f - d / 2.0f,
                                        (float)getHeight() / 2.0f - d / 2.0f, d, d);
    if (isMouseOver)
    {
        // Pressing scales each channel by 1/1.2, about 83%; fromRGB leaves the result fully
        // opaque.
        const float k = isDown ? 1.0f / 1.2f : 1.0f;
        const juce::Colour red(0xFFCD5C5C);
        g.setColour(juce::Colour::fromRGB((juce::uint8)(red.getRed() * k), (juce::uint8)(red.getGreen() * k),
                                          (juce::uint8)(red.getBlue() * k)));
    }
    else
    {
        g.setColour(windowColour.brighter(0.2f));
    }
    g.fillEllipse(circle);

    if (isMouseOver)
        g.setColour(juce::Colours::white);
    else
        g.setColour(juce::Colour(0xFF3C3C3C).withAlpha((juce::uint8)(isEnabled() ? 0xFF : 0x99)));

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto iconArea = circle.withSizeKeepingCentre(0.55f * d, 0.55f * d);
    g.fillPath(shape, shape.getTransformToScaleToFit(iconArea, true));
}
} // namespace quorin
