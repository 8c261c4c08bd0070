/*
 * Tests of the control panel that the fixture opens with the panel's and the editor's timers
 * stopped. Host changes made through setParam appear only after the tick that follows them. The
 * tests cover the synced-time lists, which are list 0 for the left delay, 1 for the right and 2
 * for the filter. They also cover the static modulation offset fields, number-field drags and
 * typed entry, the visibility rules, the filter type and bypass, the ducking panel, learn mode,
 * theme colours and closing under automation. userClick sends a click the way the windowing system
 * would, so the tests reach the component that is really under the point.
 */
#include "framework/controls/FilledPathButton.h"
#include "tests/product/editor/OrlamoWidgetsCompTestSupport.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/XErrorHandler.h"

#include <thread>

namespace orlamo::test
{
namespace
{
// Each of the three synced-time lists comes in two forms, a text ratio list and a note-symbol
// list. Each form holds one item per synced value.
TEST_F(OrlamoWidgetsCompTest, ratioListsReadTripletPlainDottedForEachNoteValue)
{
    auto& p = openPanel();
    // Eighteen entries: six note values from 1/16 to 2/1, each in triplet, plain and dotted order.
    const juce::StringArray expected = {"1/16t", "1/16", "1/16d", "1/8t", "1/8", "1/8d",
                                        "1/4t",  "1/4",  "1/4d",  "1/2t", "1/2", "1/2d",
                                        "1/1t",  "1/1",  "1/1d",  "2/1t", "2/1", "2/1d"};
    for (int list = 0; list < 3; ++list)
    {
        SCOPED_TRACE(list);
        // The same text is expected for all three lists, so a difference in one list's item order
        // would show up here.
        const auto& ratios = p.getRatioList(list).getItems();
        ASSERT_EQ(ratios.size(), 18);
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(ratios[i]->getButtonText(), expected[i]);

        // The symbols: one drawn note each, the whole notes with wider margins.
        const auto& symbols = p.getNoteList(list).getItems();
        ASSERT_EQ(symbols.size(), 18);
        for (int i = 0; i < 18; ++i)
        {
            // The symbols must be FilledPathButtons, because only that type exposes the path and
            // insets checked below.
            auto* symbol = dynamic_cast<quorin::FilledPathButton*>(symbols[i]);
            ASSERT_NE(symbol, nullptr);
            EXPECT_FALSE(symbol->getNormalPath().isEmpty());
            // Worked: index 13 ("1/1") gets 5; indices 14 ("1/1d") and 16 ("2/1") get 3; every
            // other index, including 15 and 17, gets 1.
            const int margin = i == 13 ? 5 : (i == 14 || i == 16) ? 3 : 1;
            EXPECT_EQ(symbol->getPathInsets(), juce::BorderSize<int>(margin)) << i;
        }
    }
}

TEST_F(OrlamoWidgetsCompTest, listChoicesWriteTheirNoteValueAsOneUndoStepEach)
{
    auto& p = openPanel();
    auto& undo = processor->getUndoManager();
    // Cleared so that the three undos below map one-to-one onto the three list choices.
    undo.clearUndoHistory();

    // Item 0 of the filter list writes 17, while the delay lists write their index directly (3 and
    // 9 below). The filter list's index therefore runs opposite to its value.
    p.dropDownItemChosen(&p.getRatioList(2), 0);
    EXPECT_EQ(param("filterSyncedTime").getValue(), 17.0);
    p.dropDownItemChosen(&p.getNoteList(0), 3);
    EXPECT_EQ(param("timeSyncedLeft").getValue(), 3.0);
    p.dropDownItemChosen(&p.getRatioList(1), 9);
    EXPECT_EQ(param("timeSyncedRight").getValue(), 9.0);

    // Undo runs newest first, so the right time goes back to 6 while the left keeps its new 3.
    undo.undo();
    EXPECT_EQ(param("timeSyncedRight").getValue(), 6.0);
    EXPECT_EQ(param("timeSyncedLeft").getValue(), 3.0);
    undo.undo();
    // Worked: 5 is the left time before the note-list choice, and 11 is the filter time before the
    // ratio choice.
    EXPECT_EQ(param("timeSyncedLeft").getValue(), 5.0);
    undo.undo();
    EXPECT_EQ(param("filterSyncedTime").getValue(), 11.0);
}

TEST_F(OrlamoWidgetsCompTest, listsFollowTheirParametersAtTheNextTick)
{
    auto& p = openPanel();
    // Filter value 11 selects index 6 in both lists, since 17 − 11 = 6 under the reversed filter
    // mapping.
    setParam("filterSyncedTime", 11.0);
    EXPECT_EQ(p.getNoteList(2).getSelectedIndex(), 6);
    EXPECT_EQ(p.getRatioList(2).getSelectedIndex(), 6);

    // Set straight on the parameter with no tick, to show that the lists poll on the timer rather
    // than react at once. The old index 5 is the default value of timeSyncedLeft.
    param("timeSyncedLeft").setValue(2.0, quorin::ChangeSource::host);
    EXPECT_EQ(p.getRatioList(0).getSelectedIndex(), 5) << "nothing changes before the tick";
    tick();
    EXPECT_EQ(p.getRatioList(0).getSelectedIndex(), 2);
    EXPECT_EQ(p.getNoteList(0).getSelectedIndex(), 2);
}

TEST_F(OrlamoWidgetsCompTest, staticModulationOffsetShowsOnlyWithoutRateAndMovesRightBelowTen)
{
    auto& p = openPanel();
    // The plus sign's nudge grows with the panel width. Worked: a 1000-pixel panel gives
    // roundToInt(7.0) = 7.
    const int shift = juce::roundToInt(0.007f * (float)p.getWidth());
    struct Case
    {
        double rate, amount;
        bool shown;
        int plusShift;
    };
    // The offset fields show only when the rate is exactly 0 and the amount is not 0; even a rate
    // of 0.01 hides them. The plus sign moves right by shift for amounts below 10, such as 5 and
    // 9.9, and stays in place at 10.
    const Case cases[] = {{0.0, 5.0, true, shift}, {0.0, 10.0, true, 0}, {0.0, 9.9, true, shift},
                          {1.5, 5.0, false, 0},    {0.0, 0.0, false, 0}, {0.01, 10.0, false, 0}};
    for (int side = 0; side < 2; ++side)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(side) + ": rate " + juce::String(c.rate) + ", amount " +
                         juce::String(c.amount));
            setParam(side == 0 ? "leftModRate" : "rightModRate", c.rate);
            setParam(side == 0 ? "leftModAmp" : "rightModAmp", c.amount);
            EXPECT_EQ(p.getPlusLabel(side).isVisible(), c.shown);
            EXPECT_EQ(p.getMsLabel(side).isVisible(), c.shown);
            EXPECT_EQ(p.getModAmountNumberSlider(side).isVisible(), c.shown);
            if (c.shown)
            {
                // The plus sign's position is checked against its layout area, so the shift adds
                // to that area and does not replace it.
                EXPECT_EQ(p.getPlusLabel(side).getBounds(),
                          p.getPlusLabelArea(side).translated(c.plusShift, 0));
                EXPECT_DOUBLE_EQ(p.getModAmountNumberSlider(side).getValue(), c.amount);
            }
        }
    // The label text does not depend on the side or the case, so one check after the loop is
    // enough.
    EXPECT_EQ(p.getPlusLabel(0).getText(), "+");
    EXPECT_EQ(p.getMsLabel(0).getText(), "ms");
}

