/*
 * Shortens text a user or a file wrote for places that show one line, and caps one-line edit
 * fields. excerpt reads at most one character past its limit into a UTF-32 buffer, turning line
 * breaks and tabs into spaces, then moves the cut back so that a letter keeps its marks.
 * firstCharacters makes the same walk on the string's own characters. continuesCharacter is the
 * rule both use to decide where a cut may fall.
 */
#include "framework/controls/DisplayText.h"

#include "framework/controls/CheckedFieldFilter.h"
#include "framework/controls/LongTextLayout.h"

#include <vector>

namespace quorin
{
bool DisplayText::continuesCharacter(juce::juce_wchar previous, juce::juce_wchar c) noexcept
{
    // A character continues the one before it when it joins it, when it follows a zero-width
    // joiner, or when it is a low surrogate right after a high one; a lone low surrogate may start
    // a piece.
    constexpr juce::juce_wchar zeroWidthJoiner = 0x200d;
    const bool lowSurrogate = c >= 0xdc00 && c <= 0xdfff;
    const bool afterHighSurrogate = previous >= 0xd800 && previous <= 0xdbff;
    return LongTextLayout::joinsPrevious(c) || previous == zeroWidthJoiner ||
           (lowSurrogate && afterHighSurrogate);
}

void DisplayText::boundField(juce::TextEditor& field)
{
    // The second argument makes the editor own the filter.
    field.setInputFilter(new CheckedFieldFilter(maximumFieldCharacters), true);
}

juce::String DisplayText::firstCharacters(const juce::String& text, int count)
{
    // A zero or negative count gives an empty string.
    if (count <= 0)
        return {};
    const auto start = text.getCharPointer();
    auto end = start;
    // Stops after count characters or at the end of the text, so the cost never depends on the
    // text's length.
    for (int i = 0; i < count && !end.isEmpty(); ++i)
        end.getAndAdvance();
    // A text of at most count characters is returned unchanged.
    if (end.isEmpty())
        return text;
    auto cut = end;
    // For example, with count 1 and "e" followed by a combining mark, end rests on the mark, which
    // continues the "e", so cut moves back to start.
    while (cut != start)
    {
        auto previous = cut;
        --previous;
        if (!continuesCharacter(*previous, *cut))
            break;
        cut = previous;
    }
    // Unlike excerpt, this can be empty when the whole prefix is one character with its marks.
    return juce::String(start, cut);
}

juce::String DisplayText::excerpt(const juce::String& text, int maximumCharacters)
{
    // A limit below 1 acts as 1.
    const int limit = juce::jmax(1, maximumCharacters);
    // One character more than the limit is read, to know whether the text goes on.
    std::vector<juce::juce_wchar> characters;
    characters.reserve((size_t)limit + 1);
    bool changed = false;
    for (auto p = text.getCharPointer(); !p.isEmpty() && (int)characters.size() <= limit;)
    {
        auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n' || c == '\t')
        {
            c = ' ';
            changed = true;
        }
        characters.push_back(c);
    }
    // With limit 3, "abcd" reads four characters and is cut, while "abc" reads three and is not.
    const bool cut = (int)characters.size() > limit;
    // A text within the limit with no line breaks or tabs is returned as given.
    if (!cut && !changed)
        return text;
    size_t length = characters.size();
    if (cut)
    {
        // Back to the start of the character the limit falls in; a text of marks alone is cut anyway.
        length = (size_t)limit;
        size_t start = length;
        // characters[limit] exists, because being cut means limit + 1 characters were read. With
        // limit 4 and "abc", "e", a combining mark, "x": the mark at 4 continues "e", so start
        // falls to 3, and the result is "abc...".
        while (start > 0 && continuesCharacter(characters[start - 1], characters[start]))
            --start;
        // A start of 0 means the prefix is all one character with its marks; the limit is kept
        // then.
        if (start > 0)
            length = start;
        // Trailing spaces, including those made from line breaks, are dropped so "..." follows a
        // word: with limit 3, "ab\ncd" gives "ab...".
        while (length > 0 && characters[length - 1] == ' ')
            --length;
    }
    // The buffer has no terminator, so the length is passed.
    juce::String result(juce::CharPointer_UTF32(characters.data()), length);
    return cut ? result + "..." : result;
}
} // namespace quorin
