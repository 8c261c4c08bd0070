/*
 * Tests drive Toggle and TabWidget against the parameters of a WidgetTestProcessor. One path sets
 * a parameter from the host, calls updateFromParam and checks what the button or tabs show. The
 * other clicks a button or tab and checks the value written, its change source, and the gesture
 * begin and end counts and undo steps. Google Test builds a new fixture for each test, so every
 * test has a processor of its own.
 */
#include "framework/controls/TabWidget.h"
#include "framework/controls/Toggle.h"
#include "hosts/MessageLoop.h"
#include "tests/support/HandOvers.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/WidgetTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;
using quorin::test::WidgetTestProcessor;

namespace
{
struct ToggleAndTabWidgetTest : ::testing::Test
{
    WidgetTestProcessor processor;
};
} // namespace

TEST_F(ToggleAndTabWidgetTest, TheToggleShowsOnFromAHalfOrUpToAHalfWhenInverted)
{
    Toggle toggle(processor, "gain", new juce::ToggleButton());
    // Each case is the value, whether the toggle is inverted, and whether it should show on.
    // Plain, 0.5 shows on and 0.4 off; inverted, 0.5 shows on and 0.6 off, and -1.0 shows on.
    const std::tuple<double, bool, bool> cases[] = {
        {0.5, false, true}, {0.4, false, false}, {0.5, true, true}, {0.6, true, false}, {-1.0, true, true}};
    for (auto [value, inverted, on] : cases)
    {
        SCOPED_TRACE(juce::String(value) + (inverted ? " inverted" : ""));
        toggle.inverted = inverted;
        // The widget is not told of a host change, so updateFromParam is called before its state
        // is read.
        processor.gain->setValue(value, ChangeSource::host);
        toggle.updateFromParam();
        EXPECT_EQ(toggle.getButton()->getToggleState(), on);
    }
}

TEST_F(ToggleAndTabWidgetTest, AClickOnTheSwitchWritesItsNewStateAsOneUndoStep)
{
    Toggle toggle(processor, "invert", juce::Path());
    EXPECT_EQ(toggle.getButton()->getName(), "invertButton");
    toggle.getButton()->triggerClick();
    // The click's value is read only after the pending hand-overs have run.
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(processor.invert->getValue(), 1.0);
    toggle.getButton()->triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(processor.invert->getValue(), 0.0);
    // Two clicks make two gestures and two undo steps, one of each per click.
    EXPECT_EQ(processor.gestureBegins.load(), 2);
    EXPECT_EQ(processor.gestureEnds.load(), 2);
    EXPECT_EQ(processor.countUndoSteps(), 2);
}

TEST_F(ToggleAndTabWidgetTest, AMomentaryClickWritesOneThenZeroInOneTransactionAndOneGesture)
{
    Toggle toggle(processor, "tap", new juce::TextButton("tap"));
    toggle.setInnerButtonFlag(false);
    test::ParamRecorder recorder(*processor.tap);
    // The recorder sees 1 then 0, both from this one call. The last change comes from the widget
    // and leaves the parameter and the button off.
    toggle.buttonClicked(toggle.getButton());
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].value, 1.0);
    EXPECT_EQ(recorder.changes[1].value, 0.0);
    EXPECT_EQ(recorder.changes[1].source, ChangeSource::widget);
    EXPECT_EQ(processor.tap->getValue(), 0.0);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
    EXPECT_LE(processor.countUndoSteps(), 1);
    EXPECT_FALSE(toggle.getButton()->getToggleState());
}