TEST_F(OrlamoWidgetsCompTest, eachDragOfANumberFieldIsOneUndoStep)
{
    auto& p = openPanel();
    // The left side is made free so that its time number field is visible, and it is given a
    // nonzero offset so that its amount field is visible too.
    setParam("syncLeft", 0.0);
    setParam("leftModAmp", 2.0);
    auto& undo = processor->getUndoManager();
    // Cleared so that the three drags below are the only steps on the undo stack.
    undo.clearUndoHistory();

    auto& time = p.getTimeNumberSlider(0);
    ASSERT_TRUE(time.isVisible());
    const double before = param("timeLeft").getValue();
    // Drags upward by 200 pixels in 4 moves; upward raises the value. The second drag starts where
    // the first ended, so it must raise the value further.
    quorin::test::dragComponent(time, {10.0f, 5.0f}, {10.0f, -195.0f}, 4);
    const double afterFirst = param("timeLeft").getValue();
    EXPECT_GT(afterFirst, before);
    quorin::test::dragComponent(time, {10.0f, 5.0f}, {10.0f, -195.0f}, 4);
    EXPECT_GT(param("timeLeft").getValue(), afterFirst);

    auto& amount = p.getModAmountNumberSlider(0);
    // A downward drag of 200 pixels lowers the amount.
    quorin::test::dragComponent(amount, {10.0f, 5.0f}, {10.0f, 205.0f}, 4);
    EXPECT_LT(param("leftModAmp").getValue(), 2.0);

    undo.undo();
    EXPECT_DOUBLE_EQ(param("leftModAmp").getValue(), 2.0);
    undo.undo();
    EXPECT_DOUBLE_EQ(param("timeLeft").getValue(), afterFirst);
    undo.undo();
    EXPECT_DOUBLE_EQ(param("timeLeft").getValue(), before);
    // Exactly three steps were recorded, one per drag and not one per mouse move.
    EXPECT_FALSE(undo.canUndo());

    // The field shows the parameter at the next tick without writing it back.
    param("timeLeft").setValue(1.25, quorin::ChangeSource::host);
    tick();
    EXPECT_DOUBLE_EQ(time.getValue(), 1.25);
    // Showing the host's value in the field must not have pushed an undo step.
    EXPECT_FALSE(undo.canUndo());
}

