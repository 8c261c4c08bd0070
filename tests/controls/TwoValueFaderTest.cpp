/*
 * Tests a fader bound to two processor parameters: "fixed" sets the slider's minimum thumb and
 * "timeLeft" its maximum, with a value label under each end. GestureLog records the host gesture
 * begin and end calls by parameter index, so a test can check which parameter's gesture a drag or
 * a typed value opens and closes. The fixture sets both values from the host before building the
 * fader, then gives it the flat look-and-feel and a 200 x 100 size. Tests cover layout, refresh
 * through needsUpdate and updateFromParam, clamping of a typed maximum, drags, deletion mid-drag
 * and MIDI-learn hit testing.
 */
#include "framework/controls/TwoValueFader.h"
#include "framework/lookandfeel/QuorinFlatLookAndFeel.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::test::WidgetTestProcessor;

namespace
{
/** The host gestures a processor sends, as "+index" and "-index". */
struct GestureLog : juce::AudioProcessorListener
{
    // Registers on construction and unregisters on destruction, so a log records only during its
    // own scope and must not outlive the processor.
    explicit GestureLog(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~GestureLog() override { processor.removeListener(this); }

    // Only gestures are logged; value and processor changes are ignored.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        entries.add("+" + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        entries.add("-" + juce::String(index));
    }

    juce::AudioProcessor& processor;
    juce::StringArray entries;
};

// "fixed" (index 7, 0..1) is the minimum, "timeLeft" (index 0, 0..2) the maximum.
struct TwoValueFaderTest : ::testing::Test
{
    TwoValueFaderTest()
    {
        // Set before the fader exists, so its first labels already read "0.20" and "1.50".
        processor.locked->setValue(0.2, ChangeSource::host);
        processor.time->setValue(1.5, ChangeSource::host);
        fader = std::make_unique<TwoValueFader>(processor, "fixed", "timeLeft");
        fader->setLookAndFeel(&lookAndFeel);
        fader->setSize(200, 100);
    }
    ~TwoValueFaderTest() override
    {
        // One test deletes the fader itself, hence the null check.
        if (fader != nullptr)
            fader->setLookAndFeel(nullptr);
    }

    juce::Point<float> thumbPosition(double value) const
    {
        auto* slider = fader->getSlider();
        // Uses the slider's own value-to-pixel mapping at its vertical middle, so a synthetic
        // press lands on the thumb for that value.
        return {(float)slider->getPositionOfValue(value), slider->getHeight() / 2.0f};
    }

    WidgetTestProcessor processor;
    QuorinFlatLookAndFeel lookAndFeel;
    std::unique_ptr<TwoValueFader> fader;
};
} // namespace

