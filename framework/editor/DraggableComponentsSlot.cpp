/*
 * Keeps a row-major list of components and their names, swaps pairs of them and places each at its
 * cell. swapItems either hands an undo manager a SwapItemsAction, whose perform and undo call back
 * with undoable false, or swaps the lists, animates each item to its new cell and tells listeners
 * the new name order. layoutItems rebuilds targetBounds, which paint and reorderDraggedItems read,
 * so it runs after every size or order change. reorderDraggedItems walks the first item held under
 * the mouse past each neighbour whose middle its edge has crossed.
 */
#include "framework/editor/DraggableComponentsSlot.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <optional>

namespace quorin
{
DraggableComponentsSlot::SwapItemsAction::SwapItemsAction(DraggableComponentsSlot* s, int r, int c,
                                                          int otherR, int otherC)
    : slot(s), row(r), column(c), otherRow(otherR), otherColumn(otherC)
{
}

bool DraggableComponentsSlot::SwapItemsAction::perform()
{
    // Through the SafePointer, an action left in the undo history after the slot is deleted does
    // nothing, yet still reports success.
    if (slot != nullptr)
        slot->swapItems(row, column, otherRow, otherColumn, false);
    return true;
}

bool DraggableComponentsSlot::SwapItemsAction::undo()
{
    if (slot != nullptr)
        slot->swapItems(otherRow, otherColumn, row, column, false);
    return true;
}

DraggableComponentsSlot::DraggableComponentsSlot(int numRows, int numColumns, juce::UndoManager* undo,
                                                 int maxMs)
    : undoManager(undo), rows(juce::jmax(1, numRows)), columns(juce::jmax(1, numColumns)),
      maxAnimationMs(juce::jmax(0, maxMs))
{
}

DraggableComponentsSlot::~DraggableComponentsSlot()
{
    animator.cancelAllAnimations(false);
}

void DraggableComponentsSlot::addItem(juce::Component* item, const juce::String& name)
{
    // A null or already added item is ignored, which keeps items and itemNames the same length.
    if (item == nullptr || items.contains(item))
        return;
    items.add(item);
    itemNames.add(name);
    addAndMakeVisible(item);
    layoutItems(false);
}

int DraggableComponentsSlot::getItemIndex(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return -1;
    // Row-major: in a 2x3 grid, cell (1, 2) is 2 + 1x3 = 5; with only 4 items it gives -1.
    const int index = column + row * columns;
    return index < items.size() ? index : -1;
}

void DraggableComponentsSlot::swapCells(int index, int otherIndex)
{
    // An index of -1 from getItemIndex leaves both lists unchanged.
    if (index >= 0 && otherIndex >= 0)
    {
        items.swap(index, otherIndex);
        itemNames.strings.swap(index, otherIndex);
    }
}

void DraggableComponentsSlot::swapItems(int row, int column, int otherRow, int otherColumn, bool undoable)
{
    if (row == otherRow && column == otherColumn)
        return;
    if (undoable && undoManager != nullptr)
    {
        // The action's perform calls back here with undoable false, so layout and notification
        // happen once.
        undoManager->perform(new SwapItemsAction(this, row, column, otherRow, otherColumn));
        return;
    }
    swapCells(getItemIndex(row, column), getItemIndex(otherRow, otherColumn));
    layoutItems(true);
    // This snapshot is taken before calling out, so every listener sees the order of this swap
    // even if one of them swaps again.
    const auto names = itemNames;
    slotListeners.call([this, &names](Listener& l) { l.itemsSwapped(this, names); });
}

bool DraggableComponentsSlot::isBeingDragged(juce::Component* item)
{
    return item->isMouseButtonDown(false) && item->isMouseOver(false);
}

void DraggableComponentsSlot::layoutItems(bool animate)
{
    targetBounds.clearQuick();
    if (items.isEmpty())
        return;
    // Integer division: a 301-pixel-wide slot with 3 columns gives 100-pixel cells, leaving one
    // pixel unused at the right.
    const int cellWidth = getWidth() / columns, cellHeight = getHeight() / rows;
    for (int k = 0; k < items.size(); ++k)
    {
        auto* item = items.getUnchecked(k);
        const int row = k / columns, column = k % columns;
        const juce::Rectangle<int> target(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
        targetBounds.add(target);
        // The target is still recorded, so paint and reorderDraggedItems see the cell, but the
        // item keeps the bounds the drag gives it.
        if (isBeingDragged(item))
            continue;
        if (animate)
        {
            animateItem(item, target);
        }
        else
        {
            animator.cancelAnimation(item, false);
            item->setBounds(target);
        }
    }
}

void DraggableComponentsSlot::animateItem(juce::Component* item, juce::Rectangle<int> target)
{
    const auto from = item->getBounds();
    const auto distance =
        juce::Point<int>(from.getX() + from.getWidth() / 2, from.getY() + from.getHeight() / 2)
            .getDistanceFrom({target.getX() + target.getWidth() / 2, target.getY() + target.getHeight() / 2});
    // The duration in ms equals the centre-to-centre distance in pixels, capped: at the default
    // 300, a 120-pixel move takes 120 ms and a 500-pixel one takes 300 ms.
    const int duration = juce::jmin(maxAnimationMs, (int)distance);
    animator.animateComponent(item, target, 1.0f, duration, false, 0.0, 0.0);
    repaint();
}

void DraggableComponentsSlot::reorderDraggedItems()
{
    for (int k = 0; k < items.size(); ++k)
    {
        auto* dragged = items.getUnchecked(k);
        if (!isBeingDragged(dragged))
            continue;
        int row = k / columns, column = k % columns;
        const auto b = dragged->getBounds();

        auto pass = [&](int otherRow, int otherColumn)
        {
            const int other = getItemIndex(otherRow, otherColumn);
            if (other < 0)
                return false;
            auto* neighbour = items.getUnchecked(other);
            // This is read before the swap: it is the dragged item's old cell, which the neighbour
            // then slides into.
            const auto lastCell = targetBounds[getItemIndex(row, column)];
            swapItems(row, column, otherRow, otherColumn, undoManager != nullptr);
            animateItem(neighbour, lastCell);
            // The new cell carries over, so later passes in the same loops start from it.
            row = otherRow;
            column = otherColumn;
            return true;
        };
        auto neighbourBounds = [&](int r, int c) -> std::optional<juce::Rectangle<int>>
        {
            const int index = getItemIndex(r, c);
            // A neighbour still sliding is skipped, so its half-moved bounds never trigger a swap.
            if (index < 0 || animator.isAnimating(items.getUnchecked(index)))
                return std::nullopt;
            return items.getUnchecked(index)->getBounds();
        };

        // Going left, a neighbour is passed once the dragged item's left edge is left of its
        // middle. With 100-pixel cells, an item dragged from column 1 to x 40 passes the one at x
        // 0, whose middle is 50.
        for (int c = column - 1; c >= 0; --c)
            if (auto n = neighbourBounds(row, c); n && b.getX() < n->getX() + n->getWidth() / 2)
                pass(row, c);
        for (int c = column + 1; c < columns; ++c)
            if (auto n = neighbourBounds(row, c); n && n->getX() + n->getWidth() / 2 < b.getRight())
                pass(row, c);
        for (int r = row - 1; r >= 0; --r)
            if (auto n = neighbourBounds(r, column); n && b.getY() < n->getY() + n->getHeight() / 2)
                pass(r, column);
        for (int r = row + 1; r < rows; ++r)
            if (auto n = neighbourBounds(r, column); n && n->getY() + n->getHeight() / 2 < b.getBottom())
                pass(r, column);
        // Only the first dragged item found is handled.
        return;
    }
}

void DraggableComponentsSlot::paint(juce::Graphics& g)
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        static_cast<QuorinLookAndFeelMethods&>(*lookAndFeel)
            .drawDraggableComponentsSlot(g, *this, targetBounds);
}
} // namespace quorin
