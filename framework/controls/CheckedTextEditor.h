#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    A text field whose paste (the paste keys and the menu's Paste) reads the clipboard through our
    own reader and the one decoder (ReceivedText::fromClipboard), never through JUCE's: JUCE's reads
    another application's text only in part and decodes it unchecked, a JUCE assertion on a text
    cut inside a character. Everything else is JUCE's text editor.

    A paste that came whole gives no sign. One the source cut, whose owner did not answer, or whose
    broken bytes were dropped gives the sign a full one-line field gives for a refused key (its
    CheckedFieldFilter's): the field would otherwise show only part of the text, or nothing, and
    say nothing of it.
*/
class CheckedTextEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    bool keyPressed(const juce::KeyPress& key) override;
    void performPopupMenuAction(int menuItemID) override;

    /** Whether the key is one of JUCE's paste keys. */
    static bool isPasteKey(const juce::KeyPress& key);

    /** A one-line field (DisplayText::boundField) of this kind, as the labels' fields are. */
    static juce::TextEditor* createOneLineField(const juce::String& name);

    /** Makes the value boxes the look-and-feel builds edit in a one-line field of this kind. */
    static void installForLabels();

private:
    void pasteChecked();
};
} // namespace quorin