TEST_F(TwoValueFaderTest, LaysOutTheSliderAboveTwoValueLabels)
{
    EXPECT_EQ(fader->getSlider()->getBounds(), juce::Rectangle<int>(0, 10, 200, 50));
    ASSERT_NE(fader->getValueLabel(0), nullptr);
    // Each label is a third of 200 wide, rounded down to 66; the right one starts at 200 - 66 =
    // 134.
    EXPECT_EQ(fader->getValueLabel(0)->getBounds(), juce::Rectangle<int>(0, 50, 66, 40));
    EXPECT_EQ(fader->getValueLabel(1)->getBounds(), juce::Rectangle<int>(134, 50, 66, 40));
    EXPECT_EQ(fader->getValueLabel(0)->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ(fader->getValueLabel(1)->getJustificationType(), juce::Justification::topRight);

    // A new look-and-feel makes new labels that keep their texts.
    EXPECT_EQ(fader->getValueLabel(0)->getText(), "0.20");
    QuorinFlatLookAndFeel other;
    // Swapping the look-and-feel rebuilds the labels; the original is restored before `other` is
    // destroyed at the end of the test.
    fader->setLookAndFeel(&other);
    EXPECT_EQ(fader->getValueLabel(1)->getText(), "1.50");
    EXPECT_EQ(fader->getValueLabel(1)->getBounds(), juce::Rectangle<int>(134, 50, 66, 40));
    fader->setLookAndFeel(&lookAndFeel);
}

TEST_F(TwoValueFaderTest, RefreshSetsBothThumbsAndLabelsWithoutWritingBack)
{
    processor.locked->setValue(0.4, ChangeSource::host);
    processor.time->setValue(0.9, ChangeSource::host);
    // Host writes set needsUpdate; the test clears it as a timer tick would, then refreshes by
    // hand.
    ASSERT_TRUE(fader->needsUpdate.exchange(false));
    fader->updateFromParam();
    EXPECT_NEAR(fader->getSlider()->getMinValue(), 0.4, 1e-6);
    EXPECT_NEAR(fader->getSlider()->getMaxValue(), 0.9, 1e-6);
    EXPECT_EQ(fader->getValueLabel(0)->getText(), "0.40");
    EXPECT_EQ(fader->getValueLabel(1)->getText(), "0.90");
    // No undo step shows the refresh did not write the values back.
    EXPECT_EQ(processor.countUndoSteps(), 0);
}

TEST_F(TwoValueFaderTest, ATypedMaximumBelowTheMinimumStopsAtTheMinimum)
{
    GestureLog gestures(processor);
    fader->getValueLabel(1)->setText("0.1", juce::sendNotificationSync);
    // The typed value is not seen at once, so the test pumps the message loop until it lands.
    test::pumpUntil([&] { return processor.time->getValue() < 1.0; });
    // 0.1 typed for the maximum is clamped to the minimum's 0.2, under one gesture on index 0 and
    // one undo step.
    EXPECT_NEAR(processor.time->getValue(), 0.2, 1e-6);
    EXPECT_NEAR(processor.locked->getValue(), 0.2, 1e-6);
    EXPECT_EQ(fader->getValueLabel(1)->getText(), "0.20");
    EXPECT_EQ(gestures.entries, juce::StringArray({"+0", "-0"}))
        << gestures.entries.joinIntoString(" ").toStdString();
    EXPECT_EQ(processor.countUndoSteps(), 1);
}

TEST_F(TwoValueFaderTest, ADragOfEitherEndOpensAndClosesTheGestureOfThatEndsParameter)
{
    struct Case
    {
        const char* name;
        double from, to;
        Param* moved;
        const char* index;
    };
    // Dragging the minimum 0.2 to 0.6 must use index 7; the maximum 1.5 to 1.0 must use index 0.
    // The 0.02 tolerance covers pixel rounding.
    const Case cases[] = {{"minimum", 0.2, 0.6, processor.locked, "7"},
                          {"maximum", 1.5, 1.0, processor.time, "0"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A log per case, so its entries hold only that case's drag.
        GestureLog gestures(processor);
        test::dragComponent(*fader->getSlider(), thumbPosition(c.from), thumbPosition(c.to));
        EXPECT_EQ(gestures.entries,
                  juce::StringArray(juce::String("+") + c.index, juce::String("-") + c.index));
        EXPECT_NEAR(c.moved->getValue(), c.to, 0.02);
        EXPECT_FALSE(fader->isDragInProgress());
    }
}

TEST_F(TwoValueFaderTest, DeletingTheFaderMidDragClosesTheDraggedEndsGesture)
{
    GestureLog gestures(processor);
    auto* slider = fader->getSlider();
    // Pressing the maximum thumb opens gesture 0 with no matching release.
    slider->mouseDown(test::mouseEventAt(*slider, thumbPosition(1.5)));
    ASSERT_TRUE(fader->isDragInProgress());
    // The look-and-feel is detached before the fader is destroyed.
    fader->setLookAndFeel(nullptr);
    fader.reset();
    EXPECT_EQ(gestures.entries, juce::StringArray({"+0", "-0"}));
}

TEST_F(TwoValueFaderTest, InMidiLearnModeClicksReachTheWidget)
{
    // (100, 35) lies in the slider's bounds and (20, 70) in the left label's (0, 50, 66, 40).
    const juce::Point<int> onSlider(100, 35), onLabel(20, 70);
    fader->setVisible(true);
    EXPECT_EQ(fader->getComponentAt(onSlider), fader->getSlider());
    fader->setMidiLearnMode(true);
    // In learn mode the fader itself takes the hit, not its children.
    EXPECT_EQ(fader->getComponentAt(onSlider), fader.get());
    EXPECT_EQ(fader->getComponentAt(onLabel), fader.get());
    fader->setMidiLearnMode(false);
    EXPECT_EQ(fader->getComponentAt(onLabel), fader->getValueLabel(0));
}
