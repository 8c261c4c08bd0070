/*
 * Checks the ducking panel of the fixture's open panel. At the default and the smallest editor
 * sizes, its title, four captions and four knobs sit at fixed bounds, and each knob is a child of
 * the panel placed above its caption. Its painted outline appears with the product's look-and-feel
 * and not with a plain JUCE one.
 */
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"

namespace orlamo::test
{
namespace
{
TEST_F(OrlamoWidgetsCompTest, duckingKnobsSitAboveTheirCaptionsSpreadOverTheHeight)
{
    auto& p = openPanel();
    auto& d = p.getDuckingPanel();
    struct Case
    {
        int width, height;
        juce::Rectangle<int> title, labels[4], faders[4];
    };
    const Case cases[] = {
        {900,
         450,
         {0, 2, 53, 19},
         {{0, 52, 53, 14}, {0, 89, 53, 14}, {0, 127, 53, 14}, {0, 164, 53, 14}},
         {{15, 29, 22, 22}, {15, 66, 22, 22}, {15, 104, 22, 22}, {15, 141, 22, 22}}},
        {636,
         318,
         {0, 2, 37, 13},
         {{0, 36, 37, 10}, {0, 62, 37, 10}, {0, 89, 37, 10}, {0, 115, 37, 10}},
         {{11, 21, 14, 14}, {11, 47, 14, 14}, {11, 74, 14, 14}, {11, 100, 14, 14}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        editor->setSize(c.width, c.height);
        EXPECT_EQ(child(d, "duckingLabel")->getBounds(), c.title);
        const char* names[] = {"Threshold", "Ratio", "Attack", "Release"};
        // Captions are found by the lower-cased name plus "Label" and knobs by "ducking" plus the
        // name, e.g. "thresholdLabel" and "duckingThreshold".
        for (size_t i = 0; i < 4; ++i)
        {
            const auto name = juce::String(names[i]);
            EXPECT_EQ(child(d, name.toLowerCase() + "Label")->getBounds(), c.labels[i]) << i;
            auto* fader = widget("ducking" + name);
            ASSERT_NE(fader, nullptr);
            EXPECT_EQ(fader->getParentComponent(), &d);
            EXPECT_EQ(fader->getBounds(), c.faders[i]) << i;
            EXPECT_LT(fader->getBottom(), c.labels[i].getY() + 1) << "the knob stays clear of its caption";
        }
    }
}
TEST_F(OrlamoWidgetsCompTest, duckingPanelIsOutlinedOnlyByTheFrameworksLookAndFeels)
{
    auto& d = openPanel().getDuckingPanel();
    d.setSize(50, 160);
    // Paints only the panel into a cleared ARGB image, then counts every pixel with any alpha.
    auto outlinePixels = [&d]
    {
        juce::Image image(juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        juce::Graphics g(image);
        d.paint(g);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    juce::LookAndFeel_V4 plain;
    d.setLookAndFeel(&plain);
    EXPECT_EQ(outlinePixels(), 0);
    d.setLookAndFeel(&editor->getLooks().product);
    // More than 320 pixels, two full 160-high columns' worth.
    EXPECT_GT(outlinePixels(), 2 * 160);
    // Detached before the local plain look-and-feel goes out of scope.
    d.setLookAndFeel(nullptr);
}
} // namespace
} // namespace orlamo::test
