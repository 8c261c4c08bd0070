/*
 * Tests QuorinFlatLookAndFeel by drawing into ARGB images, either through whole components or by
 * calling single draw methods directly, then checking layout rectangles, font heights and the
 * colours of chosen pixels. The fixture owns one look-and-feel that every case in a test shares.
 * Its helpers attach that look-and-feel and paint a component, count the rows of one colour in a
 * pixel column, or confirm an image is fully transparent. Pointer and animation states come from
 * building mouse events by hand, driving the animator's timer directly, or moving a test desktop
 * mouse.
 */
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/FreezableParamWidget.h"
#include "framework/controls/QuorinSlider.h"
#include "framework/controls/TooltipDisplayComponent.h"
#include "framework/lookandfeel/ComponentMouseAnimator.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using quorin::QuorinFlatLookAndFeel;
using S = juce::Slider;
namespace ids = quorin::ColourIds;

namespace
{
struct FlatFixture : ::testing::Test
{
    // A fixture member rather than a local, so it is destroyed after every component made in the
    // test body that may still point at it.
    QuorinFlatLookAndFeel lookAndFeel;

    // Leaves the look-and-feel attached to the component, so callers reset it with
    // setLookAndFeel(nullptr) once they are done with the component.
    juce::Image paint(juce::Component& component)
    {
        component.setLookAndFeel(&lookAndFeel);
        // Clamped to at least 1 x 1 so a zero-sized component still gets a usable image. The image
        // is cleared, so any pixel left unpainted has alpha 0, which isBlank relies on.
        juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                          juce::jmax(1, component.getHeight()), true);
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
        return image;
    }

    // Counts exact colour matches only, so anti-aliased edge rows of a horizontal line are left
    // out and the count is the line's solid thickness in rows.
    static int countRowsOfColour(const juce::Image& image, int x, juce::Colour colour)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            rows += image.getPixelAt(x, y) == colour ? 1 : 0;
        return rows;
    }

    // True only when every pixel has zero alpha, meaning nothing at all was painted.
    static bool isBlank(const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0)
                    return false;
        return true;
    }
};

// A left-button single-click event at the given position, with the component as both event target
// and originator and the main mouse source, so animators can be driven without real input.
juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position)
{
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            juce::ModifierKeys::leftButtonModifier,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            juce::Time::getCurrentTime(),
            position,
            juce::Time::getCurrentTime(),
            1,
            false};
}
} // namespace

