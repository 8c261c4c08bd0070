#pragma once

#include "framework/core/ListenerRegistration.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quorin
{
/** Shows caller-made buttons in a popup menu, a fixed number per row, and tells its listeners which
    one the user clicked; the selected button's toggle state is on, the others' off. The menu does
    not own the buttons: they must outlive it. Message thread only. */
class ButtonsPopupMenu : public juce::Component, public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void popupMenuItemChosen(ButtonsPopupMenu* menu, int index) = 0;
    };

    /** One row of the menu: its buttons side by side in equal cells, lit as the pointer moves over
        them. A click on the row itself chooses nothing; the buttons take the clicks. */
    class MultipleButtonMenuItem : public juce::PopupMenu::CustomComponent, private juce::Timer
    {
    public:
        static constexpr int hoverRepaintMs = 40;

        MultipleButtonMenuItem(juce::Button* const* firstButton, int count);
        ~MultipleButtonMenuItem() override;

        void paint(juce::Graphics& g) override;
        void resized() override;
        void getIdealSize(int& width, int& height) override;

        /** Sets the button states for a highlighted row with the pointer at that x from the row's
            left edge, or all normal when the row is not highlighted. */
        void updateButtonStates(bool highlighted, int pointerX);
        int getNumButtons() const { return rowButtons.size(); }

    private:
        void timerCallback() override;
        int cellWidth() const;

        juce::Array<juce::WeakReference<juce::Component>> rowButtons;
    };

    ButtonsPopupMenu(const juce::Array<juce::Button*>& buttons, int buttonsPerRow);
    ~ButtonsPopupMenu() override;

    /** Opens the menu for the target unless it is open already. */
    void showMenu(juce::Component* target, juce::PopupMenu::Options options);
    /** Ignores an index that names no button. */
    void setSelectedIndex(int index, bool notify);
    int getSelectedIndex() const { return selectedIndex; }
    bool isMenuShowing() const { return menuShowing; }
    int getButtonsPerRow() const { return buttonsPerRow; }
    const juce::Array<juce::Button*>& getButtons() const { return buttons; }

    /** The menu of the buttons, one custom item per row (ids from 1). */
    juce::PopupMenu createMenu(juce::Component& target);

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    void lookAndFeelChanged() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    juce::ListenerList<Listener> listeners;
    juce::Array<juce::Button*> buttons;
    bool menuShowing = false;
    int selectedIndex = -1;
    const int buttonsPerRow;
    std::vector<ListenerRegistration> buttonRegistrations; // the buttons outlive the menu

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonsPopupMenu)
};
} // namespace quorin
