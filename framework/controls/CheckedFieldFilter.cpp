#include "framework/controls/CheckedFieldFilter.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/ReceivedText.h"

namespace quorin
{
CheckedFieldFilter::CheckedFieldFilter(int maximum) : maximumCharacters(juce::jmax(1, maximum)) {}

juce::String CheckedFieldFilter::filterNewText(juce::TextEditor& editor, const juce::String& input)
{
    const auto checked = ReceivedText::fromString(input);
    const int room =
        maximumCharacters - (editor.getTotalNumChars() - editor.getHighlightedRegion().getLength());
    auto taken = DisplayText::firstCharacters(checked.text, room);
    if (taken.length() < checked.text.length())
        editor.getLookAndFeel().playAlertSound();
    return taken;
}
} // namespace quorin