TEST_F(FlatFixture, SliderLayoutsPlaceTheTextBoxInProportionAndKeepRoomForTheThumb)
{
    // Each case pairs a style and text-box position at a given size with the slider and text-box
    // rectangles getSliderLayout must return.
    struct Case
    {
        const char* name;
        S::SliderStyle style;
        S::TextEntryBoxPosition box;
        int w, h;
        juce::Rectangle<int> slider, text;
    };
    // Worked example: for a 200 x 40 horizontal slider with the box on the left, the 70 x 20 box
    // takes the top strip and the slider gets the lower 20 rows, inset by 9 on each side (200 - 2
    // x 9 = 182) to leave room for the thumb. A bar is inset by 1 all round (100 - 2 = 98).
    const Case cases[] = {
        {"rotary, box inside the knob",
         S::RotaryVerticalDrag,
         S::TextBoxBelow,
         100,
         60,
         {0, 0, 100, 60},
         {10, 22, 80, 15}},
        {"rotary without box", S::Rotary, S::NoTextBox, 100, 60, {0, 0, 100, 60}, {}},
        {"horizontal, box left on top",
         S::LinearHorizontal,
         S::TextBoxLeft,
         200,
         40,
         {9, 20, 182, 20},
         {0, 0, 70, 20}},
        {"horizontal, box right on top",
         S::LinearHorizontal,
         S::TextBoxRight,
         200,
         40,
         {9, 20, 182, 20},
         {130, 0, 70, 20}},
        {"two-value without box loses the bottom",
         S::TwoValueHorizontal,
         S::NoTextBox,
         200,
         40,
         {9, 0, 182, 20},
         {}},
        {"vertical, box below",
         S::LinearVertical,
         S::TextBoxBelow,
         40,
         200,
         {0, 5, 40, 160},
         {0, 170, 40, 30}},
        {"bar fills everything", S::LinearBar, S::TextBoxLeft, 100, 20, {1, 1, 98, 18}, {0, 0, 100, 20}},
        {"no size at all", S::LinearHorizontal, S::TextBoxAbove, 0, 0, {1, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh slider for each case, so the layout depends only on that case's style, box
        // position and size.
        S slider(c.style, c.box);
        slider.setSize(c.w, c.h);
        const auto layout = lookAndFeel.getSliderLayout(slider);
        EXPECT_EQ(layout.sliderBounds, c.slider);
        EXPECT_EQ(layout.textBoxBounds, c.text);
    }
}

TEST_F(FlatFixture, ThumbRadiusIsAlwaysOddAndTheTrackThicknessFollowsIt)
{
    struct Case
    {
        S::SliderStyle style;
        int w, h, radius, trackRows;
    };
    // radius 5 gives trunc(1.1) = 1 row; radius 11 gives trunc(2.42) = 2, made 3.
    const Case cases[] = {
        {S::LinearHorizontal, 100, 20, 5, -1},   {S::LinearHorizontal, 200, 25, 5, 1},
        {S::LinearHorizontal, 200, 55, 11, 3},   {S::LinearVertical, 20, 100, 3, -1},
        {S::RotaryVerticalDrag, 60, 60, 13, -1}, {S::LinearHorizontal, 0, 0, 1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + " x " + juce::String(c.h));
        S slider(c.style, S::NoTextBox);
        slider.setSize(c.w, c.h);
        slider.setLookAndFeel(&lookAndFeel);
        EXPECT_EQ(lookAndFeel.getSliderThumbRadius(slider), c.radius);
        // Cases marked -1 check only the radius. They are either not horizontal or, at 100 wide,
        // too narrow for the column at x 180 that the track check samples.
        if (c.trackRows < 0)
            continue;
        juce::Image image(juce::Image::ARGB, c.w, c.h, true);
        juce::Graphics g(image);
        // With the slider position at 150 and a range from 0 to the full width, column 50 falls
        // inside the accent value fill and column 180 inside the unfilled track. Both should
        // therefore be exactly trackRows rows thick.
        lookAndFeel.drawLinearSliderBackground(g, 0, 0, c.w, c.h, 150.0f, 0.0f, (float)c.w, c.style, slider);
        EXPECT_EQ(countRowsOfColour(image, 50, lookAndFeel.findColour(ids::accentColourId)), c.trackRows);
        EXPECT_EQ(countRowsOfColour(image, 180, lookAndFeel.findColour(ids::flatTrackColourId)), c.trackRows);
        slider.setLookAndFeel(nullptr);
    }
}

TEST_F(FlatFixture, LabelFontsFollowWhereTheLabelSitsAndItsProperties)
{
    S slider;
    quorin::TooltipDisplayComponent tooltipDisplay;
    juce::Label inSlider, inTooltip, bold, plain;
    // Parenting one label to a slider and another to the tooltip display makes the look-and-feel
    // choose its font by where the label sits rather than by its properties alone.
    slider.addAndMakeVisible(inSlider);
    tooltipDisplay.addAndMakeVisible(inTooltip);
    inSlider.setBounds(0, 0, 20, 80);
    inSlider.getProperties().set("vertical", true);
    inSlider.getProperties().set("fontScale", 1.5);
    inTooltip.setBounds(0, 0, 100, 30);
    bold.setBounds(0, 0, 100, 30);
    bold.getProperties().set("bold", true);
    plain.setBounds(0, 0, 100, 30);
    plain.getProperties().set("fontScale", 0.5);

    struct Case
    {
        const char* name;
        // Held by reference so the cases point at the labels set up above instead of copying
        // components.
        juce::Label& label;
        float height;
        juce::String typefaceName;
        bool boldStyle;
    };
    // Expected heights follow from the setup above: a vertical, 20-wide slider child with
    // fontScale 1.5, a tooltip child, a label with only the bold property, and a plain one with
    // fontScale 0.5. The first two expect the label's own typeface to be kept.
    const Case cases[] = {
        {"in a slider, by its width", inSlider, 21.0f, inSlider.getFont().getTypefaceName(), false},
        {"in the tooltip display", inTooltip, 18.0f, inTooltip.getFont().getTypefaceName(), false},
        {"bold", bold, 21.0f, lookAndFeel.boldFont.getTypefaceName(), lookAndFeel.boldFont.isBold()},
        {"scaled", plain, 10.5f, lookAndFeel.regularFont.getTypefaceName(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto font = lookAndFeel.getLabelFont(c.label);
        EXPECT_FLOAT_EQ(font.getHeight(), c.height);
        EXPECT_EQ(font.getTypefaceName(), c.typefaceName);
        EXPECT_EQ(font.isBold(), c.boldStyle);
    }
}

TEST_F(FlatFixture, ButtonTextTooWideForItsButtonShrinksItsFontButNeverBelow8)
{
    juce::TextButton fits("ok"), tooWide("a long text on a small button"),
        tiny("a long text on a small button");
    fits.setSize(200, 30);
    tooWide.setSize(60, 30);
    tiny.setSize(4, 30);
    // Short text that fits gets 0.8 of the 30-pixel height, which is 24.
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(fits, 30).getHeight(), 24.0f);
    // Measures the text at the full height. The expected height scales 30 by 60 / measured in
    // integer division, takes 0.8 of that, and never goes below 8.
    const auto measured = (int)std::ceil(
        lookAndFeel.regularFont.withHeight(30.0f).getStringWidthFloat(tooWide.getButtonText()));
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(tooWide, 30).getHeight(),
                    juce::jmax(8.0f, 0.8f * (float)(30 * 60 / measured)));
    // A 4-pixel-wide button shrinks so far that the floor of 8 applies.
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(tiny, 30).getHeight(), 8.0f);
}

TEST_F(FlatFixture, AnUntickedBoxShowsItsShrinkingMarkOnlyUntilTheReleaseReaches80Percent)
{
    struct Case
    {
        int elapsed;
        bool markAtCentre, markNearEdge;
    };
    // Well of a 64-pixel box: inset 16 on each side; a half-size mark covers its middle half.
    for (auto c : {Case{50, true, false}, Case{90, false, false}, Case{0, true, true}})
    {
        SCOPED_TRACE(c.elapsed);
        quorin::AnimatedToggleButton box;
        box.setSize(64, 64);
        box.animator.attachTo(&box, 100);
        // The mouse-up starts the release phase, and setPhaseTiming then places it at the case's
        // elapsed time out of 100.
        box.animator.mouseUp(mouseEventOn(box, {32.0f, 32.0f}));
        box.animator.setPhaseTiming(quorin::ComponentMouseAnimator::release, c.elapsed, 100);

        juce::Image image(juce::Image::ARGB, 64, 64, true);
        juce::Graphics g(image);
        lookAndFeel.drawTickBoxInArea(g, box, {0.0f, 0.0f, 64.0f, 64.0f}, lookAndFeel, false, false, false);
        const auto mark = lookAndFeel.findColour(ids::accentColourId);
        EXPECT_EQ(image.getPixelAt(32, 32) == mark, c.markAtCentre);
        EXPECT_EQ(image.getPixelAt(20, 32) == mark, c.markNearEdge);
        // Detaches the animator before the box it points at goes out of scope.
        box.animator.attachTo(nullptr, 0);
    }
}

TEST_F(FlatFixture, AFrozenParameterDrawsItsValueInTheFrozenAccent)
{
    quorin::FreezableParamWidget widget;
    widget.setLookAndFeel(&lookAndFeel);
    S knob(S::RotaryVerticalDrag, S::NoTextBox);
    widget.addAndMakeVisible(knob);
    knob.setBounds(0, 0, 100, 100);
    // At its maximum the knob's value arc covers the whole 0 to pi range passed below, so the
    // sampled ring pixel lies inside the arc.
    knob.setValue(knob.getMaximum());
    // Red differs from the normal accent, so the frozen and unfrozen drawings can be told apart at
    // one pixel.
    lookAndFeel.setColour(ids::frozenAccentColourId, juce::Colours::red);

    for (bool frozen : {false, true})
    {
        SCOPED_TRACE(frozen);
        // The widget's frozen flags decide which accent the look-and-feel picks for the knob's
        // value.
        widget.frozenFlags = {frozen};
        juce::Image image(juce::Image::ARGB, 100, 100, true);
        juce::Graphics g(image);
        lookAndFeel.drawRotarySlider(g, 0, 0, 100, 100, 1.0f, 0.0f, juce::MathConstants<float>::pi, knob);
        // The ring's right-hand side, at three o'clock, lies inside the value arc.
        const auto ringPixel = image.getPixelAt(93, 50);
        EXPECT_EQ(ringPixel, frozen ? juce::Colours::red : lookAndFeel.findColour(ids::accentColourId));
    }
    widget.setLookAndFeel(nullptr);
}

TEST_F(FlatFixture, AButtonBackgroundIsOnlyDrawnUnderThePointer)
{
    juce::TextButton button;
    button.setSize(40, 20);
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::white);
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    juce::Graphics g(image);
    // The arguments claim highlighted and pressed, but the button is not under the pointer, so the
    // image must stay blank.
    lookAndFeel.drawButtonBackground(g, button, juce::Colours::white, true, true);
    EXPECT_TRUE(isBlank(image));
}

