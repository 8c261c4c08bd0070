#pragma once

#include "framework/controls/ButtonsPopupMenu.h"

#include <memory>

namespace quorin
{
/** A button that shows the selected item and opens a menu of the item buttons under it, several
    per row. The list owns the item buttons it receives. Message thread only. */
class ButtonsDropDownList : public juce::Component,
                            public juce::Button::Listener,
                            public ButtonsPopupMenu::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dropDownItemChosen(ButtonsDropDownList* list, int index) = 0;
    };

    /** Takes ownership of the items: text buttons, drawable buttons or filled-path buttons, all of
        the first item's kind. The middle argument is not used. */
    ButtonsDropDownList(const juce::Array<juce::Button*>& items, int unused, int buttonsPerRow);
    ~ButtonsDropDownList() override;

    /** Ignores an index that names no item, and the index already selected. */
    void setSelectedIndex(int index, bool notify);
    int getSelectedIndex() const { return selectedIndex; }

    juce::Button& getDisplayButton() { return *displayButton; }
    ButtonsPopupMenu& getPopupMenu() { return popupMenu; }
    const juce::Array<juce::Button*>& getItems() const { return items; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** Opens the menu under the list. */
    void showMenu();

    void resized() override;
    void colourChanged() override;
    void buttonClicked(juce::Button* button) override;
    void popupMenuItemChosen(ButtonsPopupMenu* menu, int index) override;

private:
    void createDisplayButton();

    juce::ListenerList<Listener> listeners;
    // The items outlive the menu, which stops listening to them when it is destroyed.
    juce::OwnedArray<juce::Button> ownedItems;
    ButtonsPopupMenu popupMenu;
    std::unique_ptr<juce::Button> displayButton;
    juce::Array<juce::Button*> items;
    juce::OwnedArray<juce::Drawable> normalImages, overImages, downImages;
    int selectedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonsDropDownList)
};
} // namespace quorin
