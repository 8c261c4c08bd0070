/*
 * Declares a look-and-feel derived from QuorinFlatLookAndFeel. It replaces the flat style's
 * drawing of text buttons and their fonts, toggle buttons and tick boxes, text editors and combo
 * boxes. It also replaces the drawing of corner resizers and of the frames, backgrounds, borders
 * and title bars of resizable and document windows. Everything it does not override, such as
 * sliders, labels and tabs, is still drawn by the flat base class.
 */
#pragma once

#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

namespace quorin
{
/** The light style of the editor frame's tool windows: light grey fields, dark text, the accent for
    selection and focus, rounded window frames and title bars. */
class PluginWindowsLookAndFeel : public QuorinFlatLookAndFeel
{
public:
    PluginWindowsLookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool isOver, bool isDown) override;
    // Overrides the flat rule, which keeps preset-name buttons at 80% of their height and shrinks
    // other text to fit the button's width.
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool isOver, bool isDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                     bool ticked, bool isEnabled, bool isOver, bool isDown) override;
    // The empty body draws nothing, so drawable buttons under this look-and-feel get neither the
    // flat style's background nor its caption under the image.
    void drawDrawableButton(juce::Graphics&, juce::DrawableButton&, bool, bool) override {}

    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

    void drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;
    void fillResizableWindowBackground(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                       juce::ResizableWindow& window) override;
    void drawResizableWindowBorder(juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow& window) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
};
} // namespace quorin
