/*
 * Reroutes the paste keys and the context menu's Paste through pasteChecked, which reads the
 * clipboard with ReceivedText::fromClipboard.
 */
#include "framework/controls/CheckedTextEditor.h"

#include "framework/controls/ReceivedText.h"

namespace quorin
{
bool CheckedTextEditor::isPasteKey(const juce::KeyPress& key)
{
    // Command+V (Ctrl+V outside macOS) or Shift+Insert.
    return key == juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0) ||
           key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
}

bool CheckedTextEditor::keyPressed(const juce::KeyPress& key)
{
    // A read-only field leaves the key to JUCE, which passes it on.
    if (!isPasteKey(key) || isReadOnly())
        return juce::TextEditor::keyPressed(key);
    pasteChecked();
    return true;
}

void CheckedTextEditor::performPopupMenuAction(int menuItemID)
{
    if (menuItemID != juce::StandardApplicationCommandIDs::paste)
        juce::TextEditor::performPopupMenuAction(menuItemID);
    else if (!isReadOnly())
        pasteChecked();
}

void CheckedTextEditor::pasteChecked()
{
    // The paste becomes its own undo step. Empty checked text inserts nothing.
    newTransaction();
    const auto checked = ReceivedText::fromClipboard();
    if (checked.text.isNotEmpty())
        insertTextAtCaret(checked.text);
}
} // namespace quorin
