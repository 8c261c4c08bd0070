/*
 * Checks the product's button and header look-and-feels by rendering components into images and
 * testing single pixels, alpha or brightness. The toggle tests cover corner shape, the fill of
 * each theme, frozen and disabled state, and the colours of icon toggles. Further tests cover the
 * transparent list item, the arrow text button's arrow, outline and disabled fade, and the header
 * logo's position compared with the framework's layout. Frozen state comes from a parent widget
 * that holds one frozen flag, with the button added as its child before rendering.
 */
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/FreezableParamWidget.h"
#include "framework/lookandfeel/PluginHeaderLookAndFeel.h"
#include "product/editor/ArrowTextButtonLookAndFeel.h"
#include "product/editor/OrlamoPluginHeaderLookAndFeel.h"
#include "product/editor/OrlamoTogglesLookAndFeel.h"
#include "product/editor/OrlamoTransparentButtonLookAndFeel.h"
#include "tests/product/editor/OrlamoLooksTestSupport.h"

namespace orlamo::test
{
namespace
{
/** Detaches the look-and-feel before the button goes, as the editor does. */
struct StyledButton : juce::TextButton
{
    StyledButton(juce::LookAndFeel& lookAndFeel, const juce::String& text, int width, int height)
        : juce::TextButton(text)
    {
        setLookAndFeel(&lookAndFeel);
        setBounds(0, 0, width, height);
    }
    ~StyledButton() override { setLookAndFeel(nullptr); }
};

/** The first column of the row that the fill covers completely. */
int firstOpaqueColumn(const juce::Image& image, int row)
{
    // An alpha of 250 or more counts as covered, leaving room for antialiasing at the edge of the
    // curve. -1 means nothing in the row is covered.
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, row).getAlpha() >= 250)
            return x;
    return -1;
}

TEST(OrlamoTogglesLookAndFeel, fortyByTwentyToggleHasCornersOfSixAndSquareCornersWhereConnected)
{
    OrlamoTogglesLookAndFeel lookAndFeel(false);
    StyledButton toggle(lookAndFeel, {}, 40, 20);
    auto image = render(toggle);
    // Row 0 is first covered at x 6, a corner radius of 6. The right end of row 0 is fully clear
    // while that corner is rounded.
    EXPECT_EQ(firstOpaqueColumn(image, 0), 6);
    EXPECT_EQ(image.getPixelAt(39, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(20, 10), juce::Colour(0xff393939));

    toggle.setConnectedEdges(juce::Button::ConnectedOnRight);
    image = render(toggle);
    EXPECT_EQ(firstOpaqueColumn(image, 0), 6);
    // Connected on the right, both right-hand corners are covered, so they are square, while the
    // left corner still starts at 6.
    EXPECT_GE(image.getPixelAt(39, 0).getAlpha(), 250);
    EXPECT_GE(image.getPixelAt(39, 19).getAlpha(), 250);
}

TEST(OrlamoTogglesLookAndFeel, backgroundOfEachVariantFrozenAndDisabled)
{
    struct Case
    {
        bool dark, frozen, enabled;
        juce::uint32 colour;
    };
    // The frozen fill is the same in both themes. A disabled toggle takes its own per-theme
    // colour, and rendering allows one unit of difference per channel.
    const Case cases[] = {
        {false, false, true, 0xff393939}, {true, false, true, 0xff222222},   {false, true, true, 0xff337cae},
        {true, true, true, 0xff337cae},   {false, false, false, 0xff424242}, {true, false, false, 0xff242424},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.dark ? "dark" : "light") + (c.frozen ? " frozen" : "") +
                     (c.enabled ? "" : " disabled"));
        OrlamoTogglesLookAndFeel lookAndFeel(c.dark);
        quorin::FreezableParamWidget widget;
        // One flag, set per case, on the parent widget supplies the frozen state for the toggle
        // added to it.
        widget.frozenFlags.add(c.frozen);
        StyledButton toggle(lookAndFeel, {}, 40, 20);
        widget.addAndMakeVisible(toggle);
        toggle.setEnabled(c.enabled);
        EXPECT_TRUE(near(render(toggle).getPixelAt(20, 10), juce::Colour(c.colour), 1));
        widget.removeChildComponent(&toggle);
    }
}

TEST(OrlamoTogglesLookAndFeel, iconTogglesFillTheirPathInTheVariantsColours)
{
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        bool dark, on;
        juce::uint32 colour;
    };
    for (const auto c : {Case{false, true, 0xffb07200}, Case{true, true, 0xffa56b2a},
                         Case{false, false, 0xffa8a8a8}, Case{true, false, 0xffafafaf}})
    {
        SCOPED_TRACE(juce::String(c.dark ? "dark" : "light") + (c.on ? " on" : " off"));
        OrlamoTogglesLookAndFeel lookAndFeel(c.dark);
        quorin::FilledPathButton button("icon", square);
        button.setLookAndFeel(&lookAndFeel);
        button.setBounds(0, 0, 24, 24);
        button.setToggleState(c.on, juce::dontSendNotification);
        const auto image = render(button);
        // At 24 px, a quarter is 6 px, so (3, 3) lies in the free margin and shows the toggle's
        // background, while the centre (12, 12) lies on the filled square.
        EXPECT_EQ(image.getPixelAt(12, 12), juce::Colour(c.colour));
        EXPECT_EQ(image.getPixelAt(3, 3), juce::Colour(c.dark ? 0xff222222 : 0xff393939))
            << "a quarter of the size stays free around the icon";
        button.setLookAndFeel(nullptr);
    }
}