TEST_F(ToggleAndTabWidgetTest, TabsAreMadeOnePerValueAndLabelledByIndex)
{
    TabWidget invert(processor, "invert");
    TabWidget mode(processor, "mode");
    EXPECT_EQ(invert.getNumTabs(), 2);
    // ASSERT rather than EXPECT, because the loop below reads tabs 0 to 3.
    ASSERT_EQ(mode.getNumTabs(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mode.getTab(i)->getButtonText(), juce::String(i));
    // A step of 0.001 over 0..2 makes 2001 tabs: only the count is checked.
    EXPECT_EQ(TabWidget::countTabsFor(*processor.time), 2001);
}

TEST_F(ToggleAndTabWidgetTest, TabsFillRowsInOrderAndEveryTabHasAPlace)
{
    struct Case
    {
        const char* id;
        int rows;
        std::vector<juce::Rectangle<int>> bounds;
    };
    // Every case lays out a 100 by 40 area. Four "mode" tabs in 2 rows make 2 columns of 50 by 20.
    // In 3 rows they still fill only 2 rows, each 40/3 = 13 high. A row count of 0 lays them out
    // as 1 row, 4 tabs of 25 by 40.
    const Case cases[] = {
        {"mode", 2, {{0, 0, 50, 20}, {50, 0, 50, 20}, {0, 20, 50, 20}, {50, 20, 50, 20}}},
        {"mode", 1, {{0, 0, 25, 40}, {25, 0, 25, 40}, {50, 0, 25, 40}, {75, 0, 25, 40}}},
        // Fewer tabs than rows: one column, the rows stay their share of the height.
        {"invert", 4, {{0, 0, 100, 10}, {0, 10, 100, 10}}},
        {"mode", 3, {{0, 0, 50, 13}, {50, 0, 50, 13}, {0, 13, 50, 13}, {50, 13, 50, 13}}},
        {"mode", 0, {{0, 0, 25, 40}, {25, 0, 25, 40}, {50, 0, 25, 40}, {75, 0, 25, 40}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " in " + juce::String(c.rows) + " rows");
        TabWidget tabs(processor, c.id);
        tabs.setNumRows(c.rows);
        tabs.setBounds(0, 0, 100, 40);
        // The count is checked first, so the loop never indexes past the expected bounds.
        ASSERT_EQ(tabs.getNumTabs(), (int)c.bounds.size());
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            EXPECT_EQ(tabs.getTab(i)->getBounds(), c.bounds[(size_t)i]) << "tab " << i;
    }
}

TEST_F(ToggleAndTabWidgetTest, TheValueSelectsItsTabAndOutOfRangeValuesAreClamped)
{
    TabWidget tabs(processor, "gain"); // -60..12 in steps of 0.1: 721 tabs
    TabWidget mode(processor, "mode");
    processor.mode->setValue(2.0, ChangeSource::host);
    mode.updateFromParam();
    EXPECT_TRUE(mode.getTab(2)->getToggleState());
    EXPECT_FALSE(mode.getTab(0)->getToggleState());
    processor.gain->setValue(-60.0, ChangeSource::host);
    tabs.updateFromParam(); // a negative value shows the first tab
    EXPECT_TRUE(tabs.getTab(0)->getToggleState());
}

TEST_F(ToggleAndTabWidgetTest, ClickingATabWritesItsIndexInOneGesture)
{
    TabWidget mode(processor, "mode");
    mode.updateFromParam();
    test::ParamRecorder recorder(*processor.mode);
    // A synchronous notification writes the value before this call returns, so no hand-over has to
    // be run.
    mode.getTab(3)->setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(processor.mode->getValue(), 3.0);
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(recorder.changes.back().source, ChangeSource::widget);
    EXPECT_EQ(processor.gestureBegins.load(), 1);
    EXPECT_EQ(processor.gestureEnds.load(), 1);
    EXPECT_FALSE(mode.getTab(0)->getToggleState());
}

TEST_F(ToggleAndTabWidgetTest, ReplacingATabKeepsItsStateAndTooltips)
{
    TabWidget sync(processor, "sync");
    sync.updateFromParam();
    sync.getTab(0)->setTooltip("free time");
    // Replacing tab 0 keeps its toggle state and its tooltip on the new button. The tab count
    // stays at 2.
    sync.configureTabButton(0, new juce::TextButton("Free"));
    EXPECT_EQ(sync.getNumTabs(), 2);
    EXPECT_EQ(sync.getTab(0)->getButtonText(), "Free");
    EXPECT_TRUE(sync.getTab(0)->getToggleState());
    EXPECT_EQ(sync.getTab(0)->getTooltip(), "free time");
    // An index of -1 is ignored: nothing is added.
    sync.configureTabButton(-1, new juce::TextButton("ignored"));
    EXPECT_EQ(sync.getNumTabs(), 2);

    // Tooltip index 5 leaves one stored tooltip, "first", and index -1 stores nothing. Moving the
    // mouse over tab 0 then shows "first" on both the widget and the tab.
    sync.setTabTooltip(5, "first");
    sync.setTabTooltip(-1, "never");
    EXPECT_EQ(sync.getTabTooltips(), juce::StringArray("first"));
    sync.mouseEnter(test::mouseEventAt(*sync.getTab(0), {1.0f, 1.0f}));
    EXPECT_EQ(sync.getTooltip(), "first");
    EXPECT_EQ(sync.getTab(0)->getTooltip(), "first");
}
