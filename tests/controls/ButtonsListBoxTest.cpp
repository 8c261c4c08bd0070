/*
 * These tests drive ButtonsListBox through its row components: row height from item count, box
 * height and look-and-feel, single and multiple selection by clicking row buttons, and ignoring
 * rows outside the items. SelectionRecorder collects listener calls in order. The click helper
 * runs pending hand-overs, so listener results are in place before each expectation.
 */
#include "framework/controls/ButtonsListBox.h"
#include "framework/controls/ButtonListBoxComponent.h"
#include "hosts/MessageLoop.h"

#include "tests/support/HandOvers.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
/** A look-and-feel that answers the list box's row height. */
struct RowHeightLookAndFeel : juce::LookAndFeel_V4, ButtonsListBox::QuorinLookAndFeelMethods
{
    // Returns the same fixed height whatever component or item count is passed.
    explicit RowHeightLookAndFeel(int h) : height(h) {}
    int getButtonsListBoxRowHeight(juce::Component&, int) override { return height; }
    int height;
};

struct SelectionRecorder : ButtonsListBox::Listener
{
    // texts and rows grow together, one entry per reported selection, in call order.
    void listBoxRowSelected(ButtonsListBox*, const juce::String& text, int row) override
    {
        texts.add(text);
        rows.push_back(row);
    }
    // On each change this checks that one flag exists per item, and keeps only the latest flags.
    void listBoxSelectionChanged(ButtonsListBox*, const juce::StringArray& items,
                                 juce::Array<bool> flags) override
    {
        EXPECT_EQ(items.size(), flags.size());
        lastFlags = flags;
    }
    juce::StringArray texts;
    std::vector<int> rows;
    juce::Array<bool> lastFlags;
};

juce::StringArray numbered(int count)
{
    juce::StringArray items;
    for (int i = 0; i < count; ++i)
        items.add("row " + juce::String(i));
    return items;
}

// Yields null when the row has no component or its component is another type.
ButtonListBoxComponent* rowComponent(ButtonsListBox& box, int row)
{
    return dynamic_cast<ButtonListBoxComponent*>(box.getListBox().getComponentForRowNumber(row));
}

// A failed ASSERT here returns only from this helper. runHandOversSoFar must succeed so that the
// listener calls the click handed over have run before the caller checks them.
void click(ButtonsListBox& box, int row)
{
    auto* component = rowComponent(box, row);
    ASSERT_NE(component, nullptr);
    component->getButton().triggerClick();
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
}
} // namespace

TEST(ButtonsListBoxTest, RowsTakeTheirShareOfTheHeightOrTheLookAndFeelsRowHeight)
{
    struct Case
    {
        int items, boxHeight, lookAndFeelHeight, expected;
    };
    // Each case is items, box height, look-and-feel height and expected row height. For 10 items
    // in 200 px the share is 20, beating 16 but losing to 30. With no items the look-and-feel's 16
    // is used. For 3 items, 200/3 gives 67. When everything is zero the height is still 1.
    const Case cases[] = {
        {10, 200, 16, 20}, {10, 200, 30, 30}, {0, 200, 16, 16}, {3, 200, 0, 67}, {0, 0, 0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.items) + " items, " + juce::String(c.boxHeight) + " px");
        RowHeightLookAndFeel lookAndFeel(c.lookAndFeelHeight);
        ButtonsListBox box;
        box.setLookAndFeel(&lookAndFeel);
        box.setItems(numbered(c.items));
        box.setBounds(0, 0, 100, c.boxHeight);
        EXPECT_EQ(box.getListBox().getRowHeight(), c.expected);
        // The look-and-feel is detached before it goes out of scope at the end of the iteration.
        box.setLookAndFeel(nullptr);
    }
    ButtonsListBox box;
    box.setItems(numbered(4));
    box.setBounds(5, 6, 100, 10);
    // 4 rows of 25 px give a height of 100, while position and width stay as set.
    box.setHeightForRows(25);
    EXPECT_EQ(box.getBounds(), juce::Rectangle<int>(5, 6, 100, 100));
}

TEST(ButtonsListBoxTest, SingleSelectionMovesFromRowToRow)
{
    ButtonsListBox box;
    SelectionRecorder recorder;
    box.addListener(&recorder);
    box.setItems(numbered(3));
    box.setBounds(0, 0, 100, 60);

    // Clicking row 2 after row 0 leaves only row 2 selected in both the flags and the buttons.
    click(box, 0);
    click(box, 2);
    EXPECT_EQ(recorder.rows.back(), 2);
    EXPECT_EQ(recorder.texts[recorder.texts.size() - 1], "row 2");
    EXPECT_EQ(recorder.lastFlags, juce::Array<bool>({false, false, true}));
    EXPECT_FALSE(rowComponent(box, 0)->getButton().getToggleState());
    EXPECT_TRUE(rowComponent(box, 2)->getButton().getToggleState());
    box.removeListener(&recorder);
}

TEST(ButtonsListBoxTest, MultipleSelectionTogglesRowsOnTheirOwn)
{
    ButtonsListBox box;
    SelectionRecorder recorder;
    box.addListener(&recorder);
    // Multiple selection and the text-button row kind are set before the items, so the rows are
    // built with them.
    box.setMultipleSelection(true);
    box.setRowKind(ButtonListBoxComponent::Kind::textButton);
    box.setItems(numbered(4));
    box.setBounds(0, 0, 100, 80);

    click(box, 1);
    click(box, 3);
    EXPECT_EQ(recorder.lastFlags, juce::Array<bool>({false, true, false, true}));
    EXPECT_NE(dynamic_cast<juce::TextButton*>(&rowComponent(box, 1)->getButton()), nullptr);

    click(box, 1); // off again: the next selected row is reported
    EXPECT_EQ(recorder.rows.back(), 3);
    click(box, 3);
    // With no row selected, the report carries row -1 and empty text.
    EXPECT_EQ(recorder.rows.back(), -1);
    EXPECT_EQ(recorder.texts[recorder.texts.size() - 1], "");
    EXPECT_EQ(recorder.lastFlags, juce::Array<bool>({false, false, false, false}));
    box.removeListener(&recorder);
}

TEST(ButtonsListBoxTest, RowsOutsideTheItemsAreIgnored)
{
    ButtonsListBox box;
    SelectionRecorder recorder;
    box.addListener(&recorder);
    box.setBounds(0, 0, 100, 60);
    // There are no items yet, so this selection is ignored like the out-of-range ones below.
    box.selectRow(0);
    box.setItems(numbered(2));
    box.selectRow(5);
    box.selectRow(-1);
    box.deselectRow(9);
    EXPECT_TRUE(recorder.rows.empty());
    box.selectRow(1);
    EXPECT_EQ(recorder.rows, std::vector<int>{1});
    // Emptying the items removes every row component.
    box.setItems({});
    EXPECT_EQ(box.getListBox().getComponentForRowNumber(0), nullptr);
    box.removeListener(&recorder);
}