TEST_F(FlatFixture, AScrollBarWithoutThumbShowsOnlyItsBackground)
{
    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::backgroundColourId, juce::Colours::blue);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colours::red);
    juce::Image image(juce::Image::ARGB, 12, 100, true);
    juce::Graphics g(image);
    // A thumb size of 0 means there is no thumb, so y 20 shows only the blue background.
    lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 100, true, 10, 0, false, false);
    EXPECT_EQ(image.getPixelAt(6, 20), juce::Colours::blue);
    // The second call paints over the first with a 40-pixel thumb starting at 10, which covers y
    // 30 in the thumb colour.
    lookAndFeel.drawScrollbar(g, bar, 0, 0, 12, 100, true, 10, 40, false, false);
    EXPECT_EQ(image.getPixelAt(6, 30), juce::Colours::red);
}

TEST_F(FlatFixture, AFilledPathButtonTurnsByItsRotateProperty)
{
    juce::Path arrowUp;
    arrowUp.addTriangle(5.0f, 0.0f, 10.0f, 10.0f, 0.0f, 10.0f);
    for (double turns : {0.0, 0.5})
    {
        SCOPED_TRACE(turns);
        quorin::FilledPathButton button("arrow", arrowUp);
        button.setSize(100, 100);
        button.setColour(ids::filledPathButtonOffColourId, juce::Colours::white);
        // The rotate property is given in turns, so 0.5 is a half turn that makes the up-pointing
        // triangle point down.
        button.getProperties().set("rotate", turns);
        const auto image = paint(button);
        button.setLookAndFeel(nullptr);
        // The triangle's base runs along the bottom when it points up, along the top when turned.
        const bool pointsUp =
            image.getPixelAt(12, 15).getAlpha() == 0 && image.getPixelAt(12, 85).getAlpha() > 0;
        const bool pointsDown =
            image.getPixelAt(12, 15).getAlpha() > 0 && image.getPixelAt(12, 85).getAlpha() == 0;
        // Requires a clear direction first, so a blank or fully covered image cannot pass as "not
        // pointing up".
        EXPECT_TRUE(pointsUp || pointsDown);
        EXPECT_EQ(pointsUp, turns == 0.0);
    }
}

