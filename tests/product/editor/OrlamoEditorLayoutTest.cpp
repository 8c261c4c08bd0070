#include "tests/product/editor/OrlamoEditorTestSupport.h"

namespace orlamo::test
{
namespace
{
using Layout = OrlamoAudioProcessorEditor::Layout;

TEST(OrlamoEditorLayout, numbersAtTheDefaultSize)
{
    const auto l = Layout::compute(900, 450);
    EXPECT_EQ(l.panelWidth, 880);
    EXPECT_EQ(l.panelHeight, 365);
    EXPECT_EQ(l.stripHeight, 29);
    EXPECT_EQ(l.upperHeight, 192);
    EXPECT_EQ(l.lowerHeight, 115);
    EXPECT_EQ(l.upperHalf, 96);
    EXPECT_EQ(l.upperThird, 64);
    EXPECT_EQ(l.upperQuarter, 48);
    const int upper[] = {140, 167, 149, 140, 284};
    const int lower[] = {149, 162, 132, 132, 305};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(l.upperColumnWidths[i], upper[i]) << i;
        EXPECT_EQ(l.lowerColumnWidths[i], lower[i]) << i;
    }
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
    const Case cases[] = {
        {636, 318, 258, 20, 135, 83, 39, {98, 117, 104, 98, 199}, {104, 113, 92, 92, 215}},
        {1600, 800, 648, 51, 341, 205, 104, {252, 300, 268, 252, 508}, {268, 292, 237, 237, 546}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        const auto l = Layout::compute(c.width, c.height);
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
        EXPECT_EQ(l.upperColumns[4].area.getRight(), l.panelWidth);
        EXPECT_EQ(l.lowerColumns[4].area.getBottom(), l.panelHeight);
    }
}
} // namespace
} // namespace orlamo::test
