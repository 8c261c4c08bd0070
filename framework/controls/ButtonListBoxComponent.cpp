/*
 * Builds one list row around an owned button of the chosen kind and listens to it. Each click
 * sends the button's new toggle state to the enclosing ButtonsListBox, which selects or deselects
 * this row's index.
 */
#include "framework/controls/ButtonListBoxComponent.h"

#include "framework/controls/ButtonsListBox.h"
#include "framework/lookandfeel/LeftButtonAnimatedButton.h"

namespace quorin
{
ButtonListBoxComponent::ButtonListBoxComponent(const juce::String& text, Kind kind) : rowKind(kind)
{
    // Rows switch with the left button only: a right-click changes no flag.
    if (rowKind == Kind::textButton)
    {
        // A plain text button does not toggle by itself, so clicking is set to flip its state; a
        // juce::ToggleButton already does.
        auto textButton = std::make_unique<LeftButtonAnimatedButton<juce::TextButton>>(text);
        textButton->setClickingTogglesState(true);
        textButton->animator.attachTo(textButton.get(), animationMs);
        button = std::move(textButton);
    }
    else
    {
        auto toggle = std::make_unique<LeftButtonAnimatedButton<juce::ToggleButton>>(text);
        toggle->animator.attachTo(toggle.get(), animationMs);
        button = std::move(toggle);
    }
    button->addListener(this);
    addAndMakeVisible(*button);
}

ButtonListBoxComponent::~ButtonListBoxComponent()
{
    button->removeListener(this);
}

void ButtonListBoxComponent::resized()
{
    button->setBounds(getLocalBounds());
}

void ButtonListBoxComponent::buttonClicked(juce::Button*)
{
    auto* box = findParentComponentOfClass<ButtonsListBox>();
    // A row that was never given an index (row is still -1), or that is not inside a
    // ButtonsListBox, changes nothing.
    if (box == nullptr || row < 0)
        return;
    if (button->getToggleState())
        box->selectRow(row);
    else
        box->deselectRow(row);
}
} // namespace quorin
