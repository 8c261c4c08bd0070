#include "framework/controls/CheckedFieldFilter.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"

namespace quorin
{
namespace
{
std::optional<juce::Colour> ownColour(const juce::Component& component, int id)
{
    return component.isColourSpecified(id) ? std::optional<juce::Colour>(component.findColour(id))
                                           : std::nullopt;
}

void restoreColour(juce::Component& component, int id, const std::optional<juce::Colour>& own)
{
    if (own.has_value())
        component.setColour(id, *own);
    else
        component.removeColour(id);
}
} // namespace

CheckedFieldFilter::CheckedFieldFilter(int maximum) : maximumCharacters(juce::jmax(1, maximum)) {}

juce::String CheckedFieldFilter::filterNewText(juce::TextEditor& editor, const juce::String& input)
{
    const auto checked = ReceivedText::fromString(input);
    const int room =
        maximumCharacters - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    auto taken = DisplayText::firstCharacters(checked.text, room);
    if (taken.length() < checked.text.length())
        flash(editor);
    return taken;
}

void CheckedFieldFilter::flash(juce::TextEditor& editor)
{
    if (!isTimerRunning())
    {
        flashed = &editor;
        ownOutline = ownColour(editor, juce::TextEditor::outlineColourId);
        ownFocusedOutline = ownColour(editor, juce::TextEditor::focusedOutlineColourId);
    }
    const auto sign = editor.findColour(juce::TextEditor::textColourId);
    editor.setColour(juce::TextEditor::outlineColourId, sign);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, sign);
    editor.repaint();
    startTimer(flashMilliseconds);
}

void CheckedFieldFilter::timerCallback()
{
    stopTimer();
    if (auto* editor = flashed.getComponent())
    {
        restoreColour(*editor, juce::TextEditor::outlineColourId, ownOutline);
        restoreColour(*editor, juce::TextEditor::focusedOutlineColourId, ownFocusedOutline);
        editor->repaint();
    }
    flashed = nullptr;
}
} // namespace quorin