TEST_F(FlatFixture, AFilledPathButtonWithInsetsLargerThanItselfDrawsNothing)
{
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 400.0f, 400.0f);
    quorin::FilledPathButton button("square", square);
    button.setSize(20, 20);
    button.setColour(ids::filledPathButtonOffColourId, juce::Colours::white);
    // Insets of 30 on each side of a 20-pixel button leave no area for the path.
    button.setPathInsets(juce::BorderSize<int>(30));
    EXPECT_TRUE(isBlank(paint(button)));
    button.setLookAndFeel(nullptr);
}

TEST_F(FlatFixture, AboutPageLayoutTable)
{
    juce::Component about, second, third, fourth, fifth;
    juce::Label first, last;
    struct Case
    {
        int w, h;
        juce::Rectangle<int> first, second, last;
        float firstFont, lastFont;
    };
    // 700 x 500: margins 20 and 40; band 120; last 25 high; second 50 high.
    const Case cases[] = {
        {700, 500, {20, 40, 660, 300}, {20, 340, 660, 50}, {20, 435, 660, 25}, 40.0f, 22.0f},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.w);
        about.setSize(c.w, c.h);
        lookAndFeel.layoutAboutComponent(about, first, second, third, fourth, fifth, last);
        EXPECT_EQ(first.getBounds(), c.first);
        EXPECT_EQ(second.getBounds(), c.second);
        EXPECT_EQ(last.getBounds(), c.last);
        // A zero-sized page checks only the empty bounds; font heights are compared only for the
        // real page.
        if (c.w > 0)
        {
            EXPECT_FLOAT_EQ(first.getFont().getHeight(), c.firstFont);
            EXPECT_FLOAT_EQ(last.getFont().getHeight(), c.lastFont);
        }
    }
}

