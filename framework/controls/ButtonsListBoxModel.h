#pragma once

#include "framework/controls/ButtonListBoxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
class ButtonsListBox;

/** The model of a buttons list box: one button row per text; every selection change is sent at
    once as a change message. */
class ButtonsListBoxModel : public juce::ListBoxModel, public juce::ChangeBroadcaster
{
public:
    explicit ButtonsListBoxModel(ButtonsListBox* owner);

    int getNumRows() override { return items.size(); }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow(int row, bool isSelected, juce::Component* existing) override;
    void selectedRowsChanged(int lastRowSelected) override;

    juce::StringArray items;
    ButtonListBoxComponent::Kind rowKind = ButtonListBoxComponent::Kind::toggleButton;

private:
    juce::Component::SafePointer<ButtonsListBox> owner;
};
} // namespace quorin
