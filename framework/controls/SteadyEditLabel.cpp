#include "framework/controls/SteadyEditLabel.h"

namespace quorin
{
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
