/*
 * Checks that tips added with both flags set appear before the six built-in ones, newest first,
 * and that the text display shows the joined text. Also checks that the font height follows the
 * component's height.
 */
#include "framework/editor/TipsComponent.h"

#include <gtest/gtest.h>

namespace quorin
{
TEST(TipsComponent, ProductTipsAddedAtTheFrontComeFirstInReverseOrder)
{
    TipsComponent tips;
    ASSERT_EQ(tips.getTips().size(), 6);
    for (auto tip : {"one", "two", "three"})
        tips.addTip(tip, true, true);
    // An empty tip is not kept: six built-in plus three gives 9.
    tips.addTip("", true, true);

    ASSERT_EQ(tips.getTips().size(), 9);
    // Each tip is shown as a bullet, two spaces, the tip, then a blank line.
    const juce::String bullet = juce::String::charToString((juce::juce_wchar)0x2022);
    EXPECT_TRUE(tips.getText().startsWith(bullet + "  three\n\n" + bullet + "  two\n\n" + bullet +
                                          "  one\n\n" + bullet + "  The interface is fully resizable"));
    EXPECT_TRUE(tips.getText().endsWith("click anywhere to cancel.\n\n"));
    EXPECT_EQ(tips.getTextDisplay().getEditor().getText(), tips.getText());
}

TEST(TipsComponent, FontFollowsThePageHeight)
{
    TipsComponent tips;
    tips.fontProportion = 0.06f;
    tips.setSize(350, 250);
    EXPECT_EQ(tips.getTextDisplay().getBounds(), juce::Rectangle<int>(0, 0, 350, 250));
    // 0.06 of the 250-pixel height gives 15.
    EXPECT_FLOAT_EQ(tips.getTextDisplay().getEditor().getFont().getHeight(), 15.0f);
}
} // namespace quorin
