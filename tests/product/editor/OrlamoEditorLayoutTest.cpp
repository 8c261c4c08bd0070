/*
 * Checks OrlamoLayout::compute against fixed numbers, then the editor's placing of its face when a
 * host imposes a size that is not two to one. The first two tests call compute directly. At
 * 900x450 every field is pinned. At 636x318 and 1600x800, the panel is 20 narrower than the
 * editor, two strips plus the upper and lower heights fill the panel height, and each row's five
 * column widths add up to the panel width. The fixture test sets a theme and a size on an opened
 * editor, then compares its parts with a layout computed for the content's size and moved to the
 * content's position. It expects the margins to be black, and the saved size to be the last case's
 * content size.
 */
#include "product/editor/OrlamoBackgroundComponent.h"
#include "product/editor/OrlamoWidgetsComp.h"
#include "tests/product/editor/OrlamoEditorTestSupport.h"

namespace orlamo::test
{
namespace
{

TEST(OrlamoEditorLayout, numbersAtTheDefaultSize)
{
    const auto l = OrlamoLayout::compute(900, 450);
    // 365 = 2 × 29 strips + 192 upper + 115 lower.
    EXPECT_EQ(l.panelWidth, 880);
    EXPECT_EQ(l.panelHeight, 365);
    EXPECT_EQ(l.stripHeight, 29);
    EXPECT_EQ(l.upperHeight, 192);
    EXPECT_EQ(l.lowerHeight, 115);
    // Half, third and quarter of the 192 upper height.
    EXPECT_EQ(l.upperHalf, 96);
    EXPECT_EQ(l.upperThird, 64);
    EXPECT_EQ(l.upperQuarter, 48);
    // The two rows split 880 differently, e.g. 140+167+149+140+284 = 880.
    const int upper[] = {140, 167, 149, 140, 284};
    const int lower[] = {149, 162, 132, 132, 305};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(l.upperColumnWidths[i], upper[i]) << i;
        EXPECT_EQ(l.lowerColumnWidths[i], lower[i]) << i;
    }
    // 77 = 29 + 48 and 173 = 29 + 3 × 48, so they lie upperHalf (96) apart.
    EXPECT_EQ(l.upperQuarterY, 77);
    EXPECT_EQ(l.upperThreeQuarterY, 173);
    EXPECT_EQ(l.threeQuarterY, 273);
    EXPECT_EQ(l.labelHeight, 20);
    EXPECT_EQ(l.sideLabelHeight, 27);
    EXPECT_EQ(l.titleHeight, 31);
    EXPECT_EQ(l.buttonWidth, 19);
    EXPECT_EQ(l.buttonHeight, 16);
    EXPECT_EQ(l.smallButtonHeight, 16);
    EXPECT_EQ(l.smallKnobSize, 43);
    EXPECT_EQ(l.knobSize, 57);
    EXPECT_EQ(l.largeKnobSize, 62);
    EXPECT_EQ(l.halfKnobSize, 28);
    EXPECT_EQ(l.bigKnobSize, 77);
    EXPECT_EQ(l.bottomRowY, 337);
}

TEST(OrlamoEditorLayout, smallestAndLargestSizesAndTheLastColumnTakesTheRest)
{
    struct Case
    {
        int width, height, panelHeight, stripHeight, upperHeight, lowerHeight, knobSize;
        int upper[5], lower[5];
    };
    // At 636x318: 2 × 20 + 135 + 83 = 258, and 98+117+104+98+199 = 616 = 636 − 20.
    const Case cases[] = {
        {636, 318, 258, 20, 135, 83, 39, {98, 117, 104, 98, 199}, {104, 113, 92, 92, 215}},
        {1600, 800, 648, 51, 341, 205, 104, {252, 300, 268, 252, 508}, {268, 292, 237, 237, 546}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        const auto l = OrlamoLayout::compute(c.width, c.height);
        EXPECT_EQ(l.panelWidth, c.width - 20);
        EXPECT_EQ(l.panelHeight, c.panelHeight);
        EXPECT_EQ(l.stripHeight, c.stripHeight);
        EXPECT_EQ(l.upperHeight, c.upperHeight);
        EXPECT_EQ(l.lowerHeight, c.lowerHeight);
        EXPECT_EQ(2 * l.stripHeight + l.upperHeight + l.lowerHeight, l.panelHeight);
        EXPECT_EQ(l.knobSize, c.knobSize);
        int upperSum = 0, lowerSum = 0;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(l.upperColumnWidths[i], c.upper[i]) << i;
            EXPECT_EQ(l.lowerColumnWidths[i], c.lower[i]) << i;
            upperSum += l.upperColumnWidths[i];
            lowerSum += l.lowerColumnWidths[i];
        }
        EXPECT_EQ(upperSum, l.panelWidth);
        EXPECT_EQ(lowerSum, l.panelWidth);
        // The last column ends at the panel's edge, so it takes whatever the first four leave.
        EXPECT_EQ(l.upperColumns[4].area.getRight(), l.panelWidth);
        EXPECT_EQ(l.lowerColumns[4].area.getBottom(), l.panelHeight);
    }
}

using OrlamoEditorLayoutAtImposedSizes = OrlamoEditorFixture;

TEST_F(OrlamoEditorLayoutAtImposedSizes, theFaceKeepsTwoToOneCentredAndTheMarginsAreBlack)
{
    using Rect = juce::Rectangle<int>;
    struct Case
    {
        int width, height;
        Rect content;
    };
    // What some hosts give when they resize the view to their window's size without asking.
    const Case cases[] = {
        {1100, 766, {0, 108, 1100, 550}},
        {700, 500, {0, 75, 700, 350}},
        {2000, 800, {200, 0, 1600, 800}},
    };
    auto& e = openEditor();
    // Both themes, so the margins must be black whatever the theme.
    for (const bool dark : {false, true})
        for (const auto& c : cases)
        {
            const auto name = juce::String("orlamo-imposed-") + (dark ? "dark-" : "light-") +
                              juce::String(c.width) + "x" + juce::String(c.height);
            SCOPED_TRACE(name);
            e.setCurrentTheme(dark);
            e.setSize(c.width, c.height);
            // The content is the largest 2:1 rectangle centred in the editor: 1100x766 gives
            // 1100x550 at y = (766 − 550) / 2 = 108, and 2000x800 gives 1600x800 at x = 200.
            ASSERT_EQ(e.getContentBounds(), c.content);

            // The face is the one of an editor of the content's size, moved to the content.
            const auto at = c.content.getPosition();
            const int w = c.content.getWidth(), h = c.content.getHeight();
            const auto expected = OrlamoLayout::compute(w, h);
            // For 1600x800 content: 104 and 48.
            const int headerHeight = juce::roundToInt(0.13f * (float)h);
            const int footerHeight = juce::roundToInt(0.06f * (float)h);
            // Panels start 10 from the left, matching a panel width 20 less than the content.
            const Rect panels(10, headerHeight, expected.panelWidth, expected.panelHeight);
            EXPECT_EQ(e.header->getBounds(), Rect(0, 0, w, headerHeight) + at);
            EXPECT_EQ(e.footer->getBounds(), Rect(0, h - footerHeight, w, footerHeight) + at);
            EXPECT_EQ(e.getBackground()->getBounds(), panels + at);
            EXPECT_EQ(e.getControls()->getBounds(), panels + at);
            EXPECT_EQ(e.getAboutBox().getBounds(), c.content);
            // The layout and the look-and-feel's size follow the content, not the imposed editor
            // size.
            EXPECT_EQ(e.getLayout().knobSize, expected.knobSize);
            EXPECT_EQ(e.getLayout().lowerHeight, expected.lowerHeight);
            EXPECT_EQ(e.getLooks().product.editorWidth, w);
            EXPECT_EQ(e.getLooks().product.editorHeight, h);

            // Black around the face as beside its panels; nothing of the face is covered.
            const auto& black = e.getBlackRegion();
            EXPECT_FALSE(black.intersectsRectangle(e.header->getBounds()));
            EXPECT_FALSE(black.intersectsRectangle(e.getBackground()->getBounds()));
            // The editor's strips outside the content.
            juce::RectangleList<int> margins(e.getLocalBounds());
            margins.subtract(c.content);
            for (const auto& margin : margins)
                EXPECT_TRUE(black.containsRectangle(margin)) << margin.toString();

            const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
            quorin::test::writePng(image, name);
            // (The bottom right corner of the editor holds the resize corner.)
            for (const auto& margin : margins)
                for (const auto point : {margin.getTopLeft(), margin.getCentre()})
                    EXPECT_EQ(image.getPixelAt(point.x, point.y), juce::Colour(0xff000000))
                        << point.toString();
        }
    EXPECT_EQ(processor->editorWidth, 1600) << "the face's size is the one saved";
    EXPECT_EQ(processor->editorHeight, 800);
}
} // namespace
} // namespace orlamo::test