/** A press and release delivered as the windowing system does: to the deepest component under
    the point at that moment; the second click of a double-click also brings mouseDoubleClick. */
void userClick(juce::Component& root, juce::Point<int> pointInRoot, int clicks)
{
    // getComponentAt gives the deepest visible child under the point, as the windowing system
    // would. In the panel that is the number field's inner label, not the field itself.
    auto* target = root.getComponentAt(pointInRoot);
    ASSERT_NE(target, nullptr);
    const auto local = target->getLocalPoint(&root, pointInRoot).toFloat();
    target->mouseDown(quorin::test::mouseEventAt(*target, local, clicks));
    // An empty ModifierKeys on release, so the mouse button is no longer held.
    target->mouseUp(quorin::test::mouseEventAt(*target, local, clicks, juce::ModifierKeys()));
    // mouseDoubleClick comes after the second press and release, in the same order a real
    // double-click uses.
    if (clicks >= 2)
        target->mouseDoubleClick(quorin::test::mouseEventAt(*target, local, clicks));
}

TEST_F(OrlamoWidgetsCompTest, typingIntoADoubleClickedTimeFieldReplacesTheWholeValue)
{
    // The field's text editor takes the keyboard focus, which only a component on screen can.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    auto& p = openPanel();
    // Adding the panel's parent to the desktop gives it a peer, so the field's text editor can
    // take keyboard focus.
    p.getParentComponent()->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    p.getParentComponent()->setVisible(true);
    setParam("timesLink", 0.0);
    setParam("syncLeft", 0.0);
    auto& field = p.getTimeNumberSlider(0);
    ASSERT_TRUE(field.isVisible());
    // The field's first child is the Label whose text editor opens on a double-click.
    auto* number = dynamic_cast<juce::Label*>(field.getChildComponent(0));
    ASSERT_NE(number, nullptr);

    struct Case
    {
        const char* typed;
        double expected;
    };
    // Rejected input ("abc", "0.0.5", an empty string) leaves the value at 0.35. " 1,25 " is read
    // as 1.25 once the spaces are trimmed and the comma is taken as a decimal point. "7" is
    // expected to end at 2.0, not 7.
    for (const auto& c : {Case{"0.5", 0.5}, Case{"abc", 0.35}, Case{"0.0.5", 0.35}, Case{"", 0.35},
                          Case{" 1,25 ", 1.25}, Case{"7", 2.0}})
    {
        SCOPED_TRACE(juce::String("typed \"") + c.typed + "\"");
        // Reset before each case, so an unchanged 0.35 proves that input was rejected.
        setParam("timeLeft", 0.35);
        const auto centre = p.getLocalPoint(&field, field.getLocalBounds().getCentre());
        // A single click first, then one with a click count of 2, to make up the double-click that
        // opens the editor.
        userClick(p, centre, 1);
        userClick(p, centre, 2);
        auto* editorField = number->getCurrentTextEditor();
        ASSERT_NE(editorField, nullptr);
        // The whole text must be selected, so that typing replaces the value instead of inserting
        // into it.
        EXPECT_EQ(editorField->getHighlightedText(), editorField->getText()) << "the whole value selected";
        for (const auto ch : juce::String(c.typed))
            editorField->keyPressed(juce::KeyPress((int)ch, {}, ch));
        editorField->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // The field reports Return through its message queue.
        EXPECT_TRUE(quorin::test::runRoundsUntil([&] { return number->getCurrentTextEditor() == nullptr; }));
        ASSERT_TRUE(quorin::test::runMessagesPostedSoFar()); // and what its closing posted
        EXPECT_NEAR(param("timeLeft").getValue(), c.expected, 1e-6);
    }
}

