#pragma once

#include "framework/controls/PluginWidget.h"

namespace quorin
{
/** Base of the drop-down widgets whose entries are pictures: entry i (menu id i + 1) stands for the
    parameter value i. A click opens a one-column menu of the entries; a choice is one undo step. */
class PictureDropDownList : public PluginWidget, public juce::Button::Listener
{
public:
    PictureDropDownList(PluginProcessor& processor, const juce::String& parameterId, int numItems);

    /** Shows entry id - 1 and writes its value in its own gesture; an id outside the entries is
        ignored. */
    void selectItem(int id);
    /** Opens the menu unless it is open already. */
    void showMenu();
    /** What the menu's closing does with its result (0 when dismissed). */
    void menuClosed(int result);
    /** The menu of the entries, one custom item per entry. */
    virtual juce::PopupMenu createMenu() = 0;

    int getSelectedId() const { return selectedId; }
    bool isMenuOpen() const { return menuOpen; }
    int getNumItems() const { return numItems; }

    /** Shows the value only: a refresh sends nothing to the host and writes nothing. */
    void updateFromParam() override;

protected:
    /** Shows the entry without writing; false for an id outside the entries. */
    virtual bool showItem(int id) = 0;
    /** What a screen reader calls entry i in the menu: the parameter's text for value i, else its
        number from 1. */
    juce::String getItemTitle(int index) const;

    int numItems = 0;
    int selectedId = 0;

private:
    bool menuOpen = false;
};
} // namespace quorin
