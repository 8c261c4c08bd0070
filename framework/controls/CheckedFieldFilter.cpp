/*
 * Filters text entering a one-line editor. The input is first checked by ReceivedText, then cut to
 * the room the editor has left. Any cut-off text triggers showRefusal, which paints both outlines
 * in the text colour and starts a timer. When the timer fires, the field's own colours are
 * restored, unless something else changed a colour in the meantime.
 */
#include "framework/controls/CheckedFieldFilter.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"

namespace quorin
{
namespace
{
std::optional<juce::Colour> ownColour(const juce::Component& component, int id)
{
    // Only a colour set on the component itself counts, so one inherited from the look-and-feel
    // gives nullopt.
    return component.isColourSpecified(id) ? std::optional<juce::Colour>(component.findColour(id))
                                           : std::nullopt;
}

// A colour set while the sign showed (a theme's change) stays.
void restoreColour(juce::Component& component, int id, const std::optional<juce::Colour>& own,
                   juce::Colour sign)
{
    if (!component.isColourSpecified(id) || component.findColour(id) != sign)
        return;
    // Removing the colour lets the look-and-feel's colour show again.
    if (own.has_value())
        component.setColour(id, *own);
    else
        component.removeColour(id);
}
} // namespace

// A capacity of at least 1 is kept.
CheckedFieldFilter::CheckedFieldFilter(int maximum) : maximumCharacters(juce::jmax(1, maximum)) {}

juce::String CheckedFieldFilter::filterNewText(juce::TextEditor& editor, const juce::String& input)
{
    const auto checked = ReceivedText::fromString(input);
    const int room =
        maximumCharacters - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    auto taken = DisplayText::firstCharacters(checked.text, room);
    if (taken.length() < checked.text.length())
        showRefusal(editor);
    return taken;
}

void CheckedFieldFilter::showRefusal(juce::TextEditor& editor)
{
    // A colour the sign does not show now is the field's own, kept to be restored; one set while
    // an earlier sign showed (a theme's change) replaces the one kept before it.
    const bool showing = isTimerRunning() && flashed == &editor;
    for (auto [id, own] : {std::pair(juce::TextEditor::outlineColourId, &ownOutline),
                           std::pair(juce::TextEditor::focusedOutlineColourId, &ownFocusedOutline)})
        if (!showing || !editor.isColourSpecified(id) || editor.findColour(id) != sign)
            *own = ownColour(editor, id);
    flashed = &editor;
    sign = editor.findColour(juce::TextEditor::textColourId);
    editor.setColour(juce::TextEditor::outlineColourId, sign);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, sign);
    editor.repaint();
    // A new refusal restarts the timer, so refusals close together extend one flash.
    startTimer(flashMilliseconds);
}

void CheckedFieldFilter::timerCallback()
{
    stopTimer();
    // The field may have been deleted during the flash.
    if (auto* editor = flashed.getComponent())
    {
        restoreColour(*editor, juce::TextEditor::outlineColourId, ownOutline, sign);
        restoreColour(*editor, juce::TextEditor::focusedOutlineColourId, ownFocusedOutline, sign);
        editor->repaint();
    }
    flashed = nullptr;
}
} // namespace quorin
