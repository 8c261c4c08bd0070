/*
 * Wraps a juce::ListBox whose rows are buttons made by ButtonsListBoxModel. The items are copied
 * into both the box and the model. A selection change in the list makes the model send a
 * synchronous change message, which changeListenerCallback turns into two listener calls. Row
 * height comes from the look-and-feel's ButtonsListBoxLookAndFeelMethods, raised to fill the box's
 * height.
 */
#include "framework/controls/ButtonsListBox.h"

#include "framework/controls/ControlColours.h"

namespace quorin
{
static constexpr int backgroundColourId = 0x0C988C21;

// The model keeps a safe pointer back to this box, which it uses to read the selection mode when
// it builds rows.
ButtonsListBox::ButtonsListBox() : listBox(juce::String(), nullptr), model(this)
{
    model.addChangeListener(this);
    addAndMakeVisible(listBox);
    listBox.setModel(&model);
    colourChanged();
}

ButtonsListBox::~ButtonsListBox()
{
    model.removeChangeListener(this);
    // The model is destroyed before listBox because it is declared later, so the list must drop
    // its pointer to it first.
    listBox.setModel(nullptr);
}

void ButtonsListBox::setItems(const juce::StringArray& newItems)
{
    items = newItems;
    model.items = newItems;
    listBox.updateContent();
    // The row height depends on the item count, so resized has to run again.
    resized();
}

void ButtonsListBox::selectRow(int row)
{
    // The second argument keeps the list from scrolling. In single mode the other rows are
    // deselected first; in multiple mode the row is added to the selection.
    if (juce::isPositiveAndBelow(row, items.size()))
        listBox.selectRow(row, true, !multipleSelection);
}

void ButtonsListBox::deselectRow(int row)
{
    if (juce::isPositiveAndBelow(row, items.size()))
        listBox.deselectRow(row);
}

void ButtonsListBox::setMultipleSelection(bool multiple)
{
    multipleSelection = multiple;
    listBox.setMultipleSelectionEnabled(multiple);
    // Rebuilding the rows lets the model change their radio group for the new mode.
    listBox.updateContent();
}

void ButtonsListBox::setRowKind(ButtonListBoxComponent::Kind kind)
{
    model.rowKind = kind;
    listBox.updateContent();
}

void ButtonsListBox::setHeightForRows(int rowHeightToUse)
{
    // For example, 5 items at 20 gives a height of 100, and an empty list gives 0.
    setBounds(getX(), getY(), getWidth(), rowHeightToUse * items.size());
}

void ButtonsListBox::paint(juce::Graphics& g)
{
    g.fillAll(findOwnOrLookAndFeelColour(*this, backgroundColourId));
}

void ButtonsListBox::colourChanged()
{
    setOpaque(findOwnOrLookAndFeelColour(*this, backgroundColourId).isOpaque());
    repaint();
}

void ButtonsListBox::resized()
{
    listBox.setBounds(getLocalBounds());
    auto* methods = dynamic_cast<QuorinLookAndFeelMethods*>(&getLookAndFeel());
    if (methods == nullptr)
        return;
    int height = methods->getButtonsListBoxRowHeight(*this, rowHeight);
    // An empty list has no share of the height to offer.
    if (!items.isEmpty())
        height = juce::jmax(height, juce::roundToInt((float)getHeight() / (float)items.size()));
    // Any height below 2 becomes 1, so every row keeps at least one pixel.
    if (height < 2)
        height = 1;
    listBox.setRowHeight(height);
    listBox.updateContent();
}

void ButtonsListBox::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // Listeners get the first selected row and its text, then every row's flag, in that order.
    const int first = listBox.getNumSelectedRows() > 0 ? listBox.getSelectedRow(0) : -1;
    juce::Array<bool> selected;
    for (int i = 0; i < items.size(); ++i)
        selected.add(listBox.isRowSelected(i));
    const auto text = juce::isPositiveAndBelow(first, items.size()) ? items[first] : juce::String();
    listeners.call([&](Listener& l) { l.listBoxRowSelected(this, text, first); });
    listeners.call([&](Listener& l) { l.listBoxSelectionChanged(this, items, selected); });
}
} // namespace quorin
