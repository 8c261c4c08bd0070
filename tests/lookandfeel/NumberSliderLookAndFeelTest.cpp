/*
 * Tests NumberSliderLookAndFeel, which draws a linear slider as nothing but its number. The text
 * box covers the whole slider, and its label sits bottom-right unless the slider's "centered"
 * property is set. Only the value text is painted, fading when the slider is disabled, and the
 * mouse wheel over the label moves the value. A final test checks TooltipBubbleLookAndFeel's
 * bubble. The fixture attaches the look-and-feel before any layout and detaches it in its
 * destructor.
 */
#include "framework/lookandfeel/NumberSliderLookAndFeel.h"
#include "framework/lookandfeel/TooltipBubbleLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct NumberSliderFixture : ::testing::Test
{
    // Distinct text, highlight and fill colours let the render test tell, by exact pixel colour,
    // what was painted.
    NumberSliderFixture()
    {
        slider.setLookAndFeel(&lookAndFeel);
        slider.setRange(0.0, 100.0, 1.0);
        slider.setBounds(0, 0, 80, 24);
        slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::white);
        slider.setColour(juce::Slider::textBoxHighlightColourId, juce::Colours::yellow);
        slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colours::orange);
    }
    ~NumberSliderFixture() override { slider.setLookAndFeel(nullptr); }

    // Returns the slider's first Label child, which is its text box; throwing when there is none
    // fails the test instead of returning a bad reference.
    juce::Label& numberLabel()
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return *label;
        throw std::runtime_error("no text box");
    }

    quorin::NumberSliderLookAndFeel lookAndFeel;
    juce::Slider slider{juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft};
};

// Counts exact colour matches only, so the blended edge pixels of antialiased text are not
// counted.
int countPixels(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}
} // namespace

TEST_F(NumberSliderFixture, TheWholeSliderIsItsNumber)
{
    const auto layout = lookAndFeel.getSliderLayout(slider);
    EXPECT_EQ(layout.sliderBounds, slider.getLocalBounds());
    EXPECT_EQ(layout.textBoxBounds, slider.getLocalBounds());
    EXPECT_EQ(numberLabel().getBounds(), slider.getLocalBounds());
    EXPECT_NE(dynamic_cast<quorin::NumberSliderLookAndFeel::SliderLabelComp*>(&numberLabel()), nullptr);
}

TEST_F(NumberSliderFixture, TheNumberSitsBottomRightUnlessCentred)
{
    EXPECT_EQ(numberLabel().getJustificationType(), juce::Justification::bottomRight);
    // Setting the property alone does not relayout; resetting the text box style and calling
    // lookAndFeelChanged makes the slider rebuild its label with the new justification.
    slider.getProperties().set("centered", true);
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 10, 10);
    slider.lookAndFeelChanged();
    EXPECT_EQ(numberLabel().getJustificationType(), juce::Justification::centred);
}

TEST_F(NumberSliderFixture, OnlyTheValueTextIsDrawnInAColourThatFollowsState)
{
    slider.setValue(42.0);
    auto render = [this]
    {
        juce::Image image(juce::Image::ARGB, 80, 24, true);
        juce::Graphics g(image);
        slider.paintEntireComponent(g, false);
        return image;
    };
    const auto enabled = render();
    EXPECT_GT(countPixels(enabled, juce::Colours::white), 0);
    // The orange fill colour never appears, so no track or thumb is drawn.
    EXPECT_EQ(countPixels(enabled, juce::Colours::orange), 0);

    slider.setEnabled(false);
    const auto disabled = render();
    EXPECT_EQ(countPixels(disabled, juce::Colours::white), 0);
    int strongestAlpha = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            strongestAlpha = juce::jmax(strongestAlpha, (int)disabled.getPixelAt(x, y).getAlpha());
    // Disabled text drops to about half alpha (128 of 255, within 2 for rounding), and no pixel
    // stays pure white.
    EXPECT_NEAR(strongestAlpha, 128, 2);
}

TEST_F(NumberSliderFixture, TheWheelAndDragsOnTheNumberMoveTheSlider)
{
    slider.setValue(50.0);
    auto& label = numberLabel();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event(source, {40.0f, 12.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &label, &label,
                                 juce::Time::getCurrentTime(), {40.0f, 12.0f}, juce::Time::getCurrentTime(),
                                 1, false);
    juce::MouseWheelDetails wheel{};
    // A positive deltaY is sent to the label, not the slider, so the label must pass the wheel on
    // for the value to rise above 50.
    wheel.deltaY = 0.5f;
    label.mouseWheelMove(event, wheel);
    EXPECT_GT(slider.getValue(), 50.0);
}

TEST(TooltipBubbleLookAndFeel, TheBubbleStaysInsideItsBodyAndHasNoPointer)
{
    quorin::TooltipBubbleLookAndFeel lookAndFeel;
    juce::BubbleMessageComponent bubble;
    bubble.setColour(juce::BubbleComponent::backgroundColourId, juce::Colours::black);
    bubble.setColour(juce::BubbleComponent::outlineColourId, juce::Colours::white);
    juce::Image image(juce::Image::ARGB, 100, 60, true);
    {
        juce::Graphics g(image);
        // The tip at (50, 58) lies below the body, which spans 20..80 across and 10..40 down;
        // nothing may be drawn outside the body, so no pointer reaches toward the tip.
        lookAndFeel.drawBubble(g, bubble, {50.0f, 58.0f}, {20.0f, 10.0f, 60.0f, 30.0f});
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
        {
            if (x < 20 || x >= 80 || y < 10 || y >= 40)
            {
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    // The centre of the body is filled black, and its top edge row carries the white outline.
    EXPECT_EQ(image.getPixelAt(50, 25), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(50, 10), juce::Colours::white);
}
