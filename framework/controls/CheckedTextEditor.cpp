#include "framework/controls/CheckedTextEditor.h"

#include "framework/controls/CheckedFieldFilter.h"
#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"
#include "framework/lookandfeel/LabelEditorFactory.h"

namespace quorin
{
bool CheckedTextEditor::isPasteKey(const juce::KeyPress& key)
{
    return key == juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0) ||
           key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
}

juce::TextEditor* CheckedTextEditor::createOneLineField(const juce::String& name)
{
    auto* field = new CheckedTextEditor(name);
    DisplayText::boundField(*field);
    return field;
}

void CheckedTextEditor::installForLabels()
{
    LabelEditorFactory::install(&createOneLineField);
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
    newTransaction();
    const auto checked = ReceivedText::fromClipboard();
    if (checked.cut)
        if (auto* filter = dynamic_cast<CheckedFieldFilter*>(getInputFilter()))
            filter->showRefusal(*this);
    if (checked.text.isNotEmpty())
        insertTextAtCaret(checked.text);
}
} // namespace quorin
