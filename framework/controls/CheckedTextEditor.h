#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    A text field whose paste (the paste keys and the menu's Paste) reads the clipboard through our
    own reader and the one decoder (ReceivedText::fromClipboard), never through JUCE's: JUCE's reads
    another application's text only in part and decodes it unchecked, a JUCE assertion on a text
    cut inside a character. Everything else is JUCE's text editor.
*/
class CheckedTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    bool keyPressed(const juce::KeyPress& key) override;
    void performPopupMenuAction(int menuItemID) override;

    /** Whether the key is one of JUCE's paste keys. */
    static bool isPasteKey(const juce::KeyPress& key);

private:
    void pasteChecked();
};
} // namespace quorin
