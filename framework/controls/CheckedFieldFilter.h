#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorin
{
/**
    The input filter of a one-line edit field: what comes in (typed, pasted, from an input method)
    is checked first (ReceivedText: a cut or broken sequence is dropped, never read past), then taken
    up to the field's capacity, cut between characters (a letter keeps its marks).

    A character refused because the field is full gives a sign, once per key or paste: the field
    shows no change, and without one the user cannot tell the key went nowhere. The field's outline
    is drawn in its text colour for a moment. No alert sounds: JUCE's alert on Linux is a bell
    character written to the host's standard output.
*/
class CheckedFieldFilter : public juce::TextEditor::InputFilter, private juce::Timer
{
public:
    explicit CheckedFieldFilter(int maximumCharacters);

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override;

    /** Shows the refusal's sign on the field: also for a paste that could not be taken whole. */
    void showRefusal(juce::TextEditor& editor);

    /** How long the outline shows a refusal. */
    static constexpr int flashMilliseconds = 250;

private:
    void timerCallback() override;

    const int maximumCharacters;
    juce::Component::SafePointer<juce::TextEditor> flashed;
    /** The field's own outline colours from before the flash; none where it took the look-and-feel's. */
    std::optional<juce::Colour> ownOutline, ownFocusedOutline;
    juce::Colour sign;
};
} // namespace quorin
