/*
 * Checks the delay's look-and-feel: the colours each theme puts in the colour table, the knob's
 * geometry and drawing, the fonts of title labels and of labels in the tooltip area, and the popup
 * menu and value bubble fonts as the editor's height changes. The drawing tests paint a component
 * into a transparent image with render and compare pixels with near, which allows a small
 * difference on each channel. Each drawing test attaches the look-and-feel to its component and
 * detaches it before the locals are destroyed. Only the last test uses the editor fixture; the
 * others build a look-and-feel on their own.
 */
#include "product/editor/OrlamoLookAndFeel.h"
#include "framework/controls/FreezableParamWidget.h"
#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "framework/lookandfeel/QuorinColours.h"
#include "tests/product/editor/OrlamoLooksTestSupport.h"

namespace orlamo::test
{
namespace
{
using quorin::ColourIds::frozenAccentColourId;

// Reads an id through the framework's table lookup, so the product look-and-feel and a framework
// style can be compared with the same call.
juce::Colour tableColour(const juce::LookAndFeel& lookAndFeel, int id)
{
    return quorin::QuorinColours::findTableColour(lookAndFeel, id);
}

TEST(OrlamoLookAndFeel, tooltipTextMarksTheThemeAndTheTableHoldsOneThemeAtATime)
{
    OrlamoLookAndFeel lookAndFeel;
    // A new look-and-feel starts in the light theme: dark tooltip text, and isDark is false.
    EXPECT_EQ(tableColour(lookAndFeel, juce::TooltipWindow::textColourId), juce::Colour(0xff000000));
    EXPECT_FALSE(lookAndFeel.isDark());

    // The argument chooses the light theme when true, so false switches to dark here.
    lookAndFeel.setThemeColours(false);
    EXPECT_EQ(tableColour(lookAndFeel, juce::TooltipWindow::textColourId), juce::Colour(0xffd3d3d3));
    EXPECT_TRUE(lookAndFeel.isDark());

    // The dark theme leaves the editing background alone, so a round trip keeps it.
    lookAndFeel.setThemeColours(true);
    EXPECT_FALSE(lookAndFeel.isDark());
    EXPECT_EQ(tableColour(lookAndFeel, juce::Label::backgroundWhenEditingColourId), juce::Colour(0xff808080));
}

TEST(OrlamoLookAndFeel, themeColoursOfKnobsLabelsAndMenus)
{
    struct Case
    {
        int id;
        juce::uint32 light, dark;
    };
    // Each id with its expected ARGB in the light theme and in the dark theme; the frozen accent
    // is the same in both.
    const Case cases[] = {
        {juce::Slider::rotarySliderFillColourId, 0xffb07200, 0xffa56b2a},
        {juce::Slider::textBoxHighlightColourId, 0xffb07200, 0xffa56b2a},
        {juce::Slider::thumbColourId, 0xff353535, 0xff141414},
        {quorin::ColourIds::flatTrackColourId, 0xffa8a8a8, 0xff919191},
        {frozenAccentColourId, 0xff337cae, 0xff337cae},
        {OrlamoLookAndFeel::titleTextColourId, 0xffa4a4a4, 0xff121212},
        {juce::Label::textColourId, 0xff222222, 0xffa8a8a8},
        {juce::PopupMenu::backgroundColourId, 0xffa2a2a2, 0xff1a1a1a},
        {quorin::ColourIds::headerIconDownColourId, 0xffb07200, 0xffa56b2a},
        {quorin::ColourIds::filledPathButtonOverColourId, 0xff555555, 0xffd3d3d3},
    };
    OrlamoLookAndFeel lookAndFeel;
    // The table serves the framework styles of the panel as well.
    quorin::NumberSliderLookAndFeel framework;
    for (bool light : {true, false})
    {
        lookAndFeel.setThemeColours(light);
        // The framework style is themed by the static call. The check below then requires both
        // tables to give the same colour for every id.
        OrlamoLookAndFeel::applyThemeColours(framework, light);
        for (const auto& c : cases)
        {
            EXPECT_EQ(tableColour(lookAndFeel, c.id).getARGB(), light ? c.light : c.dark)
                << std::hex << c.id << (light ? " light" : " dark");
            EXPECT_EQ(tableColour(framework, c.id), tableColour(lookAndFeel, c.id));
        }
    }
}

TEST(OrlamoLookAndFeel, knobOfHundredByFiftyFillsTheSquareOfItsHeight)
{
    // The square takes the height, 50, at the left. The ring is inset 3 on each side (50 - 6 = 44)
    // and the body is inset 6 (50 - 12 = 38), which leaves the right 50 pixels empty.
    const auto k = OrlamoLookAndFeel::getKnobGeometry(100, 50);
    EXPECT_EQ(k.side, 50.0f);
    EXPECT_EQ(k.thickness, 2.0f);
    EXPECT_EQ(k.ring, juce::Rectangle<float>(3.0f, 3.0f, 44.0f, 44.0f));
    EXPECT_EQ(k.knob, juce::Rectangle<float>(6.0f, 6.0f, 38.0f, 38.0f));

    // The thickness follows the height alone and stays within 1 to 4 pixels.
    EXPECT_EQ(OrlamoLookAndFeel::getKnobGeometry(10, 10).thickness, 1.0f);
    EXPECT_EQ(OrlamoLookAndFeel::getKnobGeometry(200, 200).thickness, 4.0f);
}

TEST(OrlamoLookAndFeel, knobDrawsRingValueArcAndBodyInTheThemeColours)
{
    for (bool light : {true, false})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        // A new look-and-feel for each theme, so nothing from the other theme's pass is left in
        // its table.
        OrlamoLookAndFeel lookAndFeel;
        lookAndFeel.setThemeColours(light);
        juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setLookAndFeel(&lookAndFeel);
        knob.setRange(0.0, 1.0);
        // At 100 by 50 the knob's square is the left 50 by 50, centred at (25, 25), as the
        // geometry test works out.
        knob.setBounds(0, 0, 100, 50);

        // Ring at twelve o'clock (the middle of the travel), 20 px above the centre (25, 25).
        knob.setValue(0.0);
        auto image = render(knob);
        // The dark ring is light enough to stand out from the dark panel (0xff161616) by 3:1, the
        // light one (a groove) dark enough to stand out from the light panel (0xffa2a2a2).
        EXPECT_TRUE(near(image.getPixelAt(25, 5), juce::Colour(light ? 0xff2a2a2a : 0xff6a6a6a)));
        EXPECT_TRUE(image.getPixelAt(75, 25).isTransparent()) << "nothing right of the square";

        // At the end of the travel the value arc covers the whole ring, the top point included, so
        // that point shows the accent.
        knob.setValue(1.0);
        image = render(knob);
        EXPECT_TRUE(near(image.getPixelAt(25, 5), juce::Colour(light ? 0xffb07200 : 0xffa56b2a)));
        // The body halfway down its gradient.
        EXPECT_TRUE(near(image.getPixelAt(18, 25), juce::Colour(light ? 0xff383838 : 0xff171717)));

        // A frozen parameter draws its arc in the frozen accent.
        quorin::FreezableParamWidget widget;
        // With one frozen flag set and the knob made the widget's child, the arc is drawn in the
        // frozen accent, the same in both themes.
        widget.frozenFlags.add(true);
        widget.addAndMakeVisible(knob);
        image = render(knob);
        EXPECT_TRUE(near(image.getPixelAt(25, 5), juce::Colour(0xff337cae)));
        // The knob leaves the widget and drops the look-and-feel before the loop's locals are
        // destroyed.
        widget.removeChildComponent(&knob);
        knob.setLookAndFeel(nullptr);
    }
}

TEST(OrlamoLookAndFeel, knobArcStartsAtTheReturnValueWhenCenteredAndAtTheEndWhenReversed)
{
    OrlamoLookAndFeel lookAndFeel;
    juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel(&lookAndFeel);
    knob.setRange(0.0, 1.0);
    knob.setDoubleClickReturnValue(true, 0.5);
    knob.setBounds(0, 0, 50, 50);
    // These are the light theme's colours, the theme a new look-and-feel starts in.
    const auto accent = juce::Colour(0xffb07200), ring = juce::Colour(0xff2a2a2a);
    // Points on the ring 20 px from the centre, 13 degrees either side of twelve o'clock, where the
    // return value 0.5 lies.
    const juce::Point<int> left(20, 5), right(29, 5);

    struct Case
    {
        const char* property;
        double value;
        bool leftLit, rightLit;
    };
    // With no property the arc runs from the start to the value: 0.6 passes both points and 0.4
    // reaches neither. Centred, the arc runs from the return value 0.5, so 0.6 lights only the
    // right point and 0.4 only the left. Reversed, it runs from the end back to the value, so 0.4
    // lights both points and 0.6 neither.
    const Case cases[] = {
        {"", 0.6, true, true},          {"", 0.4, false, false},      {"centered", 0.6, false, true},
        {"centered", 0.4, true, false}, {"reverse", 0.4, true, true}, {"reverse", 0.6, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.property) + " " + juce::String(c.value));
        // The properties are cleared for each case so the last case's property does not carry
        // over. An empty property name sets no property.
        knob.getProperties().clear();
        if (*c.property != 0)
            knob.getProperties().set(c.property, true);
        knob.setValue(c.value);
        const auto image = render(knob);
        EXPECT_TRUE(near(image.getPixelAt(left.x, left.y), c.leftLit ? accent : ring));
        EXPECT_TRUE(near(image.getPixelAt(right.x, right.y), c.rightLit ? accent : ring));
    }
    knob.setLookAndFeel(nullptr);
}

