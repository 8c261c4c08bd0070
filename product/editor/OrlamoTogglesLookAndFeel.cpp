/*
 * Draws toggles, tab buttons and icon buttons for one fixed dark or light variant. The constructor
 * sets the variant's colours once. The three draw methods then choose a colour ID from the toggle,
 * press and hover state and fit the shape or text into the button's bounds. Edges that are
 * connected to a neighbour change both the rounding and the text box. A disabled button is drawn
 * faded rather than hidden.
 */
#include "product/editor/OrlamoTogglesLookAndFeel.h"

namespace
{
using namespace quorin::ColourIds;

// A disabled button is drawn at half alpha, and an enabled one at full alpha.
float enablementFactor(const juce::Component& component)
{
    return component.isEnabled() ? 1.0f : 0.5f;
}
} // namespace

OrlamoTogglesLookAndFeel::OrlamoTogglesLookAndFeel(bool dark)
{
    // The dark or light overrides below come after this call, so they win over any theme colour
    // with the same ID.
    setThemeColours(!dark);
    if (dark)
    {
        setColour(juce::BubbleComponent::backgroundColourId, juce::Colour(0xff000000));
        setColour(juce::BubbleComponent::outlineColourId, juce::Colour(0xff808080));
        setColour(juce::TooltipWindow::textColourId, juce::Colour(0xffd3d3d3));
    }
    else
    {
        // Light toggles sit on dark button faces, so their idle text and icons are light.
        const auto idle = getTableColour(flatTrackColourId);
        // This colour is read from the table that setThemeColours has just filled, so the two
        // steps must stay in this order.
        setColour(juce::TextButton::textColourOffId, idle);
        setColour(filledPathButtonOffColourId, idle);
        setColour(filledPathButtonOverColourId, juce::Colour(0xffd3d3d3));
    }
}

void OrlamoTogglesLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour&, bool, bool)
{
    // A frozen button takes the accent colour instead of the toggle background. The colour passed
    // in is ignored.
    auto colour =
        button.findColour(isFrozen(button) ? (int)frozenAccentColourId : (int)toggleBackgroundColourId, true);

    const float w = (float)button.getWidth(), h = (float)button.getHeight();
    // The corner radius is three quarters of the smallest of 40% of the width, 40% of the height
    // and 8 px. For a 60 × 20 button that is min(24, 8, 8) = 8, giving a radius of 6.
    const float corner = 0.75f * juce::jmin(0.4f * w, 0.4f * h, 8.0f);
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path shape;
    // A corner is rounded only when neither of its two edges is connected, so joined tabs meet
    // with square corners.
    shape.addRoundedRectangle(0.0f, 0.0f, w, h, corner, corner, !(left || top), !(right || top),
                              !(left || bottom), !(right || bottom));

    if (!button.isEnabled())
        colour = colour.interpolatedWith(juce::Colours::white, isDark() ? 0.01f : 0.05f);
    g.setColour(colour);
    g.fillPath(shape);
}

void OrlamoTogglesLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isOver,
                                              bool isDown)
{
    const int h = button.getHeight();
    const auto font = getTextButtonFont(button, h).withHeight(0.7f * (float)h);

    const bool on = button.getToggleState();
    // When the button is off, `isDown != on` reduces to isDown. The "on" colour therefore shows
    // while the button is toggled or while it is being pressed. Otherwise the hover colour or the
    // idle colour is used.
    const int id = (on || isDown != on) ? juce::TextButton::textColourOnId
                   : isOver             ? (int)toggleOverTextColourId
                                        : juce::TextButton::textColourOffId;
    g.setColour(button.findColour(id, true).withMultipliedAlpha(enablementFactor(button)));
    g.setFont(font);

    const int x = button.isConnectedOnRight() ? 2 : 0;
    const int y = button.isConnectedOnBottom() ? 1 : 0;
    // Each connected side takes 2 px from the text width, and each connected top or bottom edge
    // takes 1 px from the height.
    const int w =
        button.getWidth() - (button.isConnectedOnLeft() ? 2 : 0) - (button.isConnectedOnRight() ? 2 : 0);
    const int textH = h - (button.isConnectedOnTop() ? 1 : 0) - (button.isConnectedOnBottom() ? 1 : 0);
    // The text is fitted on at most two lines, with a minimum horizontal scale of 1.0, so it is
    // never squeezed sideways.
    g.drawFittedText(button.getButtonText(), x, y, w, textH, juce::Justification::centred, 2, 1.0f);
}

void OrlamoTogglesLookAndFeel::drawFilledPathButton(juce::Graphics& g, juce::Button& button,
                                                    quorin::FilledPathButtonPaths paths, bool isOver,
                                                    bool isDown, juce::BorderSize<int> insets)
{
    const bool over = isOver && button.isEnabled();
    const int w = button.getWidth(), h = button.getHeight();
    // The margin is a quarter of the size, or at least min(2, 30%). For w = 20 that is max(5, 2) =
    // 5, so the path area is 10 wide before the insets are subtracted.
    const int mx = juce::jmax(w / 4, juce::jmin(2, juce::roundToInt(0.3f * (float)w)));
    const int my = juce::jmax(h / 4, juce::jmin(2, juce::roundToInt(0.3f * (float)h)));
    const juce::Rectangle<float> area((float)(mx + insets.getLeft()), (float)(my + insets.getTop()),
                                      (float)(juce::jmax(0, w - 2 * mx) - insets.getLeftAndRight()),
                                      (float)(juce::jmax(0, h - 2 * my) - insets.getTopAndBottom()));

    // A pressed or toggled button uses the down path and the "on" colour. Hover counts only when
    // the button is enabled.
    const bool on = button.getToggleState() || isDown;
    const auto& path = on ? paths.downPath : over ? paths.overPath : paths.normalPath;
    const int id = on     ? filledPathButtonOnColourId
                   : over ? filledPathButtonOverColourId
                          : filledPathButtonOffColourId;
    // An empty path, or an area reduced to nothing by small bounds or large insets, draws nothing.
    if (path.isEmpty() || area.isEmpty())
        return;

    g.setColour(button.findColour(id).withMultipliedAlpha(enablementFactor(button)));
    // The path is scaled into the area with its proportions kept.
    g.fillPath(path, path.getTransformToScaleToFit(area, true));
}