TEST_F(OrlamoWidgetsCompTest, syncShowsTheListOfTheChosenStyleAndFreeShowsTheNumber)
{
    auto& p = openPanel();
    struct Case
    {
        double sync;
        bool notes;
    };
    // Both sync states are tried with both display styles, so each of the four combinations has to
    // show exactly one time control.
    for (const auto& c : {Case{1.0, false}, Case{1.0, true}, Case{0.0, false}, Case{0.0, true}})
    {
        SCOPED_TRACE(juce::String(c.sync) + (c.notes ? " notes" : " ratios"));
        editor->setSyncTimesStyle(c.notes);
        setParam("timesLink", 0.0);
        setParam("syncLeft", c.sync);
        setParam("filterSync", c.sync);
        // Only the normalised value 1.0 counts as synced in these checks.
        const bool synced = c.sync == 1.0;
        EXPECT_EQ(p.getNoteList(0).isVisible(), synced && c.notes);
        EXPECT_EQ(p.getRatioList(0).isVisible(), synced && !c.notes);
        EXPECT_EQ(widget("timeSyncedLeft")->isVisible(), synced);
        EXPECT_EQ(widget("timeLeft")->isVisible(), !synced);
        // When free, the time slider, its number field and its seconds label show together, and
        // the synced lists are hidden.
        EXPECT_EQ(p.getTimeNumberSlider(0).isVisible(), !synced);
        EXPECT_EQ(p.getSecondsLabel(0).isVisible(), !synced);
        EXPECT_EQ(p.getNoteList(2).isVisible(), synced && c.notes);
        EXPECT_EQ(p.getRatioList(2).isVisible(), synced && !c.notes);
        EXPECT_EQ(widget("filterSyncedTime")->isVisible(), synced);
        EXPECT_EQ(widget("filterLFORate")->isVisible(), !synced);
    }
}

