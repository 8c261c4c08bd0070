/*
 * Tests DraggableComponentsSlot's grid: cells are indexed row by row with out-of-range cells
 * giving -1, items are laid out in equal cells, swaps between cells notify listeners and can be
 * undone, and a DraggableComponent places its content below a grab strip. The SlotWithThree
 * fixture builds a 2×2 slot holding three components named "A", "B" and "C" at 200×100, so each
 * cell is 100×50 and the fourth cell stays empty. A SwapRecorder listens to it, so each test can
 * count and inspect the notifications.
 */
#include "framework/editor/DraggableComponentsSlot.h"
#include "framework/editor/DraggableComponent.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
// Keeps the name list passed with each swap notification, in order, so tests can count
// notifications, including those for swaps that moved nothing.
struct SwapRecorder : DraggableComponentsSlot::Listener
{
    std::vector<juce::StringArray> swaps;
    void itemsSwapped(DraggableComponentsSlot*, juce::StringArray names) override { swaps.push_back(names); }
};

struct SlotWithThree
{
    explicit SlotWithThree(int rows = 2, int columns = 2, juce::UndoManager* undo = nullptr)
        : slot(rows, columns, undo)
    {
        for (int i = 0; i < 3; ++i)
            slot.addItem(&items[(size_t)i], juce::String::charToString((juce::juce_wchar)('A' + i)));
        slot.setSize(200, 100);
        slot.addListener(&recorder);
    }
    // Stops any animation still moving the items before the members are destroyed (slot, then
    // items).
    ~SlotWithThree() { slot.getAnimator().cancelAllAnimations(false); }

    std::array<juce::Component, 3> items;
    DraggableComponentsSlot slot;
    SwapRecorder recorder;
};
} // namespace

// Index is row * columns + column for a cell holding an item. With three items in a 2×2 grid,
// (1,1) is the empty fourth cell and gives -1, as do negative rows or columns and cells past the
// grid.
TEST(DraggableComponentsSlot, CellIndexesAreChecked)
{
    SlotWithThree grid;
    const struct
    {
        int row, column, index;
    } cases[] = {{0, 0, 0},   {0, 1, 1},   {1, 0, 2},  {1, 1, -1},
                 {-1, 1, -1}, {1, -1, -1}, {0, 2, -1}, {2, 0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.row) + "," + juce::String(c.column));
        EXPECT_EQ(grid.slot.getItemIndex(c.row, c.column), c.index);
    }
}

// The 200×100 slot split 2×2 gives 100×50 cells. Item k takes cell k row by row, so "C" lands at
// (0,50).
TEST(DraggableComponentsSlot, ItemsTakeTheirCells)
{
    SlotWithThree grid;
    const juce::Rectangle<int> expected[] = {{0, 0, 100, 50}, {100, 0, 100, 50}, {0, 50, 100, 50}};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(grid.slot.getTargetBounds()[k], expected[k]);
        EXPECT_EQ(grid.items[(size_t)k].getBounds(), expected[k]);
    }

    // No rows or columns count as one: laid out without dividing by zero.
    std::array<juce::Component, 2> items;
    // Zero rows and -3 columns both act as one. Each item takes the full 100×40, and the second
    // sits below the first at y 40, outside the slot's height.
    DraggableComponentsSlot flat(0, -3);
    flat.addItem(&items[0], "A");
    flat.addItem(&items[1], "B");
    flat.setSize(100, 40);
    EXPECT_EQ(flat.getTargetBounds()[0], juce::Rectangle<int>(0, 0, 100, 40));
    EXPECT_EQ(flat.getTargetBounds()[1], juce::Rectangle<int>(0, 40, 100, 40));
}

TEST(DraggableComponentsSlot, SwapsInRangeAndIgnoresCellsOutOfIt)
{
    SlotWithThree grid;
    // Cells (0,0) and (1,0) are indexes 0 and 2, so "A" and "C" trade places. The component now
    // first in the list is animated toward cell 0's bounds.
    grid.slot.swapItems(0, 0, 1, 0, false);
    EXPECT_EQ(grid.slot.getItemNames(), juce::StringArray("C", "B", "A"));
    EXPECT_EQ(grid.slot.getItems()[0], &grid.items[2]);
    EXPECT_EQ(grid.slot.getAnimator().getComponentDestination(&grid.items[2]),
              juce::Rectangle<int>(0, 0, 100, 50));

    // (1,1) is the empty cell and the others lie outside the grid, so no item moves. Each of these
    // four calls still notifies: 1 + 4 = 5.
    for (auto [row, column] : {std::pair{1, 1}, {-1, 0}, {0, -1}, {5, 5}})
        grid.slot.swapItems(0, 1, row, column, false);
    EXPECT_EQ(grid.slot.getItemNames(), juce::StringArray("C", "B", "A")) << "nothing moved";
    EXPECT_EQ(grid.recorder.swaps.size(), 5u) << "but every swap was told";

    grid.slot.swapItems(1, 0, 1, 0, false);
    EXPECT_EQ(grid.recorder.swaps.size(), 5u) << "a cell with itself is no swap";
}

TEST(DraggableComponentsSlot, AnUndoableSwapIsUndone)
{
    juce::UndoManager undo;
    SlotWithThree grid(2, 2, &undo);
    // Swapping a cell with itself records no undoable action.
    grid.slot.swapItems(0, 0, 0, 0, true);
    EXPECT_FALSE(undo.canUndo());

    // Cells 0 and 1 trade places, giving B,A,C. Undoing restores A,B,C, and both the swap and its
    // undo reach the listener, giving two notifications.
    grid.slot.swapItems(0, 0, 0, 1, true);
    EXPECT_EQ(grid.slot.getItemNames(), juce::StringArray("B", "A", "C"));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(grid.slot.getItemNames(), juce::StringArray("A", "B", "C"));
    EXPECT_EQ(grid.recorder.swaps.size(), 2u);
}

TEST(DraggableComponent, TheContentSitsBelowTheGrabStrip)
{
    QuorinLookAndFeel lookAndFeel;
    DraggableComponent panel;
    juce::Component content;
    panel.setLookAndFeel(&lookAndFeel);
    panel.setContent(&content);
    panel.setSize(200, 100);
    // With this look-and-feel, the content starts 6 px down and takes the remaining 94 px of the
    // 100 px height.
    EXPECT_EQ(content.getBounds(), juce::Rectangle<int>(0, 6, 200, 94));
    panel.setLookAndFeel(nullptr);
}
} // namespace quorin::test
