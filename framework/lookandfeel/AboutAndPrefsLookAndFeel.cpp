/*
 * Draws the About and Preferences window in its tool-window style. The window background is split
 * into a darker top half over the page colour below. Tabs sit edge to edge with no overlap, and
 * the tab bar gets lines on two opposite edges behind the front tab. Background tabs brighten and
 * their text darkens with the hover value that ComponentMouseAnimator reports for the button. A
 * tab without an animator falls back to an on/off value.
 */
#include "framework/lookandfeel/AboutAndPrefsLookAndFeel.h"

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
void AboutAndPrefsLookAndFeel::fillResizableWindowBackground(juce::Graphics& g, int w, int h,
                                                             const juce::BorderSize<int>&,
                                                             juce::ResizableWindow& window)
{
    const auto background = window.findColour(juce::ResizableWindow::backgroundColourId);
    // Each band is half the height: with h = 300 the darker band covers 0 to 150 and the page
    // colour 150 to 300, both with corner radius 4.
    const float half = 0.5f * (float)h;
    g.setColour(background.darker(0.15f));
    g.fillRoundedRectangle(0.0f, 0.0f, (float)w, half, 4.0f);
    g.setColour(background);
    g.fillRoundedRectangle(0.0f, half, (float)w, half, 4.0f);
}

int AboutAndPrefsLookAndFeel::getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth)
{
    const auto font = getTabButtonFont(button, (float)tabDepth);
    const int text = (int)std::ceil(font.getStringWidthFloat(button.getButtonText().trim()));
    // The result is clamped to between two and eight tab depths: with tabDepth 24 and a 40-pixel
    // label, 40 + 24 = 64, which lies within 48 to 192.
    return juce::jlimit(2 * tabDepth, 8 * tabDepth, text + tabDepth);
}

void AboutAndPrefsLookAndFeel::drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isOver,
                                             bool isDown)
{
    const auto background = button.getTabBackgroundColour();
    float v = 0.0f;
    auto fill = background;
    // The front tab keeps the plain background. Other tabs start a step darker and brighten by up
    // to 0.2 as the hover value rises to 1.
    if (!button.isFrontTab())
    {
        // The default, used only when the button has no animator, is 1 while the button is enabled
        // and under the mouse, else 0.
        v = ComponentMouseAnimator::getHoverValue(&button, button.isEnabled() && isOver ? 1.0f : 0.0f);
        fill = background.darker(0.1f).brighter(0.2f * v);
    }
    g.setColour(fill);
    g.fillRect(button.getActiveArea());

    // Tabs open onto the page below them and sit edge to edge, so only three sides get a line.
    drawTabOutline(g, button, false);

    // Text alpha is 0.3 when disabled, full when under the mouse or pressed, and 0.8 otherwise. It
    // scales both the fallback colour and the final colour.
    const float f = !button.isEnabled() ? 0.3f : (isOver || isDown ? 1.0f : 0.8f);
    const auto colour = findTabTextColour(button, background.contrasting(1.0f).withMultipliedAlpha(f));
    drawTabButtonText(button, g, colour.darker(0.5f * v).withMultipliedAlpha(f));
}

void AboutAndPrefsLookAndFeel::drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g,
                                                            int w, int h)
{
    const float t = getLineWidth();
    const float fw = (float)w, fh = (float)h;
    g.setColour(bar.findColour(juce::TabbedButtonBar::tabOutlineColourId));
    // A vertical bar gets lines on its left and right edges, a horizontal one on its top and
    // bottom, each getLineWidth() thick.
    if (bar.isVertical())
    {
        g.fillRect(0.0f, 0.0f, t, fh);
        g.fillRect(fw - t, 0.0f, t, fh);
    }
    else
    {
        g.fillRect(0.0f, 0.0f, fw, t);
        g.fillRect(0.0f, fh - t, fw, t);
    }
}
} // namespace quorin
