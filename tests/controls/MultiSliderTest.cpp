/*
 * Tests the bar widget and the parameter-backed widget built on it. It covers how bars split the
 * width, how a pointer position picks a bar and sets its value, and how a fast drag fills the bars
 * it jumps over. It also checks the order of listener calls during a drag, when the component
 * reports itself opaque, and how each bar's drag becomes its own host gesture and undo step.
 * Events are built with mouseEventAt and passed straight to the handlers, so no real mouse is
 * involved.
 */
#include "framework/controls/MultisliderWidget.h"
#include "framework/lookandfeel/QuorinColourIds.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/WidgetTestProcessor.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

using namespace quorin;
using test::mouseEventAt;

namespace
{
// Records each callback as a sign plus bar index: "+" for drag start, "=" for a value change, "-"
// for drag end. A test can then compare the whole sequence in one check.
struct BarLog : MultiSliderComponent::Listener
{
    void barValueChanged(MultiSliderComponent*, juce::Slider*, int i) override
    {
        entries.add("=" + juce::String(i));
    }
    void barDragStarted(MultiSliderComponent*, juce::Slider*, int i) override
    {
        entries.add("+" + juce::String(i));
    }
    void barDragEnded(MultiSliderComponent*, juce::Slider*, int i) override
    {
        entries.add("-" + juce::String(i));
    }
    juce::StringArray entries;
};

// Drag events carry the left button as held, while the up events below pass no modifiers, as after
// a release.
const juce::ModifierKeys leftButton(juce::ModifierKeys::leftButtonModifier);
} // namespace

TEST(MultiSliderComponent, BarsShareTheWidthAndABarCountBelowOneMakesOneBar)
{
    MultiSliderComponent three(3);
    three.setSize(100, 50);
    // Splitting 100 pixels three ways puts the bars at x = 0, 33 and 67, each 33 wide.
    EXPECT_EQ(three.getBar(0)->getBounds(), juce::Rectangle<int>(0, 0, 33, 50));
    EXPECT_EQ(three.getBar(1)->getBounds(), juce::Rectangle<int>(33, 0, 33, 50));
    EXPECT_EQ(three.getBar(2)->getBounds(), juce::Rectangle<int>(67, 0, 33, 50));
    // Positions outside the component clamp to the first or last bar, so no out-of-range index
    // comes back.
    EXPECT_EQ(three.getBarIndexAt(-5.0f), 0);
    EXPECT_EQ(three.getBarIndexAt(99.9f), 2);
    EXPECT_EQ(three.getBarIndexAt(250.0f), 2);

    MultiSliderComponent none(0);
    // Sizing to zero first checks that a layout pass with no room is handled before the real size
    // arrives.
    none.setSize(0, 0);
    none.setSize(40, 20);
    EXPECT_EQ(none.getNumBars(), 1);
    EXPECT_EQ(none.getBar(0)->getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    none.mouseDown(mouseEventAt(none, {10.0f, 5.0f}));
    none.mouseUp(mouseEventAt(none, {10.0f, 5.0f}, 1, juce::ModifierKeys()));
    // In a 20-pixel-high bar, a click at y = 5 sits three quarters of the way up from the bottom,
    // which gives 0.75.
    EXPECT_NEAR(none.getBar(0)->getValue(), 0.75, 1e-6);
}

TEST(MultiSliderComponent, AFastDragSetsTheSkippedBarsOnTheLineBetweenThePointerPositions)
{
    MultiSliderComponent bars(8, 0.0f, 1.0f);
    bars.setSize(80, 100);
    BarLog log;
    bars.addListener(&log);

    // At 80 pixels for 8 bars each bar is 10 wide, so x = 15 is bar 1 and x = 55 is bar 5. In 100
    // pixels of height, y = 80 gives 0.2 and y = 0 gives 1.0.
    const juce::Point<float> from(15.0f, 80.0f), to(55.0f, 0.0f); // bar 1 at 0.2, then bar 5 at 1.0
    bars.mouseDown(mouseEventAt(bars, from));
    bars.mouseDrag(mouseEventAt(bars, to, 1, leftButton, from));
    bars.mouseUp(mouseEventAt(bars, to, 1, juce::ModifierKeys(), from));

    // Bars 2 to 4 take the values on the straight line from 0.2 to 1.0, which are 0.4, 0.6 and
    // 0.8. Bars 0, 6 and 7 are never touched.
    const double expected[] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 0.0, 0.0};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(bars.getBar(i)->getValue(), expected[i], 1e-6) << "bar " << i;
    // The gesture moves from bar 1 to bar 5 before the skipped bars are set, so bars 2 to 4 change
    // without a start or end of their own.
    EXPECT_EQ(log.entries, juce::StringArray({"+1", "=1", "-1", "+5", "=2", "=3", "=4", "=5", "-5"}));
    // Once the button is up, -1 reports that no bar is being dragged.
    EXPECT_EQ(bars.getDragIndex(), -1);
    bars.removeListener(&log);
}

