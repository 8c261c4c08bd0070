/*
 * Binds a stepped parameter to a drop-down list of buttons, one per row, where item i stands for
 * value i. Parameter changes reach the list through updateFromParam without notifying, and a
 * user's choice comes back through dropDownItemChosen as one edit gesture. The widget also copies
 * its button colours down to the list.
 */
#include "framework/controls/ButtonsDropDownListWidget.h"

#include "framework/controls/ControlColours.h"

#include <cmath>

namespace quorin
{
ButtonsDropDownListWidget::ButtonsDropDownListWidget(PluginProcessor& p, Param* param,
                                                     const juce::Array<juce::Button*>& items)
    : PluginWidget(p, param), dropDownList(std::make_unique<ButtonsDropDownList>(items, 0, 1))
{
    dropDownList->addListener(this);
    // With true, the widget also gets the mouse events of the list's children, such as the display
    // button.
    dropDownList->addMouseListener(this, true);
    addAndMakeVisible(*dropDownList);
    listenToParam();
    colourChanged();
}

ButtonsDropDownListWidget::~ButtonsDropDownListWidget()
{
    // Parameter updates stop before the list is reset, because updateFromParam reaches the list
    // through dropDownList.
    stopListeningToParam();
    dropDownList->removeListener(this);
    dropDownList->removeMouseListener(this);
    dropDownList.reset();
}

void ButtonsDropDownListWidget::resized()
{
    dropDownList->setBounds(getLocalBounds());
}

void ButtonsDropDownListWidget::colourChanged()
{
    for (int id : {(int)juce::TextButton::textColourOnId, (int)juce::TextButton::textColourOffId,
                   (int)juce::TextButton::buttonColourId, (int)juce::TextButton::buttonOnColourId})
        dropDownList->setColour(id, findOwnOrLookAndFeelColour(*this, id));
}

void ButtonsDropDownListWidget::updateFromParam()
{
    // Shows the value only: a refresh sends nothing to the host.
    if (auto* param = getParam(); param != nullptr && std::isfinite(param->getValue()))
        dropDownList->setSelectedIndex((int)param->getValue(), false);
    repaint();
}

void ButtonsDropDownListWidget::dropDownItemChosen(ButtonsDropDownList*, int index)
{
    if (getParam() == nullptr)
        return;
    // The write is bracketed by begin and end edit, so one choice forms one gesture.
    beginEdit();
    writeValue((double)index);
    endEdit();
}
} // namespace quorin