TEST(OrlamoLookAndFeel, titleLabelsDrawInTheThemeTitleColour)
{
    for (bool light : {true, false})
    {
        OrlamoLookAndFeel lookAndFeel;
        lookAndFeel.setThemeColours(light);
        juce::Label label({}, "MMMM");
        label.setLookAndFeel(&lookAndFeel);
        label.setBounds(0, 0, 120, 40);
        // The title property is what makes the label draw in the theme's title colour.
        label.getProperties().set("title", true);
        const auto image = render(label);
        // Counts only pixels exactly equal to the title colour. More than 100 of them in a 120 by
        // 40 label shows the letters were drawn in that colour, not just blended at their edges.
        int titlePixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                titlePixels +=
                    image.getPixelAt(x, y) == juce::Colour(light ? 0xffa4a4a4 : 0xff121212) ? 1 : 0;
        EXPECT_GT(titlePixels, 100) << (light ? "light" : "dark");
        label.setLookAndFeel(nullptr);
    }
}

/** Height of the rows that hold any drawn pixel. */
int inkHeight(const juce::Image& image)
{
    // Both stay -1 until a pixel with alpha above 128 is met. Ink in rows 30 to 69 gives 40; no
    // ink at all gives 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 128)
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(OrlamoLookAndFeel, labelsInTheTooltipAreaUseSixTenthsOfTheirHeightElsewhereSevenTenths)
{
    OrlamoLookAndFeel lookAndFeel;
    quorin::TooltipDisplayComponent tooltipArea;
    juce::Label inside({}, "HH"), outside({}, "HH");
    for (auto* label : {&inside, &outside})
    {
        label->setLookAndFeel(&lookAndFeel);
        label->setBounds(0, 0, 200, 100);
    }
    // Only the inside label gets the tooltip area as its parent; the outside label has no parent.
    tooltipArea.addAndMakeVisible(inside);

    // Capitals of the regular face stand about 0.57 of the font height tall.
    const int insideHeight = inkHeight(render(inside)), outsideHeight = inkHeight(render(outside));
    // The outside font is 0.7 of 100, so 70 pixels, and its capitals are about 40 pixels tall,
    // give or take 3.
    EXPECT_NEAR(outsideHeight, 0.57 * 0.7 * 100, 3);
    // Inside the tooltip area the font is 0.6 of the height, so the two ink heights should compare
    // as 6/7, about 0.857.
    EXPECT_NEAR((double)insideHeight / outsideHeight, 6.0 / 7.0, 0.04);

    tooltipArea.removeChildComponent(&inside);
    for (auto* label : {&inside, &outside})
        label->setLookAndFeel(nullptr);
}

TEST(OrlamoLookAndFeel, popupMenuFontFollowsTheEditorHeightFromElevenPixelsUp)
{
    struct Case
    {
        int editorHeight;
        float fontHeight;
    };
    OrlamoLookAndFeel lookAndFeel;
    // The three smaller heights all give the 11 pixel floor; 800 gives 16.
    for (const auto c : {Case{318, 11.0f}, Case{450, 11.0f}, Case{550, 11.0f}, Case{800, 16.0f}})
    {
        lookAndFeel.editorHeight = c.editorHeight;
        const auto font = lookAndFeel.getPopupMenuFont();
        EXPECT_FLOAT_EQ(font.getHeight(), c.fontHeight) << c.editorHeight;
        // The menu font keeps the mono face at every size.
        EXPECT_EQ(font.getTypefaceName(), lookAndFeel.monoFont.getTypefaceName());
    }
}

TEST_F(OrlamoLooksFixture, valueBubbleFontFollowsTheEditorAboveTheControl)
{
    auto& editor = openEditor();
    auto& lookAndFeel = editor.getLooks().product;
    juce::Component bubble, control;
    // With no editor above the control, the bubble font is 20 pixels.
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupBubbleFont(bubble, control).getHeight(), 20.0f) << "no editor";

    // Made a child of the editor, so the look-and-feel can reach the editor's height from the
    // control.
    editor.addChildComponent(control);
    for (const auto size : {juce::Point<int>(900, 450), juce::Point<int>(1600, 800)})
    {
        editor.setSize(size.x, size.y);
        // 450 / 60 = 7.5 is raised to the floor of 11; 800 / 60 gives about 13.3.
        EXPECT_FLOAT_EQ(lookAndFeel.getPopupBubbleFont(bubble, control).getHeight(),
                        juce::jmax(11.0f, (float)size.y / 60.0f));
    }
    // Removed before the local control is destroyed, since the editor outlives it.
    editor.removeChildComponent(&control);
}
} // namespace
} // namespace orlamo::test
