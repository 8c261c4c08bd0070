/*
 * Exercises Fader and QuorinSlider against the WidgetTestProcessor fixture, whose parameters are
 * reached as members such as processor.gain. The tests cover decimals derived from the step, value
 * texts, refreshing from the parameter without writing back, the snap to zero, and gestures and
 * undo steps for drags, double-clicks and destruction mid-drag. They also cover click interception
 * in MIDI-learn mode, tooltips, and thumb picking. gtest builds a new fixture for each test, so
 * the gesture counts and undo steps a test checks come only from that test.
 */
#include "framework/controls/Fader.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::test::WidgetTestProcessor;

namespace
{
struct FaderTest : ::testing::Test
{
    WidgetTestProcessor processor;
};
} // namespace

TEST_F(FaderTest, DecimalsFollowTheStepInSinglePrecision)
{
    // Steps that are not a power of ten drop to fewer decimals: 0.005 expects 2, 0.05 expects 1,
    // and 0.5 or 0.2 expect 0. A zero step expects 0 and is not treated as an error.
    const std::pair<double, int> cases[] = {{0.001, 3}, {0.01, 2}, {0.005, 2}, {0.1, 1}, {0.05, 1},
                                            {0.5, 0},   {0.2, 0},  {1.0, 0},   {5.0, 0}, {0.0, 0}};
    for (auto [step, decimals] : cases)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(Fader::decimalsForStep(step), decimals);
    }
}

TEST_F(FaderTest, ValueTextsCarryTheStepsDecimalsTheUnitOrTheParametersOwnWords)
{
    Fader time(processor, "timeLeft");
    Fader gain(processor, "gain");
    Fader sync(processor, "sync");
    processor.gain->setValueText(-91, "-inf"); // outside the range: only the text look-up matters
    struct Case
    {
        Fader& fader;
        double value;
        const char* text;
    };
    // Both -91.4 and -90.6 lie less than half a unit from -91, so both get its "-inf" text. -90.5
    // is exactly half a unit away, so it falls back to one decimal and the unit.
    const Case cases[] = {{time, 0.33, "0.330 sec"}, {gain, -12.0, "-12.0 dB"}, {gain, -91.4, "-inf"},
                          {gain, -90.6, "-inf"},     {gain, -90.5, "-90.5 dB"}, {sync, 0.0, "free"},
                          {sync, 1.0, "sync"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.fader.getSlider()->getTextFromValue(c.value), c.text);
    }
    // The slider is named after the parameter id with "Slider" appended, and its suffix is the
    // bare unit.
    EXPECT_EQ(time.getSlider()->getName(), "timeLeftSlider");
    EXPECT_EQ(time.getSlider()->getTextValueSuffix(), "sec");
}

TEST_F(FaderTest, RefreshSetsTheSliderWithoutWritingBack)
{
    Fader fader(processor, "gain");
    test::ParamRecorder recorder(*processor.gain);
    processor.gain->setValue(-6.0, ChangeSource::host);
    // A host-side change raises needsUpdate. The exchange clears the flag, so the test takes the
    // place of whatever polls it.
    ASSERT_TRUE(fader.needsUpdate.exchange(false));
    fader.updateFromParam();
    EXPECT_NEAR(fader.getSlider()->getValue(), -6.0, 1e-6); // the slider's range is single precision
    // The only recorded change is the host's own setValue: the refresh adds no parameter change
    // and no undo step.
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(processor.countUndoSteps(), 0);
}

TEST_F(FaderTest, ARoundingResidueNextToZeroIsWrittenAsZeroWithTheWidgetSource)
{
    // Range -1..1 with a single-precision step of 0.1: the slider's own snapping leaves 1.49e-8 at 0.
    Fader fader(processor, "pan");
    processor.pan->setValue(0.5, ChangeSource::host);
    fader.updateFromParam();
    // Cleared here so that the final check shows the widget's own write does not raise the flag
    // again.
    fader.needsUpdate = false;
    test::ParamRecorder recorder(*processor.pan);
    fader.getSlider()->setValue(0.0, juce::sendNotificationSync);
    // Makes sure the residue is really present, so the write of exactly 0.0 below is meaningful.
    ASSERT_NE(fader.getSlider()->getValue(), 0.0);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].value, 0.0);
    EXPECT_EQ(recorder.changes[0].source, ChangeSource::widget);
    EXPECT_FALSE(fader.needsUpdate.load());
}

