/*
 * Checks how QuorinLookAndFeel sizes and draws controls. The MIDI-learn box and the popup bubble
 * font scale with the editor that holds the widget, which EditorHost supplies. Drawings of the
 * widget overlay, the filled-path button and the function curve go into blank images and are
 * checked by pixel colour, by alpha, or by counts of inked pixels. FunctionStandIn supplies the
 * function-editor answers the drawing code asks for.
 */
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
namespace
{
/** A function editor of stand-ins: points given, the value straight between them. */
struct FunctionStandIn : FunctionEditorView
{
    juce::Component component;
    std::vector<FunctionPoint> points;
    // Tests turn this off to draw a curve with no segment handles.
    bool curveEditing = true;

    juce::Component& getEditorComponent() override { return component; }
    int getMargin() const override { return 0; }
    // Nothing is selected, hovered or handled, so every point draws in its plain state.
    bool isPointSelected(int) const override { return false; }
    int getHoveredPoint() const override { return -1; }
    int getCurveHandlePoint() const override { return -1; }
    bool isCurveEditingEnabled() const override { return curveEditing; }
    // Interpolates linearly over the first segment whose right end is at or past x. For points (0,
    // 0) and (0.5, 1), x 0.25 gives t 0.5 and a value of 0.5.
    float getValueAt(float x) const override
    {
        for (size_t i = 0; i + 1 < points.size(); ++i)
            if (x <= points[i + 1].x)
            {
                const auto span = points[i + 1].x - points[i].x;
                // Two points at one x form a vertical step; t 1 gives the right point's y, so the
                // step at 0.5 reads 0.8.
                const auto t = span > 0.0f ? (x - points[i].x) / span : 1.0f;
                return points[i].y + t * (points[i + 1].y - points[i].y);
            }
        // Past the last point the value holds at its y; with no points it is 0.
        return points.empty() ? 0.0f : points.back().y;
    }
};
} // namespace

TEST(ControlLookAndFeel, MidiLearnBoxFollowsTheEditorWidth)
{
    QuorinLookAndFeel lf;
    const struct
    {
        int editorWidth, width, height;
    } cases[] = {{636, 80, 20}, {1200, 120, 30}, {1600, 160, 40}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.editorWidth);
        // Each host is half as tall as it is wide.
        EditorHost host(c.editorWidth, c.editorWidth / 2);
        juce::Component panel, widget;
        host.editor.addAndMakeVisible(panel);
        panel.addAndMakeVisible(widget);
        EXPECT_EQ(lf.getMidiLearnBoxWidth(widget), c.width);
        EXPECT_EQ(lf.getMidiLearnBoxHeight(widget), c.height);
        panel.removeAllChildren();
    }
    juce::Component alone;
    EXPECT_EQ(lf.getMidiLearnBoxWidth(alone), 80);
    EXPECT_EQ(lf.getMidiLearnBoxHeight(alone), 20);
}

TEST(ControlLookAndFeel, PopupBubbleFontFollowsTheEditorHeight)
{
    QuorinLookAndFeel lf;
    EditorHost host(1400, 700);
    juce::Component owner, bubble;
    host.editor.addAndMakeVisible(owner);
    // The bubble font follows the editor's height: 20 at 1400 by 700 and 11 at 600 by 300.
    EXPECT_FLOAT_EQ(lf.getPopupBubbleFont(bubble, owner).getHeight(), 20.0f);
    host.editor.setSize(600, 300);
    EXPECT_FLOAT_EQ(lf.getPopupBubbleFont(bubble, owner).getHeight(), 11.0f);
    EXPECT_EQ(lf.getPopupBubblePlacements(bubble, owner), 15);
}

TEST(ControlLookAndFeel, WidgetOverlayMarksTheFourCorners)
{
    QuorinLookAndFeel lf;
    juce::Component widget;
    for (int size : {9, 40})
    {
        widget.setSize(size, size);
        auto image = blankImage(size, size);
        {
            juce::Graphics g(image);
            lf.drawPluginWidgetOverlay(g, widget, true, false);
        }
        // Each corner mark is an L whose two arms of mark pixels share the corner pixel, hence 2 *
        // mark - 1 pixels a corner. For a size of 9 the mark is 1, giving 4 pixels; for 40 it is
        // 4, giving 28.
        const int mark = juce::roundToInt(0.1f * (float)size);
        EXPECT_EQ(countInkedPixels(image), 4 * (2 * mark - 1));
        // With the active flag set, the corners take the active learn colour; the unset case below
        // uses the plain learn colour.
        EXPECT_EQ(image.getPixelAt(0, 0), lf.getTableColour(ColourIds::widgetLearnActiveColourId));
        EXPECT_EQ(image.getPixelAt(size - 1, size - 1),
                  lf.getTableColour(ColourIds::widgetLearnActiveColourId));
    }
    auto image = blankImage(40, 40);
    {
        juce::Graphics g(image);
        lf.drawPluginWidgetOverlay(g, widget, false, false);
    }
    EXPECT_EQ(image.getPixelAt(0, 0), lf.getTableColour(ColourIds::widgetLearnColourId));
}

