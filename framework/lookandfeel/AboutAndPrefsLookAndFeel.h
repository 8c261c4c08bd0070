#pragma once

#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"

namespace quorin
{
/** The tool-window style for the tabbed About and Preferences window: a darker band behind the tabs
    over the page colour, and tabs that open onto the page. */
class AboutAndPrefsLookAndFeel : public PluginWindowsLookAndFeel
{
public:
    void fillResizableWindowBackground(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                       juce::ResizableWindow& window) override;

    int getTabButtonOverlap(int) override { return 0; }
    /** The label's width plus half the tab depth on each side: tabs sit edge to edge, so without it
        neighbouring labels run together. */
    int getTabButtonBestWidth(juce::TabBarButton& button, int tabDepth) override;
    void drawTabButton(juce::TabBarButton& button, juce::Graphics& g, bool isOver, bool isDown) override;
    void drawTabAreaBehindFrontButton(juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;
};
} // namespace quorin
