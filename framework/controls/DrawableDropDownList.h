#pragma once

#include "framework/controls/DrawablePopupMenu.h"
#include "framework/controls/PluginWidget.h"

#include <memory>

namespace quorin
{
/** A stepped parameter chosen from pictures: the chosen one fills the widget as a button, a click
    opens a menu of all of them. Picture i stands for value i. */
class DrawableDropDownList : public PluginWidget, public juce::Button::Listener
{
public:
    /** A menu picture on a dark ground, lighter for the current or highlighted entry. */
    class DrawableMenuItem : public DrawablePopupMenu::DrawableMenuItem
    {
    public:
        using DrawablePopupMenu::DrawableMenuItem::DrawableMenuItem;
        void paint(juce::Graphics& g) override;
    };

    /** Takes ownership of the pictures. */
    DrawableDropDownList(PluginProcessor& processor, const juce::String& parameterId,
                         std::vector<std::unique_ptr<juce::Drawable>> drawables);
    ~DrawableDropDownList() override;

    /** Shows picture id - 1 and writes its value; an id outside the pictures is ignored. */
    void selectItem(int id);
    void showMenu();
    void menuClosed(int result);
    juce::PopupMenu createMenu();

    int getSelectedId() const { return selectedId; }
    bool isMenuOpen() const { return menuOpen; }
    juce::DrawableButton* getButton() const { return button.get(); }

    void resized() override;
    void updateFromParam() override;
    void buttonClicked(juce::Button* button) override;

private:
    bool showItem(int id);

    std::unique_ptr<juce::DrawableButton> button;
    juce::OwnedArray<juce::Drawable> drawables;
    bool menuOpen = false;
    int numItems = 0;
    int selectedId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DrawableDropDownList)
};
} // namespace quorin
