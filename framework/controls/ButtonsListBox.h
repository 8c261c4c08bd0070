#pragma once

#include "framework/controls/ButtonsListBoxModel.h"
#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

namespace quorin
{
/** A list whose rows are buttons, their toggle state being the row's selection; single or multiple
    selection. Message thread only. */
class ButtonsListBox : public juce::Component, public juce::ChangeListener
{
public:
    using QuorinLookAndFeelMethods = ButtonsListBoxLookAndFeelMethods;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The first selected row, -1 and an empty text when none. */
        virtual void listBoxRowSelected(ButtonsListBox*, const juce::String& firstSelectedText,
                                        int firstSelectedRow)
        {
        }
        virtual void listBoxSelectionChanged(ButtonsListBox*, const juce::StringArray& items,
                                             juce::Array<bool> rowSelected)
        {
        }
    };

    ButtonsListBox();
    ~ButtonsListBox() override;

    void setItems(const juce::StringArray& newItems);
    const juce::StringArray& getItems() const { return items; }
    /** Rows outside the items are ignored. */
    void selectRow(int row);
    void deselectRow(int row);
    void setMultipleSelection(bool multiple);
    bool isMultipleSelection() const { return multipleSelection; }
    /** Toggle buttons (the default) or text buttons that toggle when clicked. */
    void setRowKind(ButtonListBoxComponent::Kind kind);
    /** Keeps position and width; the height fits the items at that row height. */
    void setHeightForRows(int rowHeightToUse);

    juce::ListBox& getListBox() { return listBox; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    /** The row height the owner asks for; the look-and-feel combines it with the box's height. */
    int rowHeight = 20;

private:
    juce::ListenerList<Listener> listeners;
    juce::ListBox listBox;
    ButtonsListBoxModel model;
    juce::StringArray items;
    bool multipleSelection = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonsListBox)
};
} // namespace quorin