TEST_F(OrlamoWidgetsCompTest, aNewPanelFollowsEveryVisibilityRuleBeforeItsFirstTick)
{
    struct Case
    {
        double syncLeft, syncRight, filterType, filterSync, leftModAmp, ducking;
    };
    for (const auto& c : {Case{1.0, 0.0, 2.0, 1.0, 0.0, 1.0}, Case{0.0, 1.0, 3.0, 0.0, 5.0, 0.0}})
    {
        SCOPED_TRACE(juce::String(c.syncLeft) + " " + juce::String(c.filterType));
        // The editor is dropped so that openEditor builds a new one whose constructor sees
        // parameters set beforehand.
        editor.reset();
        // rightModAmp and leftModRate are 0 in both cases, so the right offset stays hidden and
        // the left offset depends on leftModAmp alone.
        for (auto [id, value] :
             {std::pair{"timesLink", 0.0}, std::pair{"modLink", 0.0}, std::pair{"rightModAmp", 0.0},
              std::pair{"syncLeft", c.syncLeft}, std::pair{"syncRight", c.syncRight},
              std::pair{"filterType", c.filterType}, std::pair{"filterSync", c.filterSync},
              std::pair{"leftModRate", 0.0}, std::pair{"leftModAmp", c.leftModAmp},
              std::pair{"duckingActive", c.ducking}})
            param(id).setValue(value, quorin::ChangeSource::host);

        auto& e = openEditor();
        OrlamoWidgetsComp* p = nullptr;
        for (auto* child : e.getChildren())
            if (auto* found = dynamic_cast<OrlamoWidgetsComp*>(child))
                p = found;
        ASSERT_NE(p, nullptr);
        // Stopping the timer right after construction means no tick can have fixed the visibility.
        p->stopTimer(); // no tick: what shows is what the constructor set up

        for (int side = 0; side < 2; ++side)
        {
            const bool synced = (side == 0 ? c.syncLeft : c.syncRight) == 1.0;
            EXPECT_EQ(widget(side == 0 ? "timeLeft" : "timeRight")->isVisible(), !synced) << side;
            EXPECT_EQ(widget(side == 0 ? "timeSyncedLeft" : "timeSyncedRight")->isVisible(), synced);
            EXPECT_EQ(p->getTimeNumberSlider(side).isVisible(), !synced);
            EXPECT_EQ(p->getSecondsLabel(side).isVisible(), !synced);
            // Only the ratio lists are checked, because the display style is left at whatever the
            // editor's constructor chose.
            EXPECT_EQ(p->getRatioList(side).isVisible(), synced);
        }
        // With the rate fixed at 0, a leftModAmp of 5 shows the offset and 0 hides it.
        const bool offset = c.leftModAmp != 0.0;
        EXPECT_EQ(p->getPlusLabel(0).isVisible(), offset);
        EXPECT_EQ(p->getMsLabel(0).isVisible(), offset);
        EXPECT_EQ(p->getModAmountNumberSlider(0).isVisible(), offset);
        EXPECT_FALSE(p->getPlusLabel(1).isVisible());

        const auto faders = p->getFilterFaders();
        // The faders come in pairs per filter type, at indices 2t and 2t+1. Only the first of each
        // pair is checked here.
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(faders[(size_t)(2 * t)]->isVisible(), t == (int)c.filterType) << t;
        EXPECT_EQ(widget("filterSyncedTime")->isVisible(), c.filterSync == 1.0);
        EXPECT_EQ(widget("filterLFORate")->isVisible(), c.filterSync != 1.0);
        EXPECT_EQ(p->getDuckingPanel().isVisible(), c.ducking == 1.0);
    }
}

TEST_F(OrlamoWidgetsCompTest, filterTypeShowsItsPairOfKnobsAndNamesThem)
{
    auto& p = openPanel();
    const auto faders = p.getFilterFaders();
    // The two knob names for each filter type; only type 3 names its knobs HP and LP.
    const char* names[4][2] = {{"Freq", "Res"}, {"Freq", "Bw"}, {"Freq", "Res"}, {"HP", "LP"}};
    for (int type = 0; type < 4; ++type)
    {
        SCOPED_TRACE(type);
        setParam("filterType", type);
        for (int t = 0; t < 4; ++t)
        {
            // Exactly one pair is visible at a time, and switching the type hides the previous
            // pair.
            EXPECT_EQ(faders[(size_t)(2 * t)]->isVisible(), t == type);
            EXPECT_EQ(faders[(size_t)(2 * t + 1)]->isVisible(), t == type);
        }
        EXPECT_EQ(child(p, "filterFreqLabel")->getText(), names[type][0]);
        EXPECT_EQ(child(p, "filterResLabel")->getText(), names[type][1]);
    }
}

