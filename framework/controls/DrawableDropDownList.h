#pragma once

#include "framework/controls/DrawablePopupMenu.h"
#include "framework/controls/PictureDropDownList.h"

#include <memory>

namespace quorin
{
/** A stepped parameter chosen from pictures: the chosen one fills the widget as a button, a click
    opens a menu of all of them. Picture i stands for value i. */
class DrawableDropDownList : public PictureDropDownList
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

    juce::PopupMenu createMenu() override;
    juce::DrawableButton* getButton() const { return button.get(); }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    bool showItem(int id) override;

    std::unique_ptr<juce::DrawableButton> button;
    juce::OwnedArray<juce::Drawable> drawables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DrawableDropDownList)
};
} // namespace quorin
