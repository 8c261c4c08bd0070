/*
 * Tests the window, header and about/preferences look-and-feels. A table of colour ids must read
 * the same ARGB from PluginWindowsLookAndFeel and from AboutAndPrefsLookAndFeel. Colours derived
 * from the accent must not follow later accent changes, and the header's popup menu font must
 * scale with editorHeight. The remaining tests cover drawing edge cases for title bars, frames,
 * tick boxes, text editor outlines and tabs. Each drawing test paints into a transparent ARGB
 * image, then reads single pixels or scans for ink.
 */
#include "framework/lookandfeel/PluginWindowsLookAndFeel.h"
#include "framework/lookandfeel/AboutAndPrefsLookAndFeel.h"
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"
#include "framework/lookandfeel/QuorinColourIds.h"

#include <gtest/gtest.h>

namespace
{
// True only when every pixel is fully transparent, meaning the calls under test drew nothing.
bool isBlank(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST(PluginWindowsLookAndFeel, WindowColoursTable)
{
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // Each pair is a colour id and the exact ARGB expected for it; both look-and-feels must agree
    // on every entry.
    const Case cases[] = {
        {0x01000281, 0xFF000000}, {0x01000102, 0xFFFFFFFF}, {0x01000103, 0xFFFFFFFF},
        {0x01000100, 0xFF3C3C3C}, {0x01000205, 0xFFB7B7B7}, {0x01000206, 0xFF94B3D4},
        {0x01002810, 0xFFB7B7B7}, {0x01000200, 0xFFE1E1E1}, {0x0C9366FE, 0xFFD3D3D3},
        {0x01002800, 0x00FFFFFF}, {0x0C8EFC40, 0xFFD3D3D3}, {0x01000500, 0xFFE1E1E1},
        {0x01000202, 0xFF94B3D4}, {0x01000503, 0xFF94B3D4}, {0x01000540, 0xFF94B3D4},
        {0x0C9BBAFE, 0xFFACC4DD}, {0x0C9A43FE, 0xFF94B3D4}, {0x01000700, 0xFFE1E1E1},
        {0x01000600, 0xFF2A2A2A}, {0x01000800, 0xFF000000}, {0x01000900, 0xFF94B3D4},
        {0x01000E00, 0xFF000000}, {0x01000204, 0xFF808080}, {0x01320103, 0xFF697F97},
        {0x01001F00, 0xFF0000FF},
    };
    quorin::PluginWindowsLookAndFeel windows;
    quorin::AboutAndPrefsLookAndFeel about;
    for (const auto& c : cases)
    {
        // The id is traced in hex so that a failure names its entry.
        SCOPED_TRACE(juce::String::toHexString(c.id));
        EXPECT_EQ(windows.findColour(c.id).getARGB(), c.argb);
        EXPECT_EQ(about.findColour(c.id).getARGB(), c.argb);
    }
}

TEST(PluginWindowsLookAndFeel, ColoursTakenFromTheAccentDoNotFollowLaterAccentChanges)
{
    quorin::PluginWindowsLookAndFeel windows;
    windows.setAccentColour(juce::Colours::red);
    EXPECT_EQ(windows.findColour(quorin::ColourIds::accentColourId), juce::Colours::red);
    // The popup highlight keeps the value it had before the red accent was set.
    EXPECT_EQ(windows.findColour(juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xFF94B3D4u);
}

TEST(PluginHeaderLookAndFeel, PopupMenuFontIsAThirtiethOfTheEditorHeightAndAtLeast11)
{
    struct Case
    {
        int editorHeight;
        float fontHeight;
    };
    quorin::PluginHeaderLookAndFeel header;
    // Font height is editorHeight / 30 with a floor of 11: 600 gives 20 and 900 gives 30, while
    // 100, 300 and 330 all give 11.
    for (auto c : {Case{100, 11.0f}, Case{300, 11.0f}, Case{330, 11.0f}, Case{600, 20.0f}, Case{900, 30.0f}})
    {
        SCOPED_TRACE(c.editorHeight);
        header.editorHeight = c.editorHeight;
        EXPECT_NEAR(header.getPopupMenuFont().getHeight(), c.fontHeight, 1.0e-4f);
        // Only the height changes; the typeface stays the header's regular font.
        EXPECT_EQ(header.getPopupMenuFont().getTypefaceName(), header.regularFont.getTypefaceName());
    }
    EXPECT_EQ(header.findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF191919u);
    EXPECT_EQ(header.findColour(juce::PopupMenu::textColourId).getARGB(), 0xFFAEAEAEu);
    EXPECT_EQ(header.findColour(quorin::ColourIds::popupMenuSectionHeaderColourId).getARGB(), 0xFFAAAAAAu);
}

TEST(PluginWindowsLookAndFeel, EmptyTitleBarsFramesAndTickBoxesDrawNothing)
{
    quorin::PluginWindowsLookAndFeel windows;
    juce::DocumentWindow window("Window", juce::Colours::grey, juce::DocumentWindow::allButtons, false);
    juce::ToggleButton toggle;
    juce::Image image(juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g(image);
        // A zero-height bar, a zero-width bar, a frame with no border and a zero-sized tick box
        // must all leave the image untouched.
        windows.drawDocumentWindowTitleBar(window, g, 0, 30, 0, 0, nullptr, true);
        windows.drawDocumentWindowTitleBar(window, g, 40, 0, 0, 40, nullptr, true);
        windows.drawResizableFrame(g, 40, 40, juce::BorderSize<int>(0));
        windows.drawTickBox(g, toggle, 5.0f, 5.0f, 0.0f, 0.0f, true, true, false, false);
    }
    EXPECT_TRUE(isBlank(image));
}

TEST(PluginWindowsLookAndFeel, TitleBarWithAnIconWithoutHeightStillShowsTheName)
{
    quorin::PluginWindowsLookAndFeel windows;
    juce::DocumentWindow window("Window", juce::Colours::grey, juce::DocumentWindow::allButtons, false);
    window.setColour(juce::DocumentWindow::textColourId, juce::Colours::white);
    // A default-constructed juce::Image is null and has no height; the title bar must still draw
    // the window's name.
    const juce::Image icon;
    juce::Image image(juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g(image);
        windows.drawDocumentWindowTitleBar(window, g, 200, 30, 0, 200, &icon, true);
    }
    int lightPixels = 0;
    for (int x = 0; x < 200; ++x)
        lightPixels += image.getPixelAt(x, 15).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT(lightPixels, 0);
}

TEST(PluginWindowsLookAndFeel, TextEditorOutlinesFollowEnablementAndReadOnly)
{
    quorin::PluginWindowsLookAndFeel windows;
    windows.setColour(juce::TextEditor::outlineColourId, juce::Colours::red);
    windows.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::blue);
    juce::TextEditor editor;
    editor.setLookAndFeel(&windows);
    editor.setSize(60, 20);

    auto outlineAt = [&](bool enabled, bool readOnly)
    {
        editor.setEnabled(enabled);
        editor.setReadOnly(readOnly);
        juce::Image image(juce::Image::ARGB, 60, 20, true);
        juce::Graphics g(image);
        windows.drawTextEditorOutline(g, 60, 20, editor);
        return image.getPixelAt(30, 0);
    };
    // A disabled editor draws no outline at all; enabled editors use the plain outline colour
    // whether read-only or not, since neither has focus here.
    EXPECT_EQ(outlineAt(false, false).getAlpha(), 0);
    EXPECT_EQ(outlineAt(true, true), juce::Colours::red);
    EXPECT_EQ(outlineAt(true, false), juce::Colours::red);
    editor.setLookAndFeel(nullptr);
}

TEST(AboutAndPrefsLookAndFeel, TabsAtTheTopHaveOutlinesOnTheirTopAndRightOnly)
{
    quorin::AboutAndPrefsLookAndFeel about;
    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.setLookAndFeel(&about);
    about.setColour(juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::red);
    bar.addTab("About", juce::Colours::grey, -1);
    bar.addTab("Preferences", juce::Colours::grey, -1);
    bar.setBounds(0, 0, 300, 30);
    // Zero overlap means the tabs sit side by side.
    EXPECT_EQ(about.getTabButtonOverlap(30), 0);

    // Index 1 is the second tab added, "Preferences".
    auto* tab = bar.getTabButton(1);
    juce::Image image(juce::Image::ARGB, tab->getWidth(), tab->getHeight(), true);
    {
        juce::Graphics g(image);
        about.drawTabButton(*tab, g, false, false);
    }
    const auto area = tab->getActiveArea();
    // The top and right edges carry the outline colour, while the left and bottom edges do not.
    EXPECT_EQ(image.getPixelAt(area.getCentreX(), area.getY()), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(area.getRight() - 1, area.getCentreY()), juce::Colours::red);
    EXPECT_NE(image.getPixelAt(area.getX(), area.getCentreY()), juce::Colours::red);
    EXPECT_NE(image.getPixelAt(area.getCentreX(), area.getBottom() - 1), juce::Colours::red);
    bar.setLookAndFeel(nullptr);
}

TEST(PluginWindowsLookAndFeel, TickBoxesBrightenUnderThePointerExceptInRadioGroupsAndTickWithoutAnimator)
{
    quorin::PluginWindowsLookAndFeel windows;
    const auto accent = windows.findColour(quorin::ColourIds::accentColourId);
    // The look-and-feel is attached only for the draw call and detached before returning, so no
    // toggle still points at it afterwards.
    auto draw = [&windows](juce::ToggleButton& toggle, bool ticked, bool isOver)
    {
        juce::Image image(juce::Image::ARGB, 40, 40, true);
        juce::Graphics g(image);
        toggle.setLookAndFeel(&windows);
        windows.drawTickBox(g, toggle, 0.0f, 0.0f, 40.0f, 40.0f, ticked, true, isOver, false);
        toggle.setLookAndFeel(nullptr);
        return image;
    };
    // Counts dark pixels in the inner 30x30 square, where the tick is drawn; a count of zero means
    // no tick.
    auto tickPixels = [](const juce::Image& image)
    {
        int dark = 0;
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 35; ++x)
                dark += image.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
        return dark;
    };

    juce::ToggleButton ordinary, radio;
    radio.setRadioGroupId(7);
    // Pixel (20, 3) lies on the box's top edge: hovering brightens it by 0.2 for an ordinary
    // toggle, but a radio-group toggle keeps the plain accent.
    EXPECT_EQ(draw(ordinary, true, true).getPixelAt(20, 3), accent.brighter(0.2f));
    EXPECT_EQ(draw(radio, true, true).getPixelAt(20, 3), accent);

    juce::ToggleButton disabled;
    disabled.setEnabled(false);
    // A disabled toggle still shows its tick when ticked, and shows none when unticked.
    EXPECT_GT(tickPixels(draw(disabled, true, false)), 0);
    EXPECT_EQ(tickPixels(draw(disabled, false, false)), 0);

    juce::ToggleButton onMouseDown;
    onMouseDown.setTriggeredOnMouseDown(true);
    // A toggle triggered on mouse down draws its tick straight from its state, both ticked and
    // unticked.
    EXPECT_GT(tickPixels(draw(onMouseDown, true, false)), 0);
    EXPECT_EQ(tickPixels(draw(onMouseDown, false, false)), 0);
}