TEST_F(OrlamoWidgetsCompTest, bypassedFilterIsDisabledAndVeiledButCanBeSwitchedBackOn)
{
    auto& p = openPanel();
    auto veilPixel = [this, &p]
    {
        // The sampled pixel sits two pixels in from the bottom-left corner of the layout's lower
        // column 4.
        const auto area = editor->getLayout().lowerColumns[4].area;
        auto image = p.createComponentSnapshot(p.getLocalBounds());
        return image.getPixelAt(area.getX() + 2, area.getBottom() - 2);
    };
    // The reference pixel with the filter active, taken before any bypass or theme change.
    const auto clear = veilPixel();

    setParam("filterActive", 0.0);
    for (auto* fader : p.getFilterFaders())
        EXPECT_FALSE(fader->isEnabled());
    EXPECT_FALSE(widget("filterType")->isEnabled());
    EXPECT_FALSE(widget("filterSync")->isEnabled());
    // The placement tabs and the filterActive switch stay enabled, so the filter can still be
    // switched back on while bypassed.
    EXPECT_TRUE(widget("filterInFeedback")->isEnabled());
    EXPECT_TRUE(widget("filterActive")->isEnabled());
    // Grey over the transparent panel: alpha 0x33 in the light theme, 0x1A in the dark one (the
    // theme is told by the tooltip text colour).
    EXPECT_EQ(clear.getAlpha(), 0);
    // Only the tooltip text colour changes here, and the next snapshot already shows the other
    // veil. This means the veil's alpha is read at paint time, not fixed when the filter is
    // bypassed.
    auto& lookAndFeel = editor->getLooks().product;
    lookAndFeel.setColour(juce::TooltipWindow::textColourId, juce::Colour(0xff000000));
    EXPECT_EQ(veilPixel().getAlpha(), 0x33);
    lookAndFeel.setColour(juce::TooltipWindow::textColourId, juce::Colour(0xffd3d3d3));
    EXPECT_EQ(veilPixel().getAlpha(), 0x1A);

    setParam("filterActive", 1.0);
    for (auto* fader : p.getFilterFaders())
        EXPECT_TRUE(fader->isEnabled());
    // Switching the filter back on removes the veil entirely, leaving the pixel as it was before.
    EXPECT_EQ(veilPixel(), clear);
}

TEST_F(OrlamoWidgetsCompTest, duckingPanelShowsWhileDuckingIsOn)
{
    auto& p = openPanel();
    // Hidden on a fresh panel, with ducking at its default.
    EXPECT_FALSE(p.getDuckingPanel().isVisible());
    setParam("duckingActive", 1.0);
    EXPECT_TRUE(p.getDuckingPanel().isVisible());
    setParam("duckingActive", 0.0);
    EXPECT_FALSE(p.getDuckingPanel().isVisible());
}

TEST_F(OrlamoWidgetsCompTest, everyParameterButBypassHasItsControlInTheEditorsWidgetList)
{
    openPanel();
    juce::StringArray bound;
    // Several widgets may share one parameter, so ids are added only once.
    for (auto* widget : editor->widgets)
        if (auto* param = widget->getParam())
            bound.addIfNotAlreadyThere(param->id);
    for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
    {
        const auto id = processor->getParam((OrlamoAudioProcessor::ParamIndex)i)->id;
        // bypass is the only parameter expected to have no control; every other one must have one.
        EXPECT_EQ(bound.contains(id), id != "bypass") << id;
    }
}

TEST_F(OrlamoWidgetsCompTest, learnModeDisablesTheNumberFieldsListsAndTheirLabels)
{
    auto& p = openPanel();
    // Both sides are checked, covering every number field, list and label that learn mode
    // disables.
    editor->setMidiLearnMode(true);
    for (int side = 0; side < 2; ++side)
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &p.getTimeNumberSlider(side), &p.getNoteList(side), &p.getRatioList(side),
                 &p.getSecondsLabel(side), &p.getModAmountNumberSlider(side), &p.getPlusLabel(side),
                 &p.getMsLabel(side)})
            EXPECT_FALSE(c->isEnabled());
    editor->setMidiLearnMode(false);
    // Leaving learn mode enables them again; one control from each side is enough to show this.
    EXPECT_TRUE(p.getTimeNumberSlider(0).isEnabled() && p.getRatioList(1).isEnabled());
}