TEST(MultiSliderComponent, IsOpaqueOnlyOverAnOpaqueBackground)
{
    MultiSliderComponent bars(4);
    bars.setColour(ColourIds::multiSliderBackgroundColourId, juce::Colours::black.withAlpha(0.5f));
    EXPECT_FALSE(bars.isOpaque());
    bars.setColour(ColourIds::multiSliderBackgroundColourId, juce::Colours::black);
    EXPECT_TRUE(bars.isOpaque());
}

TEST(MultisliderWidget, EachBarDragIsOneGestureOfItsOwnParameterAndOneUndoStep)
{
    test::ScopedXErrorHandler xErrors; // the value bubble goes on the desktop
    test::WidgetTestProcessor processor;
    struct Gestures : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override
        {
            entries.add("+" + juce::String(i));
        }
        void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override
        {
            entries.add("-" + juce::String(i));
        }
        juce::StringArray entries;
    } gestures;
    processor.addListener(&gestures);

    {
        // Bars: "fixed" (index 7) and "timeLeft" (index 0), both shown over 0..1.
        MultisliderWidget widget(processor, {"fixed", "timeLeft"}, 0.0f, 1.0f);
        widget.setSize(100, 50);
        widget.setVisible(true);
        widget.setMidiLearnMode(true); // clicks reach the widget, not the bars
        EXPECT_EQ(widget.getComponentAt(50, 25), &widget);
        widget.setMidiLearnMode(false);
        processor.time->setValue(1.8, ChangeSource::host);
        widget.updateFromParam();
        EXPECT_EQ(widget.getMultiSlider().getBar(1)->getValue(), 1.0); // limited to the bars' range

        auto& bars = widget.getMultiSlider();
        // With two 50-pixel bars, x = 25 lands in the first bar and x = 75 in the second. In 50
        // pixels of height, y = 25 gives 0.5 and y = 40 gives 0.2.
        const juce::Point<float> from(25.0f, 25.0f), to(75.0f, 40.0f);
        bars.mouseDown(mouseEventAt(bars, from));
        // The value bubble exists only while a bar is held, and it is gone again after mouseUp.
        EXPECT_NE(widget.getBarBubble(), nullptr);
        bars.mouseDrag(mouseEventAt(bars, to, 1, leftButton, from));
        bars.mouseUp(mouseEventAt(bars, to, 1, juce::ModifierKeys(), from));
        EXPECT_EQ(widget.getBarBubble(), nullptr);

        EXPECT_NEAR(processor.locked->getValue(), 0.5, 1e-6);
        EXPECT_NEAR(processor.time->getValue(), 0.2, 1e-6);
        // Each bar's drag opens and closes a gesture on its own parameter, index 7 for the first
        // bar and 0 for the second, one after the other.
        EXPECT_EQ(gestures.entries, juce::StringArray({"+7", "-7", "+0", "-0"}));
        EXPECT_EQ(processor.countUndoSteps(), 2);

        // Deleted mid-drag, the widget closes the gesture it opened.
        gestures.entries.clear();
        bars.mouseDown(mouseEventAt(bars, from));
    }
    // Leaving the block destroyed the widget while the button was still down, and the widget's
    // destruction produced the "-7" that matches the "+7" from mouseDown.
    EXPECT_EQ(gestures.entries, juce::StringArray({"+7", "-7"}));
    processor.removeListener(&gestures);
}
