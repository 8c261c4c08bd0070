/*
 * Checks how FilledPathButton paints and stores its paths, and that AnimatedFilledPathButton
 * ignores a right-button press. The local paint helper attaches the given look-and-feel, renders
 * the whole component into a cleared ARGB image and detaches it again. Each rendering therefore
 * depends only on the look-and-feel passed in.
 */
#include "framework/controls/FilledPathButton.h"
#include "framework/controls/AnimatedFilledPathButton.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::Path square(float size)
{
    juce::Path path;
    path.addRectangle(0.0f, 0.0f, size, size);
    return path;
}

juce::Image paint(juce::Component& component, juce::LookAndFeel& lookAndFeel)
{
    component.setLookAndFeel(&lookAndFeel);
    // The image starts cleared, so any pixel the component does not draw keeps alpha 0, which the
    // first test relies on.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
    }
    component.setLookAndFeel(nullptr);
    return image;
}
} // namespace

TEST(FilledPathButton, PaintsNothingUnderAPlainJuceLookAndFeel)
{
    quorin::FilledPathButton button("icon", square(10.0f));
    button.setSize(30, 30);
    button.setToggleState(true, juce::dontSendNotification);
    juce::LookAndFeel_V4 plain;
    const auto image = paint(button, plain);
    // Even when toggled on, every pixel must stay fully transparent under the plain JUCE
    // look-and-feel.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
}

TEST(FilledPathButton, TheOnePathServesEveryStateAndSetPathsReplacesThem)
{
    const auto one = square(5.0f);
    quorin::FilledPathButton button("icon", one);
    EXPECT_EQ(button.getNormalPath().getBounds(), one.getBounds());
    EXPECT_EQ(button.getDownPath().getBounds(), one.getBounds());
    EXPECT_EQ(button.getOverPath().getBounds(), one.getBounds());
    // The single-path constructor is expected to use that path for the normal, down and over
    // states, with zero insets.
    EXPECT_EQ(button.getPathInsets(), juce::BorderSize<int>(0));

    // Passing getOverPath back keeps the over path 5 wide, while the normal and down paths take
    // the new widths of 1 and 2.
    button.setPaths(square(1.0f), square(2.0f), button.getOverPath());
    EXPECT_EQ(button.getNormalPath().getBounds().getWidth(), 1.0f);
    EXPECT_EQ(button.getDownPath().getBounds().getWidth(), 2.0f);
    EXPECT_EQ(button.getOverPath().getBounds().getWidth(), 5.0f);
}

TEST(FilledPathButton, AnOnButtonFillsItsDownPathInTheOnColour)
{
    quorin::FilledPathButton button("icon", square(10.0f), square(10.0f), square(10.0f));
    button.setSize(40, 40);
    button.setColour(quorin::ColourIds::filledPathButtonOnColourId, juce::Colours::red);
    button.setColour(quorin::ColourIds::filledPathButtonOffColourId, juce::Colours::blue);
    quorin::QuorinFlatLookAndFeel lookAndFeel;

    // A 10-pixel square is expected to colour the centre of a 40-pixel button, so the path is
    // fitted to the button rather than drawn at its own size. An off button fills in the off
    // colour.
    EXPECT_EQ(paint(button, lookAndFeel).getPixelAt(20, 20), juce::Colours::blue);
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(paint(button, lookAndFeel).getPixelAt(20, 20), juce::Colours::red);
}

TEST(AnimatedFilledPathButton, IgnoresARightButtonPress)
{
    quorin::AnimatedFilledPathButton button("randomise", square(10.0f));
    button.setSize(30, 30);
    button.setVisible(true);
    // The animator is attached for this test and detached with nullptr at the end, so it keeps no
    // pointer to the button after the test.
    button.animator.attachTo(&button, 140);
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    // Because the button triggers on mouse down, mouseDown alone counts a click, which lets the
    // right-button press be checked without a release.
    button.setTriggeredOnMouseDown(true);

    auto press = [&button](juce::ModifierKeys mods)
    {
        // The event is built directly at the button's centre, with the button as both the event
        // component and the originator, and a click count of 1.
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(), {15.0f, 15.0f}, mods,
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                     juce::Time::getCurrentTime(), {15.0f, 15.0f},
                                     juce::Time::getCurrentTime(), 1, false);
        button.mouseDown(event);
    };
    press(juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 0);
    press(juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
    button.animator.attachTo(nullptr, 0);
}
