#pragma once

#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"

namespace quorin
{
/** A grid of cells (rows by columns) holding components in cell order (index = column + row x
    columns). Swaps two of them, undoably when an undo manager is set, and slides each to its cell. */
class DraggableComponentsSlot : public juce::Component
{
public:
    using QuorinLookAndFeelMethods = DraggableComponentsSlotLookAndFeelMethods;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After every swap, with the names in their new cell order. */
        virtual void itemsSwapped(DraggableComponentsSlot* slot, juce::StringArray itemNames) = 0;
    };

    class SwapItemsAction : public juce::UndoableAction
    {
    public:
        SwapItemsAction(DraggableComponentsSlot* slot, int row, int column, int otherRow, int otherColumn);
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }

    private:
        juce::Component::SafePointer<DraggableComponentsSlot> slot;
        int row, column, otherRow, otherColumn;
    };

    /** rows and columns below 1 count as 1. */
    DraggableComponentsSlot(int rows, int columns, juce::UndoManager* undoManager = nullptr,
                            int maxAnimationMs = 300);
    ~DraggableComponentsSlot() override;

    /** Adds a component (not owned) in the next cell, with its name. */
    void addItem(juce::Component* item, const juce::String& name);

    void addListener(Listener* listener) { slotListeners.add(listener); }
    void removeListener(Listener* listener) { slotListeners.remove(listener); }

    /** Cells outside the grid or past the last item change nothing, but still lay out and notify. */
    void swapItems(int row, int column, int otherRow, int otherColumn, bool undoable);
    void layoutItems(bool animate);
    void animateItem(juce::Component* item, juce::Rectangle<int> target);
    /** Moves a dragged item's neighbours out of its way as it passes their middles. */
    void reorderDraggedItems();

    /** The item index of a cell, or -1 for a cell outside the grid or past the last item. */
    int getItemIndex(int row, int column) const;
    int getNumRows() const noexcept { return rows; }
    int getNumColumns() const noexcept { return columns; }
    const juce::Array<juce::Component*>& getItems() const noexcept { return items; }
    const juce::StringArray& getItemNames() const noexcept { return itemNames; }
    const juce::Array<juce::Rectangle<int>>& getTargetBounds() const noexcept { return targetBounds; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }

    void paint(juce::Graphics& g) override;
    void resized() override { layoutItems(false); }

private:
    static bool isBeingDragged(juce::Component* item);
    void swapCells(int index, int otherIndex);

    juce::ListenerList<Listener> slotListeners;
    juce::UndoManager* undoManager;
    int rows, columns;
    juce::Array<juce::Component*> items;
    juce::StringArray itemNames;
    juce::Array<juce::Rectangle<int>> targetBounds;
    juce::ComponentAnimator animator;
    int maxAnimationMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DraggableComponentsSlot)
};
} // namespace quorin
