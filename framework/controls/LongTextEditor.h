#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
    most a given number of characters, the breaks it shows included: text beyond is not taken.
    Message thread only.
*/
class LongTextEditor : public juce::TextEditor
{
public:
    explicit LongTextEditor(int maximumCharacters);
    ~LongTextEditor() override;

    /** The text as written: the editor's text without the breaks it shows. */
    juce::String getWrittenText() const;

    int getMaximumCharacters() const noexcept { return maximumCharacters; }

    bool keyPressed(const juce::KeyPress& key) override;
    void performPopupMenuAction(int menuItemID) override;

private:
    class BreakingFilter;
    /** Puts the selection, as written, on the clipboard. */
    void copyWrittenSelection();

    const int maximumCharacters;
    std::unique_ptr<BreakingFilter> filter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LongTextEditor)
};
} // namespace quorin