TEST_F(FaderTest, OneDragIsOneUndoStepInsideOneGesture)
{
    Fader fader(processor, "gain");
    fader.setBounds(0, 0, 60, 200);
    fader.updateFromParam();
    auto& slider = *fader.getSlider();
    // An upward drag from mid-height raises gain above 0. It must produce exactly one begin, one
    // end and one undo step, so the intermediate moves are merged.
    test::dragComponent(slider, {30.0f, 100.0f}, {30.0f, 20.0f}, 16);
    EXPECT_GT(processor.gain->getValue(), 0.0);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
    EXPECT_EQ(processor.countUndoSteps(), 1);
    processor.getUndoManager().undo();
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), 0.0);
}

TEST_F(FaderTest, ADoubleClickResetsToTheDefaultInOneGesture)
{
    Fader fader(processor, "timeLeft");
    fader.setBounds(0, 0, 60, 60);
    processor.time->setValue(1.25, ChangeSource::host);
    fader.updateFromParam();
    // A click count of 2 makes this a double-click. The expected default of timeLeft is 0.5.
    fader.getSlider()->mouseDoubleClick(test::mouseEventAt(*fader.getSlider(), {30.0f, 30.0f}, 2));
    EXPECT_NEAR(processor.time->getValue(), 0.5, 1e-6);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
    EXPECT_EQ(processor.countUndoSteps(), 1);
}

TEST_F(FaderTest, DestroyingTheFaderDuringADragEndsTheGesture)
{
    auto fader = std::make_unique<Fader>(processor, "gain");
    fader->setBounds(0, 0, 60, 200);
    auto& slider = *fader->getSlider();
    slider.mouseDown(test::mouseEventAt(slider, {30.0f, 100.0f}));
    slider.mouseDrag(test::mouseEventAt(slider, {30.0f, 80.0f}, 1, juce::ModifierKeys::leftButtonModifier,
                                        {30.0f, 100.0f}));
    ASSERT_TRUE(fader->isDragInProgress());
    // Destroying the fader mid-drag must still close the gesture, so the number of ends matches
    // the number of begins.
    fader.reset();
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
}

TEST_F(FaderTest, ADisabledFadersSliderTakesNoClicksUntilEnabledAgain)
{
    Fader fader(processor, "gain");
    // In MIDI-learn mode neither the slider nor its children take clicks. Leaving the mode must
    // restore the slider so it matches the fader's own interception settings.
    fader.setMidiLearnMode(true);
    bool self = true, children = true;
    fader.getSlider()->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    fader.setMidiLearnMode(false);
    fader.getSlider()->getInterceptsMouseClicks(self, children);
    bool faderSelf = false, faderChildren = false;
    fader.getInterceptsMouseClicks(faderSelf, faderChildren);
    EXPECT_TRUE(self);
    EXPECT_EQ(self, faderSelf);
    EXPECT_EQ(children, faderChildren);
}

TEST_F(FaderTest, HostChangesLeaveTheTooltipAloneWhileTheBubbleIsOff)
{
    Fader fader(processor, "gain");
    fader.setTooltip("Gain");
    processor.gain->setValue(-3.0, ChangeSource::host);
    fader.updateFromParam();
    // With the value bubble off, a host change must not overwrite the tooltip on either the fader
    // or its slider.
    EXPECT_EQ(fader.getTooltip(), "Gain");
    EXPECT_EQ(fader.getSlider()->getTooltip(), "Gain");
}

TEST_F(FaderTest, TheThumbNearestThePointerPicksTheTooltipWhenThumbsMeet)
{
    QuorinSlider slider(processor.gain);
    slider.setSliderStyle(juce::Slider::TwoValueHorizontal);
    slider.setBounds(0, 0, 200, 20);
    // Both thumbs sit at -24. A point 5 pixels left of their shared position picks the minimum
    // thumb (1), and a point 5 pixels right picks the maximum thumb (2).
    slider.setMinAndMaxValues(-24.0, -24.0, juce::dontSendNotification);
    const float p = (float)slider.getPositionOfValue(-24.0);
    EXPECT_EQ(slider.findThumbAt(p - 5.0f), 1);
    EXPECT_EQ(slider.findThumbAt(p + 5.0f), 2);
}
