#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The one way text a user or a file wrote (names, descriptions, authors, reasons) reaches a place
    that shows one line of it: a tooltip, a menu item, a table cell, a title. Such a place shows at
    most a few hundred characters; handing it megabytes makes JUCE lay out all of them (seconds) to
    draw the few that fit. Panes that show a text whole break its long runs instead (LongTextLayout). */
class DisplayText
{
public:
    /** More characters than any one-line place of the editor shows, at its widest. */
    static constexpr int oneLineCharacters = 400;
    /** The most characters a one-line edit field (a name, an author, a rename) holds: a file name
        takes at most 255 bytes, and a line shows fewer; more would make each repaint draw them all. */
    static constexpr int maximumFieldCharacters = 256;

    /** Makes a one-line edit field hold at most maximumFieldCharacters, taking only checked text
        (CheckedFieldFilter). */
    static void boundField(juce::TextEditor& field);

    /** The text for a one-line place: line breaks and tabs become spaces, and a text longer than
        `maximumCharacters` is cut there and ends in "...". The cut never parts a letter from its
        combining marks, a joined sequence or a surrogate pair. Costs at most `maximumCharacters`
        steps, however long the text. */
    static juce::String excerpt(const juce::String& text, int maximumCharacters = oneLineCharacters);

    /** At most `count` characters of the text, cut before the character the limit falls in (a
        letter with its marks, a joined sequence); costs at most `count` steps. */
    static juce::String firstCharacters(const juce::String& text, int count);

    /** Whether the character may not start a piece of text cut from a longer one: a combining mark,
        a joiner or what follows one, a variation selector, a low surrogate. */
    static bool continuesCharacter(juce::juce_wchar previous, juce::juce_wchar c) noexcept;
};
} // namespace quorin
