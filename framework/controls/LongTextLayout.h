#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    Prepares text that a user or a file wrote (descriptions, authors, names, change logs) for JUCE's
    text components, so that laying it out costs time linear in its length.

    JUCE's word-wrapping text editor breaks lines only at white space: a run without any, as a
    description in Japanese or Chinese naturally is, is cut line by line, and each cut lays out the
    whole rest of the run again, a cost quadratic in its length (seconds for 20,000 characters). Given
    the run already cut into pieces that each fit a line, the editor lays out every piece once.
    Measuring a single line of text with an ellipsis likewise looks only at what can show.
*/
class LongTextLayout
{
public:
    /** The text with a line break inserted inside every run without white space that is wider than
        the width in the font, at character boundaries (a combining mark stays with its letter), so
        that each piece fits the width. Runs that fit, white space and the text's own line breaks are
        left as they are: removing the inserted breaks (at the indexes insertedBreaks gives) gives the
        text back. Each character is measured about twice. */
    static juce::String breakLongRuns(const juce::String& text, const juce::Font& font, float width,
                                      juce::Array<int>* insertedBreaks = nullptr);

    /** The text as wide as the width allows in the font: whole, or cut and ending in "...". Only the
        characters that can show are measured, however long the text. */
    static juce::String fitToWidth(const juce::String& text, const juce::Font& font, float width);

    /** The width a word-wrapping text editor gives its lines, with its vertical scroll bar shown or
        not; 0 until the editor has a size. */
    static float wrapWidth(const juce::TextEditor& editor, bool withScrollBar);

    /** The text with a line break inserted after every `length` characters of a run without white
        space: what a width not known yet can be given. */
    static juce::String breakRunsLongerThan(const juce::String& text, int length);

    /** Gives a word-wrapping text editor the text with its long runs broken for the editor's width
        and font (see breakLongRuns), with the vertical scroll bar taken into account when the text
        needs it. While the editor has no width, it stays empty, or shows the text with its runs
        broken every 32 characters (JUCE's layout then gives each character a line of its own). The
        caret goes to the top. */
    static void showWrapped(juce::TextEditor& editor, const juce::String& text, bool sendChangeMessage,
                            bool emptyWhileNoWidth);

    /** Whether the character belongs with the one before it: a combining mark, a variation selector,
        a skin-tone modifier or a joiner. A line is never broken before one. */
    static bool joinsPrevious(juce::juce_wchar c) noexcept;
};
} // namespace quorin
