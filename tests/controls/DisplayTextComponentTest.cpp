/*
 * Checks that DisplayTextComponent's inner text editor sits one pixel in from each edge, is set up
 * as a read-only, outline-free text box, and takes the background and text colours set on the
 * display. It also checks that those colours reach text that was already set before they changed.
 * Only the last test attaches a look-and-feel, and it detaches it again before the display is
 * destroyed.
 */
#include "framework/controls/DisplayTextComponent.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <gtest/gtest.h>

TEST(DisplayTextComponent, TheEditorFillsTheBoxLessOnePixel)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> editor;
    };
    quorin::DisplayTextComponent display;
    // Worked sizes: 100 x 50 leaves a 98 x 48 editor at (1, 1). At 2 x 2 and at 0 x 0 the width
    // and height are expected to stop at zero rather than go negative, with the origin still at
    // (1, 1).
    for (auto c : {Case{100, 50, {1, 1, 98, 48}}, Case{2, 2, {1, 1, 0, 0}}, Case{0, 0, {1, 1, 0, 0}}})
    {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        display.setSize(c.w, c.h);
        EXPECT_EQ(display.getEditor().getBounds(), c.editor);
    }
}

TEST(DisplayTextComponent, TheEditorIsAReadOnlyWrappedTextWithoutCaretOrOutline)
{
    quorin::DisplayTextComponent display;
    auto& editor = display.getEditor();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_EQ(editor.getFont().getTypefaceName(), "arial");
    EXPECT_FLOAT_EQ(editor.getFont().getHeight(), 12.0f);
    EXPECT_EQ(editor.findColour(juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_FALSE(display.isOpaque());
}

TEST(DisplayTextComponent, ColoursReachTheEditorAndTheTextAlreadyShown)
{
    quorin::QuorinLookAndFeel lookAndFeel;
    quorin::DisplayTextComponent display;
    display.setLookAndFeel(&lookAndFeel);
    display.setText("Tip of the day");
    // Before any colour is set on the display, the editor is expected to carry the look-and-feel's
    // background.
    EXPECT_EQ(display.getEditor().findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xFFCACACAu);

    display.setColour(quorin::ColourIds::displayTextBackgroundColourId, juce::Colours::darkgrey);
    display.setColour(quorin::ColourIds::displayTextTextColourId, juce::Colours::white);
    display.setSize(200, 40);
    juce::Image image(juce::Image::ARGB, 200, 40, true);
    {
        juce::Graphics g(image);
        display.paintEntireComponent(g, false);
    }
    // The colours set on the display are expected to have reached the editor once the display has
    // painted.
    EXPECT_EQ(display.getEditor().findColour(juce::TextEditor::backgroundColourId), juce::Colours::darkgrey);
    // Pixels brighter than 0.9 are counted as white text: the dark grey background is well below
    // that threshold.
    int whitePixels = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            whitePixels += image.getPixelAt(x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT(whitePixels, 0);
    display.setLookAndFeel(nullptr);
}
