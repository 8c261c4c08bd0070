#include "framework/controls/SteadyEditLabel.h"

#include "framework/controls/DisplayText.h"

namespace quorin
{
juce::TextEditor* SteadyEditLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    DisplayText::boundField(*editor);
    return editor;
}

void SteadyEditLabel::textEditorFocusLost(juce::TextEditor& editor)
{
    if (isBeingEdited() && onlyTheWindowLostTheFocus())
        return;
    juce::Label::textEditorFocusLost(editor);
}

bool SteadyEditLabel::onlyTheWindowLostTheFocus() const
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return false;
    auto* peer = getPeer();
    if (peer == nullptr || peer->isFocused())
        return false;
    return peer->getComponent().getScreenBounds().contains(juce::Desktop::getMousePosition());
}
} // namespace quorin