TEST_F(OrlamoWidgetsCompTest, themeSwitchesTheFollowingTogglesAndTheFilterListColours)
{
    auto& p = openPanel();
    auto& filterTypeList = *widget("filterType");
    // Switching to dark moves the following toggles to the dark look-and-feel. The filterActive
    // and duckingActive switches keep the fixed one in both themes.
    editor->setCurrentTheme(true);
    EXPECT_EQ(&widget("phaseLeft")->getLookAndFeel(), &editor->getLooks().darkToggles);
    EXPECT_EQ(&widget("tapRight")->getLookAndFeel(), &editor->getLooks().darkToggles);
    EXPECT_EQ(&widget("filterActive")->getLookAndFeel(), &editor->getLooks().fixedToggles);
    EXPECT_EQ(filterTypeList.findColour(0x0AE0A910), juce::Colour(0xffa2a2a2));
    EXPECT_EQ(filterTypeList.findColour(0x0AE02310), juce::Colour(0x0DFFFFFFu));
    // The number fields, the list items and the filter-type button take the theme's colours.
    OrlamoLookAndFeel darkTheme;
    // A separate look-and-feel with the expected theme colours serves as the reference for each
    // colour id below.
    darkTheme.setThemeColours(false);
    for (int id : {(int)juce::Slider::textBoxTextColourId, (int)juce::TooltipWindow::textColourId,
                   (int)juce::PopupMenu::backgroundColourId, (int)juce::TextButton::textColourOnId})
    {
        EXPECT_EQ(editor->getLooks().numberSlider.findColour(id), darkTheme.findColour(id)) << id;
        EXPECT_EQ(editor->getLooks().transparentButton.findColour(id), darkTheme.findColour(id)) << id;
        EXPECT_EQ(editor->getLooks().arrowTextButton.findColour(id), darkTheme.findColour(id)) << id;
    }
    // The lists pass the new colours on to the buttons they show.
    EXPECT_EQ(p.getNoteList(0).getDisplayButton().findColour(0x01320104), darkTheme.findColour(0x01320104));
    EXPECT_EQ(p.getRatioList(2).getItems()[0]->findColour(juce::TextButton::textColourOnId),
              darkTheme.findColour(juce::TextButton::textColourOnId));

    // Switching back to light moves the following toggles to the light look-and-feel and restores
    // the filter-type list's light colours.
    editor->setCurrentTheme(false);
    EXPECT_EQ(&widget("syncLeft")->getLookAndFeel(), &editor->getLooks().lightToggles);
    EXPECT_EQ(&widget("duckingActive")->getLookAndFeel(), &editor->getLooks().fixedToggles);
    EXPECT_EQ(filterTypeList.findColour(0x0AE0A910), juce::Colour(0xffbfbfbf));
    EXPECT_EQ(filterTypeList.findColour(0x0AE02310), juce::Colour(0x66000000u));
}

TEST_F(OrlamoWidgetsCompTest, filterPlacementTabsAreIconsAndTapButtonsArePushButtons)
{
    openPanel();
    auto& tabs = *widget<quorin::TabWidget>("filterInFeedback");
    // Two placement tabs, each drawn as a path icon rather than as text.
    ASSERT_EQ(tabs.getNumTabs(), 2);
    for (int i = 0; i < 2; ++i)
    {
        auto* icon = dynamic_cast<quorin::FilledPathButton*>(tabs.getTab(i));
        ASSERT_NE(icon, nullptr) << i;
        EXPECT_FALSE(icon->getNormalPath().isEmpty());
    }
    setParam("filterInFeedback", 1.0);
    // A value of 1.0 selects the second tab, whose tooltip names the feedback-loop placement.
    EXPECT_TRUE(tabs.getTab(1)->getToggleState());
    EXPECT_EQ(tabs.getTabTooltips()[1], TRANS("set the filter inside the feedback loop"));

    // The learn overlay of the two fixed switches: blue, and brown or the switch's own "on" text colour.
    EXPECT_EQ(widget("filterActive")->findColour(0x0CE42EB0), juce::Colour(0xff5555ff));
    EXPECT_EQ(widget("filterActive")->findColour(0x0C6B0101), juce::Colour(0xff9d6630));
    EXPECT_EQ(widget("duckingActive")->findColour(0x0CE42EB0), juce::Colour(0xff5555ff));
    // duckingActive takes the fixed toggles' "on" text colour instead of a literal, so it follows
    // whatever that look-and-feel holds.
    EXPECT_EQ(widget("duckingActive")->findColour(0x0C6B0101),
              editor->getLooks().fixedToggles.findColour(juce::TextButton::textColourOnId));

    // The tap controls act while pressed and do not stay toggled.
    EXPECT_FALSE(widget<quorin::Toggle>("tapLeft")->isClickToggle());
    EXPECT_FALSE(widget<quorin::Toggle>("tapRight")->isClickToggle());
}

