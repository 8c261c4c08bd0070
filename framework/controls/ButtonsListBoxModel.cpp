#include "framework/controls/ButtonsListBoxModel.h"

#include "framework/controls/ButtonListBoxComponent.h"
#include "framework/controls/ButtonsListBox.h"

namespace quorin
{
// Builds one button row per item text and sends every selection change as a change message.
ButtonsListBoxModel::ButtonsListBoxModel(ButtonsListBox* ownerBox) : owner(ownerBox) {}

juce::Component* ButtonsListBoxModel::refreshComponentForRow(int row, bool isSelected,
                                                             juce::Component* existing)
{
    auto* component = dynamic_cast<ButtonListBoxComponent*>(existing);
    if (!juce::isPositiveAndBelow(row, items.size()))
    {
        // Rows past the items (a list shorter than its box) stay empty.
        delete existing;
        return nullptr;
    }
    // A row is built again when the recycled component is not a button row or is of the other
    // kind.
    if (component == nullptr || component->rowKind != rowKind)
    {
        delete existing;
        component = new ButtonListBoxComponent(items[row], rowKind);
    }
    auto& button = component->getButton();
    const bool single = owner == nullptr || !owner->isMultipleSelection();
    // In single selection all the buttons share radio group 1, so switching one on turns the
    // others off; in multiple selection they are ungrouped. If the owner is gone, single selection
    // is assumed.
    button.setRadioGroupId(single ? 1 : 0, juce::dontSendNotification);
    button.setButtonText(items[row]);
    // No notification is sent, so a refresh cannot come back as a click.
    button.setToggleState(isSelected, juce::dontSendNotification);
    component->row = row;
    return component;
}

void ButtonsListBoxModel::selectedRowsChanged(int)
{
    // The message is synchronous, so the owner's listeners run before this call returns.
    sendSynchronousChangeMessage();
}
} // namespace quorin
