#include "framework/controls/SteadyEditLabel.h"

#include "framework/controls/CheckedTextEditor.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"

namespace quorin
{
juce::TextEditor* SteadyEditLabel::createEditorComponent()
{
    // The label's text may come from outside (a file's name need not be UTF-8) and is put in the
    // field just after this, past its filter: only its whole characters may reach the field.
    const auto checked = ReceivedText::fromString(getText());
    if (checked.cut)
    {
        // The label keeps its text when the new one compares equal, and JUCE's comparison reads a
        // cut sequence as a character or as the end ("Caf" + 0xE0 equals "Caf"): a text that
        // differs from whatever the raw one reads as goes in between, so the checked one lands.
        setText(" ", juce::dontSendNotification);
        setText("-", juce::dontSendNotification);
        setText(checked.text, juce::dontSendNotification);
    }
    // As JUCE's label builds its field, with a paste that reads the clipboard checked.
    auto* editor = new CheckedTextEditor(getName());
    editor->applyFontToAllText(getLookAndFeel().getLabelFont(*this));
    copyAllExplicitColoursTo(*editor);
    for (const auto [own, field] :
         {std::pair{textWhenEditingColourId, juce::TextEditor::textColourId},
          std::pair{backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId},
          std::pair{outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId}})
        if (isColourSpecified(own) || getLookAndFeel().isColourSpecified(own))
            editor->setColour(field, findColour(own));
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