TEST(OrlamoWidgetsCompTheme, darkIsTheLookAndFeelWithLightGreyTooltipText)
{
    juce::LookAndFeel_V4 lookAndFeel;
    lookAndFeel.setColour(juce::TooltipWindow::textColourId, juce::Colour(0xffd3d3d3));
    // Only the tooltip text colour decides the theme. Light grey counts as dark, black does not,
    // and an unset LookAndFeel_V2 is not dark.
    EXPECT_TRUE(OrlamoWidgetsComp::isDarkLookAndFeel(lookAndFeel));
    lookAndFeel.setColour(juce::TooltipWindow::textColourId, juce::Colour(0xff000000));
    EXPECT_FALSE(OrlamoWidgetsComp::isDarkLookAndFeel(lookAndFeel));
    EXPECT_FALSE(OrlamoWidgetsComp::isDarkLookAndFeel(juce::LookAndFeel_V2()));
}

// The panel's listeners run on the automating thread; closing the editor waits for calls in flight.
// On screen, with the message loop running the real timers and painting in between.
TEST_F(OrlamoWidgetsCompTest, closingTheEditorWhileAnotherThreadAutomatesIsSafe)
{
    // Without a display, the editors stay off the desktop, but the timers and messages still run.
    const bool onScreen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    // Counts X errors over the whole test; none may be reported at the end.
    quorin::test::ScopedXErrorHandler xErrors;
    std::atomic<bool> running{true};
    std::thread automation(
        [this, &running]
        {
            // Alternating between 0.25 and 0.75 each round keeps every parameter changing, so the
            // panel's listeners fire without pause.
            for (int round = 0; running.load(); ++round)
                for (int i = 0; i < OrlamoAudioProcessor::numParameters; ++i)
                {
                    auto* param = processor->getParam((OrlamoAudioProcessor::ParamIndex)i);
                    // Every parameter except tapLeft and tapRight is automated.
                    if (param->id != "tapLeft" && param->id != "tapRight")
                        param->setNormalisedValue((round % 2 == 0) ? 0.25 : 0.75, quorin::ChangeSource::host);
                }
        });
    // Ten open-and-close cycles while the automation runs the whole time.
    for (int i = 0; i < 10; ++i)
    {
        auto& e = openEditor();
        if (onScreen)
            e.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        e.setVisible(true);
        // The real timers run (the widget refresh and the panel's own), and what they post with them.
        // Not ASSERT: the automating thread must be joined.
        EXPECT_TRUE(quorin::test::runUntilTimersUpToPeriodHaveFired(
            juce::jmax(quorin::PluginEditor::refreshIntervalMs, OrlamoWidgetsComp::timerIntervalMs)));
        EXPECT_TRUE(quorin::test::runMessagesPostedSoFar());
        // Closes the editor while the other thread is still writing parameters.
        editor.reset();
    }
    // The thread is stopped and joined before the error count is read, so no automation outlives
    // the check.
    running = false;
    automation.join();
    EXPECT_EQ(quorin::test::ScopedXErrorHandler::errors().load(), 0);
}
} // namespace
} // namespace orlamo::test