TEST_F(FlatFixture, DisabledTextFadesByKind)
{
    // Paints with the look-and-feel, detaches it, and returns the highest alpha in the image,
    // which is the strongest text ink since the colours drawn are white text on nothing.
    auto strongestAlpha = [this](juce::Component& component)
    {
        const auto image = paint(component);
        component.setLookAndFeel(nullptr);
        int strongest = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                strongest = juce::jmax(strongest, (int)image.getPixelAt(x, y).getAlpha());
        return strongest;
    };

    juce::Label label({}, "Label");
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setSize(120, 30);
    juce::TextButton button("Button");
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
    button.setSize(120, 30);
    juce::TabbedButtonBar bar(juce::TabbedButtonBar::TabsAtTop);
    bar.setColour(juce::TabbedButtonBar::frontTextColourId, juce::Colours::white);
    // A transparent tab outline and tab colour leave the text as the only ink, so the strongest
    // alpha measures the text fade alone.
    lookAndFeel.setColour(juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::transparentBlack);
    bar.setLookAndFeel(&lookAndFeel);
    bar.addTab("Tab", juce::Colours::transparentBlack, -1);
    bar.setBounds(0, 0, 120, 30);
    auto& tab = *bar.getTabButton(0);

    struct Case
    {
        const char* name;
        juce::Component& component;
        int alpha;
    };
    // The expected maxima are about 0.4, 0.5 and 0.3 of 255. A tolerance of 2 allows for rounding
    // in anti-aliasing.
    for (const auto& c : {Case{"label", label, 102}, Case{"text button", button, 128}, Case{"tab", tab, 77}})
    {
        SCOPED_TRACE(c.name);
        c.component.setEnabled(false);
        EXPECT_NEAR(strongestAlpha(c.component), c.alpha, 2);
    }
    bar.setLookAndFeel(nullptr);
}

