#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    The input filter of a one-line edit field: what comes in (typed, pasted, from an input method)
    is checked first (ReceivedText: a cut or broken sequence is dropped, never read past), then taken
    up to the field's capacity, cut between characters (a letter keeps its marks).

    A character refused because the field is full sounds the look-and-feel's alert, once per key or
    paste: the field shows no change, and without a sign the user cannot tell the key went nowhere.
*/
class CheckedFieldFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CheckedFieldFilter(int maximumCharacters);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override;

private:
    const int maximumCharacters;
};
} // namespace quorin
