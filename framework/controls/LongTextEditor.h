#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorin
{
/**
    A word-wrapping text editor for text a user writes at any length (a preset's description),
    whose repaints cost time linear in the text however long its runs without white space are.

    JUCE's editor wraps lines only at white space and cuts a longer run itself, laying out the rest
    of the run again at each cut, on every repaint (the caret's blink repaints it): a pasted run of
    20,000 Japanese characters takes seconds per repaint. This editor holds such runs broken into
    pieces that each fit a line, with a carriage return ("\r", a line break to JUCE's layout)
    between two pieces, inserted as text arrives (typed or pasted). The text as written is the
    editor's text without those breaks: getWrittenText gives it, copying and cutting put it on the
    clipboard, and the breaks come and go with the undo of what brought them. The editor holds at
    most a given number of written characters (the breaks it shows do not count): text beyond is
    not taken, and onInputShortened says so.

    Text arrives checked (ReceivedText): a pasted text cut inside a character loses that character,
    never more. A selection costs what the editor shows: only its visible lines are measured for
    the highlight, however long the selected text. Return does not start a new line (a line break
    comes in pasted). Message thread only.
*/
class LongTextEditor : public juce::TextEditor
{
public:
    explicit LongTextEditor(int maximumCharacters);
    ~LongTextEditor() override;

    /** The text as written: the editor's text without the breaks it shows. */
    juce::String getWrittenText() const;

    int getMaximumCharacters() const noexcept { return maximumCharacters; }

    /** Called when text that came in was not all taken: the field was full, or the clipboard
        gave a text cut short. The argument says which, for the user. */
    std::function<void(const juce::String& reason)> onInputShortened;

    bool keyPressed(const juce::KeyPress& key) override;
    void performPopupMenuAction(int menuItemID) override;
    /** Selects the word (two clicks), the line as shown (three) or all (more), as JUCE's editor
        does, looking at each character once: JUCE finds each one from the start of the text. */
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    /** Pastes the clipboard's text, checked (ReceivedText); what the keys and the menu paste. */
    void pasteChecked();
    void insertTextAtCaret(const juce::String& text) override;
    /** The bounds of the part of the range that shows (with a line around it): what painting a
        selection asks for, at a cost bounded by the lines in view. */
    juce::RectangleList<int> getTextBounds(juce::Range<int> textRange) const override;

private:
    class BreakingFilter;
    /** Puts the selection, as written, on the clipboard. */
    void copyWrittenSelection();
    /** The range of characters on the lines in view, with a line before and after. */
    juce::Range<int> visibleRange() const;
    void tellShortened(const juce::String& reason);

    const int maximumCharacters;
    std::unique_ptr<BreakingFilter> filter;
    // Set while a text comes in: whether the clipboard cut it, and why it was not all taken.
    bool clipboardCut = false;
    juce::String shortenedReason;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LongTextEditor)
};
} // namespace quorin