TEST(OrlamoTransparentButtonLookAndFeel, listItemsPaintNoBackgroundInEitherTheme)
{
    OrlamoTransparentButtonLookAndFeel lookAndFeel;
    for (bool light : {true, false})
    {
        lookAndFeel.setThemeColours(light);
        StyledButton item(lookAndFeel, {}, 60, 20);
        for (bool on : {false, true})
        {
            item.setToggleState(on, juce::dontSendNotification);
            const auto image = render(item);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
        }

        // A button that sets its own background shows it.
        item.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
        item.setToggleState(false, juce::dontSendNotification);
        EXPECT_EQ(render(item).getPixelAt(1, 1), juce::Colours::red);
    }
}

TEST(ArrowTextButtonLookAndFeel, arrowFollowsTheTextAndAPressedButtonHasNoOutline)
{
    ArrowTextButtonLookAndFeel lookAndFeel;
    StyledButton button(lookAndFeel, "LP", 120, 24);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff303030));
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);

    auto image = render(button);
    // The text uses a font 0.88 × 24 = 21.12 px high. The arrow starts halfway between the text's
    // right end and the button's width: for text 30 px wide, round(0.5 × 150) = 75.
    const float textWidth = juce::Font(0.88f * 24.0f).getStringWidthFloat("LP");
    const int arrowX = juce::roundToInt(0.5f * (textWidth + 120.0f));
    // The triangle spans 11 to 14 px from the top and is 12.7 px wide.
    EXPECT_TRUE(near(image.getPixelAt(arrowX + 6, 12), juce::Colours::white, 40)) << "the arrow";
    int rightmostLit = -1;
    // Brightness above 0.6 is searched inside a 2 px border, leaving out the outline. The
    // rightmost hit must fall 10 to 13 px right of arrowX, which fits a triangle 12.7 px wide.
    for (int x = 0; x < image.getWidth() - 2; ++x)
        for (int y = 2; y < image.getHeight() - 2; ++y)
            if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                rightmostLit = x;
    EXPECT_GE(rightmostLit, arrowX + 10);
    EXPECT_LE(rightmostLit, arrowX + 13) << "nothing drawn right of the arrow";
    const auto outline = image.getPixelAt(0, 12);
    // When up, the left edge at mid-height is brighter than the fill, which shows the outline.
    // When down, that pixel is exactly the fill colour.
    EXPECT_GT(outline.getBrightness(), juce::Colour(0xff303030).getBrightness());

    button.setState(juce::Button::buttonDown);
    image = render(button);
    EXPECT_EQ(image.getPixelAt(0, 12), juce::Colour(0xff303030));
}

TEST(ArrowTextButtonLookAndFeel, aDisabledButtonFadesByHalfWhetherFrozenOrNot)
{
    struct Case
    {
        bool frozen, enabled;
        int alpha;
    };
    const Case cases[] = {{false, true, 255}, {true, true, 255}, {false, false, 128}, {true, false, 128}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.frozen ? "frozen" : "free") + (c.enabled ? "" : " disabled"));
        ArrowTextButtonLookAndFeel lookAndFeel;
        quorin::FreezableParamWidget widget;
        widget.frozenFlags.add(c.frozen);
        StyledButton button(lookAndFeel, "LP", 120, 24);
        widget.addAndMakeVisible(button);
        // A transparent fill leaves only the text and arrow to set the strongest alpha, which is
        // 255 when enabled and 128, half of 255, when disabled, within 2.
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        button.setEnabled(c.enabled);
        const auto image = render(button);
        int strongest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax(strongest, (int)image.getPixelAt(x, y).getAlpha());
        EXPECT_NEAR(strongest, c.alpha, 2);
        widget.removeChildComponent(&button);
    }
}

TEST(OrlamoPluginHeaderLookAndFeel, productLogoSitsHalfAgainAsFarFromTheTop)
{
    juce::Component header, parts[11];
    header.setSize(900, 58);
    for (auto& part : parts)
        header.addChildComponent(part);

    auto layout = [&](quorin::QuorinLookAndFeel& lookAndFeel)
    {
        // Only parts 0 to 9 are handed to the layout, with nullptr last. Parts 0 and 1 are the two
        // logos compared afterwards.
        lookAndFeel.layoutPluginHeader(header, parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                                       parts[6], parts[7], parts[8], parts[9], nullptr);
        return std::make_pair(parts[0].getBounds(), parts[1].getBounds());
    };
    quorin::PluginHeaderLookAndFeel framework;
    OrlamoPluginHeaderLookAndFeel product;
    const auto [frameworkLogo, frameworkRightLogo] = layout(framework);
    const auto [productLogo, productRightLogo] = layout(product);

    // A framework logo at y 0 would make the 1.5 rule hold whatever the product did, so it must
    // sit lower. For example, y 10 would put the product logo at 15.
    ASSERT_GT(frameworkLogo.getY(), 0);
    EXPECT_EQ(productLogo, frameworkLogo.withY(juce::roundToInt(1.5f * (float)frameworkLogo.getY())));
    EXPECT_EQ(productRightLogo, frameworkRightLogo);
}
} // namespace
} // namespace orlamo::test