TEST(ControlLookAndFeel, FilledPathButtonMarginsAndOnState)
{
    QuorinLookAndFeel lf;
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    juce::Path other;
    other.addRectangle(0.0f, 0.0f, 10.0f, 5.0f);
    juce::TextButton button;
    button.setColour(ColourIds::filledPathButtonOnColourId, juce::Colours::red);
    button.setColour(ColourIds::filledPathButtonOffColourId, juce::Colours::blue);

    auto draw = [&](int width)
    {
        button.setSize(width, width);
        auto image = blankImage(width, width);
        juce::Graphics g(image);
        // Not toggled and not pointed at, so the square in the first slot is drawn in the off
        // colour. The half-height path fills the other two slots.
        lf.drawFilledPathButton(g, button, {square, other, other}, false, false, {});
        return image;
    };
    // 8 wide: margins max(2, min(2, 3)) = 2; 40 wide: max(10, 3) = 10.
    for (const auto& [width, margin] : {std::pair{8, 2}, std::pair{40, 10}})
    {
        SCOPED_TRACE(width);
        const auto image = draw(width);
        // The column just inside each margin stays clear, and ink starts exactly at the margin.
        EXPECT_EQ(image.getPixelAt(margin - 1, width / 2).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(margin, width / 2), juce::Colours::blue);
        EXPECT_EQ(image.getPixelAt(width - margin, width / 2).getAlpha(), 0);
    }

    // Toggled on: the down path in the on colour, shrunk by 4 % a side, pointer or not.
    button.setClickingTogglesState(true);
    button.setToggleState(true, juce::dontSendNotification);
    auto image = blankImage(100, 100);
    button.setSize(100, 100);
    {
        juce::Graphics g(image);
        // The square is now in the second slot, the down path, and the highlight flag is set, to
        // show that pointing does not change the on look.
        lf.drawFilledPathButton(g, button, {other, square, other}, true, false, {});
    }
    // area 25..75, shrunk by 2 each side: 27..73
    EXPECT_EQ(image.getPixelAt(27, 50), juce::Colours::red);
    // One pixel outside the shrunk area stays clear.
    EXPECT_EQ(image.getPixelAt(26, 50).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(50, 72), juce::Colours::red); // a square: the down path
}

TEST(ControlLookAndFeel, FunctionCurveStepsAndHandles)
{
    QuorinLookAndFeel lf;
    FunctionStandIn editor;
    editor.component.setSize(100, 100);
    editor.component.setColour(ColourIds::functionBackgroundColourId, juce::Colours::transparentBlack);
    editor.component.setColour(ColourIds::functionCurveColourId, juce::Colours::white);
    editor.component.setColour(ColourIds::functionPointColourId, juce::Colours::red);

    // A vertical step (both points at x 0.5) with a curve value: one vertical line at x 50.
    editor.points = {{0.5f, 0.2f, 1.0f}, {0.5f, 0.8f, 0.0f}};
    // With curve editing off, no handles are drawn, so only the line counts.
    editor.curveEditing = false;
    auto image = blankImage(100, 100);
    {
        juce::Graphics g(image);
        lf.drawFunctionCurve(g, editor, editor.points.data(), 2);
    }
    // A band of a few pixels around x 50 allows for antialiasing; everything left and right of it
    // must stay blank.
    EXPECT_GT(image.getPixelAt(50, 50).getAlpha(), 100);
    EXPECT_EQ(countInkedPixels(image, {0, 0, 45, 100}), 0);
    EXPECT_EQ(countInkedPixels(image, {56, 0, 44, 100}), 0);

    // Curve editing on: a handle on a rising segment, none on a flat one.
    editor.curveEditing = true;
    // A rising segment, then a flat one. The rising segment's midpoint is at x 0.25 and value 0.5,
    // which is (25, 50) in a 100 by 100 image with y flipped. The flat segment's midpoint sits at
    // (75, 0).
    editor.points = {{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}};
    auto handles = blankImage(100, 100);
    {
        juce::Graphics g(handles);
        lf.drawFunctionCurve(g, editor, editor.points.data(), 3);
    }
    auto redPixels = [&](juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = handles.getPixelAt(x, y);
                // The white curve also has high red, so a low green is what singles out the red
                // handle pixels.
                n += p.getAlpha() > 100 && p.getRed() > 150 && p.getGreen() < 100 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(redPixels({20, 45, 10, 10}), 0); // handle at (25, 50)
    EXPECT_EQ(redPixels({70, 0, 10, 10}), 0);  // flat segment: none
    // The point radius for this 100 by 100 editor is 1.
    EXPECT_EQ(lf.getFunctionPointRadius(editor), 1);
}

TEST(ControlLookAndFeel, MultiSliderGapInsetAndListRowHeight)
{
    QuorinLookAndFeel lf;
    juce::Component slider;
    const struct
    {
        int width, height;
        float gap, inset;
    } cases[] = {
        {50, 50, 1.0f, 2.0f}, {200, 200, 2.0f, 4.0f}, {401, 1000, 4.0f, 8.0f}, {5000, 10, 4.0f, 2.0f}};
    for (const auto& c : cases)
    {
        slider.setSize(c.width, c.height);
        EXPECT_FLOAT_EQ(lf.getMultiSliderBarGap(slider), c.gap) << c.width;
        EXPECT_FLOAT_EQ(lf.getMultiSliderBarInset(slider), c.inset) << c.height;
    }
    EXPECT_FLOAT_EQ(lf.getMultiSliderOutlineThickness(slider), 1.0f);
    // The row height is the preferred height passed in, whatever that is.
    EXPECT_EQ(lf.getButtonsListBoxRowHeight(slider, 20), 20);
    EXPECT_EQ(lf.getButtonsListBoxRowHeight(slider, 34), 34);
}
} // namespace quorin::test