TEST_F(FlatFixture, TickBoxesIgnoreTheEnabledArgumentInFavourOfTheComponent)
{
    juce::ToggleButton toggle;
    auto draw = [&](bool isEnabledArgument)
    {
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(image);
        // Only the isEnabled argument differs between the two drawings; the toggle itself stays
        // enabled.
        lookAndFeel.drawTickBox(g, toggle, 0.0f, 0.0f, 24.0f, 24.0f, true, isEnabledArgument, false, false);
        return image;
    };
    const auto enabled = draw(true), claimedDisabled = draw(false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(enabled.getPixelAt(x, y), claimedDisabled.getPixelAt(x, y));
}

TEST_F(FlatFixture, TwoValueVerticalSlidersFillBetweenTheirThumbs)
{
    S slider(S::TwoValueVertical, S::NoTextBox);
    slider.setSize(30, 200);
    slider.setLookAndFeel(&lookAndFeel);
    juce::Image image(juce::Image::ARGB, 30, 200, true);
    {
        juce::Graphics g(image);
        // The minimum thumb sits lower (larger y) than the maximum thumb.
        lookAndFeel.drawLinearSliderBackground(g, 0, 10, 30, 180, 0.0f, 150.0f, 60.0f, S::TwoValueVertical,
                                               slider);
    }
    const auto accent = lookAndFeel.findColour(ids::accentColourId);
    const auto track = lookAndFeel.findColour(ids::flatTrackColourId);
    // y 100 lies between the maximum thumb at 60 and the minimum thumb at 150, so it is filled
    // with the accent. y 30 and y 170 lie outside them and show the plain track.
    EXPECT_EQ(image.getPixelAt(14, 100), accent);
    EXPECT_EQ(image.getPixelAt(14, 30), track);
    EXPECT_EQ(image.getPixelAt(14, 170), track);
    slider.setLookAndFeel(nullptr);
}

TEST_F(FlatFixture, OnlyTheThumbUnderThePointerBrightensAndGrows)
{
    quorin::test::WidgetTestProcessor processor;
    quorin::QuorinSlider slider(processor.gain);
    slider.setSliderStyle(S::TwoValueHorizontal);
    slider.setTextBoxStyle(S::NoTextBox, true, 0, 0);
    slider.setRange(-60.0, 12.0);
    slider.setBounds(0, 0, 300, 60);
    slider.setMinAndMaxValues(-40.0, 0.0, juce::dontSendNotification);
    slider.setLookAndFeel(&lookAndFeel);
    slider.animator.attachTo(&slider, 180);
    // Ten timer ticks run the hover-in animation to its end, so the painted thumb is at its final
    // size and brightness.
    const auto finishHoverIn = [&slider]
    {
        for (int i = 0; i < 10; ++i)
            slider.animator.timerCallback();
    };
    const float x1 = (float)slider.getPositionOfValue(-40.0), x2 = (float)slider.getPositionOfValue(0.0);
    const int cy = 15;
    const auto accent = lookAndFeel.findColour(ids::accentColourId);

    quorin::test::DesktopMouse mouse(slider);
    // One pixel right of the minimum thumb at its row, which the assertion after it confirms
    // selects thumb 1.
    mouse.move({x1 + 1.0f, (float)cy});
    ASSERT_EQ(slider.thumbUnderMouse, 1);
    finishHoverIn();
    const auto image = paint(slider);
    // The row through the middle of the resting thumb's dot.
    int first = -1, last = -1;
    // Scans the resting thumb's column for accent pixels. The middle of the first and last such
    // rows gives the row through its dot, and the hovered thumb is sampled on that same row.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt(juce::roundToInt(x2), y) == accent)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    ASSERT_GE(first, 0);
    const int dotRow = (first + last) / 2;
    EXPECT_EQ(image.getPixelAt(juce::roundToInt(x1), dotRow), accent.brighter(0.4f));
    // Only that thumb grows: its column holds more of it.
    auto column = [&](float x) { return juce::Rectangle<int>(juce::roundToInt(x), 0, 1, image.getHeight()); };
    // A grown thumb covers more rows of its own column than the resting one does.
    EXPECT_GT(quorin::test::countInkedPixels(image, column(x1), 0),
              quorin::test::countInkedPixels(image, column(x2), 0));

    slider.setLookAndFeel(nullptr);
}

TEST_F(FlatFixture, TheSingleThumbBrightensUnderThePointer)
{
    quorin::test::WidgetTestProcessor processor;
    quorin::QuorinSlider slider(processor.gain);
    slider.setSliderStyle(S::LinearHorizontal);
    slider.setTextBoxStyle(S::NoTextBox, true, 0, 0);
    slider.setRange(-60.0, 12.0);
    slider.setBounds(0, 0, 300, 60);
    slider.setValue(-20.0, juce::dontSendNotification);
    slider.setLookAndFeel(&lookAndFeel);
    const int x = juce::roundToInt(slider.getPositionOfValue(-20.0));
    const auto accent = lookAndFeel.findColour(ids::accentColourId);
    // Before the mouse moves, the thumb at x shows the plain accent. After the move it should show
    // the accent brightened by 0.4.
    EXPECT_EQ(paint(slider).getPixelAt(x, 30), accent);

    quorin::test::DesktopMouse mouse(slider);
    mouse.move({(float)x, 30.0f});
    EXPECT_EQ(paint(slider).getPixelAt(x, 30), accent.brighter(0.4f));
    slider.setLookAndFeel(nullptr);
}
