#pragma once

#include "framework/controls/ButtonsDropDownList.h"
#include "framework/controls/PluginWidget.h"

#include <memory>

namespace quorin
{
/** A stepped parameter chosen from a drop-down list of buttons, one per row; item i is value i. */
class ButtonsDropDownListWidget : public PluginWidget, public ButtonsDropDownList::Listener
{
public:
    /** The list takes ownership of the item buttons. */
    ButtonsDropDownListWidget(PluginProcessor& processor, Param* param,
                              const juce::Array<juce::Button*>& items);
    ~ButtonsDropDownListWidget() override;

    ButtonsDropDownList& getDropDownList() { return *dropDownList; }

    void resized() override;
    void colourChanged() override;
    void updateFromParam() override;
    void dropDownItemChosen(ButtonsDropDownList* list, int index) override;

private:
    std::unique_ptr<ButtonsDropDownList> dropDownList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonsDropDownListWidget)
};
} // namespace quorin
