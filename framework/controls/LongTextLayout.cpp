#include "framework/controls/LongTextLayout.h"

#include <algorithm>
#include <vector>

namespace quorin
{
namespace
{
constexpr juce::juce_wchar zeroWidthJoiner = 0x200d;
// What JUCE's text editor keeps free at the right of its lines.
constexpr int editorRightEdgeSpace = 2;
// Room for rounding and for the kerning with the character after a cut, which the piece no longer
// has once it stands alone.
constexpr float widthMargin = 0.5f;
// A piece holds at most this many characters, even of ones without width (marks alone): no line
// costs more than a line.
constexpr size_t longestPiece = 1000;

juce::String slice(const std::vector<juce::juce_wchar>& run, size_t start, size_t count)
{
    return juce::String(juce::CharPointer_UTF32(run.data() + start), count);
}

bool canBreakBefore(const std::vector<juce::juce_wchar>& run, size_t index)
{
    return index == 0 || index >= run.size() ||
           (!LongTextLayout::joinsPrevious(run[index]) && run[index - 1] != zeroWidthJoiner);
}

/** How many characters from the start of the text fit the width (the positions are the text's
    glyph positions, one more than its characters). */
size_t fittingCharacters(const juce::Array<float>& positions, size_t characters, float limit)
{
    const size_t measured = juce::jmin(characters, (size_t)juce::jmax(0, positions.size() - 1));
    size_t lo = 0, hi = measured;
    // The positions grow along the text: the last one within the limit, by halving.
    while (lo < hi)
    {
        const size_t mid = (lo + hi + 1) / 2;
        if (positions[(int)mid] - positions[0] <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

/** Writes the run cut into pieces that each fit the limit, a line break between two pieces. */
void breakRun(const std::vector<juce::juce_wchar>& run, const juce::Font& font, float limit,
              juce::MemoryOutputStream& out, int& written, juce::Array<int>* insertedBreaks)
{
    const size_t length = run.size();
    size_t start = 0, window = 64;
    juce::Array<int> glyphs;
    juce::Array<float> positions;
    while (start < length)
    {
        // Measures a window of the run at a time, a little longer than the last line: every
        // character is measured a bounded number of times, however long the run.
        const size_t count = std::min({window, length - start, longestPiece});
        glyphs.clearQuick();
        positions.clearQuick();
        font.getGlyphPositions(slice(run, start, count), glyphs, positions);
        const size_t fit = fittingCharacters(positions, count, limit);
        if (fit == count && start + count < length && count < longestPiece)
        {
            window *= 2;
            continue;
        }
        size_t cut = juce::jmax((size_t)1, fit);
        // Never before a combining mark: the mark goes down with its letter, or, when the letter
        // alone is wider than a line, the line ends after its marks. A sequence longer than a
        // piece is no character of any script: it is parted where the piece ends.
        size_t back = cut;
        while (back > 0 && !canBreakBefore(run, start + back))
            --back;
        if (back > 0)
            cut = back;
        else
            while (cut < longestPiece && !canBreakBefore(run, start + cut))
                ++cut;
        out << slice(run, start, cut);
        written += (int)cut;
        start += cut;
        if (start < length)
        {
            if (insertedBreaks != nullptr)
                insertedBreaks->add(written);
            out << "\n";
            ++written;
        }
        window = 2 * cut + 16;
    }
}
} // namespace

bool LongTextLayout::joinsPrevious(juce::juce_wchar c) noexcept
{
    return (c >= 0x0300 && c <= 0x036f)           // combining diacritical marks
           || (c >= 0x0483 && c <= 0x0489)        // Cyrillic
           || (c >= 0x0591 && c <= 0x05c7)        // Hebrew
           || (c >= 0x0610 && c <= 0x061a)        // Arabic
           || (c >= 0x064b && c <= 0x065f)        // Arabic
           || (c >= 0x0900 && c <= 0x0903)        // Devanagari signs
           || (c >= 0x093a && c <= 0x094f)        // Devanagari vowel signs
           || (c >= 0x0e31 && c <= 0x0e3a)        // Thai
           || (c >= 0x0e47 && c <= 0x0e4e)        // Thai
           || (c >= 0x1160 && c <= 0x11ff)        // Hangul medial and final jamo
           || (c >= 0x1ab0 && c <= 0x1aff)        // combining marks extended
           || (c >= 0x1dc0 && c <= 0x1dff)        // combining marks supplement
           || c == 0x200c || c == zeroWidthJoiner // joiners
           || (c >= 0x20d0 && c <= 0x20ff)        // combining marks for symbols
           || (c >= 0x302a && c <= 0x302f)        // ideographic tone marks
           || (c >= 0x3099 && c <= 0x309a)        // kana voicing marks
           || (c >= 0xfe00 && c <= 0xfe0f)        // variation selectors
           || (c >= 0xfe20 && c <= 0xfe2f)        // combining half marks
           || (c >= 0x1f3fb && c <= 0x1f3ff)      // skin tones
           || (c >= 0xe0020 && c <= 0xe007f)      // tags (flags)
           || (c >= 0xe0100 && c <= 0xe01ef);     // variation selectors supplement
}

juce::String LongTextLayout::breakLongRuns(const juce::String& text, const juce::Font& font, float width,
                                           juce::Array<int>* insertedBreaks)
{
    const float limit = juce::jmax(0.0f, width - widthMargin);
    juce::MemoryOutputStream out((size_t)text.getNumBytesAsUTF8() + 64);
    std::vector<juce::juce_wchar> run;
    int written = 0;
    bool changed = false;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto start = p;
        int characters = 0;
        // White space and line breaks as they are, as the editor splits its text.
        // Every step is over a checked character: a cut sequence ends at the terminating zero.
        if (p.isWhitespace())
        {
            while (p.isWhitespace())
            {
                p.getAndAdvance();
                ++characters;
            }
            out << juce::String(start, p);
            written += characters;
            continue;
        }
        while (!p.isEmpty() && !p.isWhitespace())
        {
            p.getAndAdvance();
            ++characters;
        }
        // A word is measured whole; a longer run in windows, which also keeps it whole if it fits.
        constexpr int longestWord = 256;
        if (characters <= longestWord)
        {
            const juce::String word(start, p);
            if (font.getStringWidthFloat(word) <= limit)
            {
                out << word;
                written += characters;
                continue;
            }
        }
        run.clear();
        run.reserve((size_t)characters);
        for (auto c = start; c < p;)
            run.push_back(c.getAndAdvance());
        const int before = written;
        breakRun(run, font, limit, out, written, insertedBreaks);
        changed = changed || written != before + characters;
    }
    return changed ? out.toUTF8() : text;
}

juce::String LongTextLayout::fitToWidth(const juce::String& text, const juce::Font& font, float width)
{
    const juce::String ellipsis = "...";
    // No glyph of a line that shows is narrower than this; a text longer than the width holds of
    // them is measured only as far as that.
    const float narrowest = juce::jmax(0.5f, font.getHeight() * 0.1f);
    const int visible = (int)std::ceil(juce::jmax(0.0f, width) / narrowest) + 8;
    const int length = text.length();
    if (length <= visible && font.getStringWidthFloat(text) <= width)
        return text;
    juce::Array<int> glyphs;
    juce::Array<float> positions;
    font.getGlyphPositions(length > visible ? text.substring(0, visible) : text, glyphs, positions);
    const int measured = juce::jmax(0, positions.size() - 1);

    const float ellipsisWidth = font.getStringWidthFloat(ellipsis);
    // The longest start that fits with the ellipsis: white space at its end is dropped.
    auto cut = (int)fittingCharacters(positions, (size_t)measured, juce::jmax(0.0f, width - ellipsisWidth));
    cut = juce::jmin(cut, length - 1);
    for (; cut > 0; --cut)
    {
        const auto candidate = text.substring(0, cut).trimEnd() + ellipsis;
        if (font.getStringWidthFloat(candidate) <= width)
            return candidate;
    }
    return ellipsis;
}

float LongTextLayout::wrapWidth(const juce::TextEditor& editor, bool withScrollBar)
{
    if (editor.getWidth() <= 0)
        return 0.0f;
    int scrollBar = 0;
    if (withScrollBar)
        for (auto* child : editor.getChildren())
            if (auto* viewport = dynamic_cast<juce::Viewport*>(child))
                scrollBar = viewport->getScrollBarThickness();
    return (float)juce::jmax(0, editor.getWidth() - editor.getBorder().getLeftAndRight() - scrollBar -
                                    editor.getLeftIndent() - editorRightEdgeSpace);
}

juce::String LongTextLayout::breakRunsLongerThan(const juce::String& text, int length)
{
    juce::MemoryOutputStream out((size_t)text.getNumBytesAsUTF8() + 64);
    bool changed = false;
    int run = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isWhitespace(c))
            run = 0;
        else if (++run > length && !joinsPrevious(c))
        {
            out << "\n";
            run = 1;
            changed = true;
        }
        out.appendUTF8Char(c);
    }
    return changed ? out.toUTF8() : text;
}

void LongTextLayout::showWrapped(juce::TextEditor& editor, const juce::String& shown, bool sendChangeMessage,
                                 bool emptyWhileNoWidth)
{
    const auto width = wrapWidth(editor, false);
    if (width <= 0.0f || shown.isEmpty())
    {
        constexpr int runLengthWithoutWidth = 32;
        editor.setText(emptyWhileNoWidth ? juce::String() : breakRunsLongerThan(shown, runLengthWithoutWidth),
                       sendChangeMessage);
        return;
    }
    const auto font = editor.getFont();
    // Broken first for the lines beside a scroll bar: pieces for the whole width would each be cut
    // again once a long text shows the bar. A text that then needs none is short.
    const auto narrower = wrapWidth(editor, true);
    editor.setText(breakLongRuns(shown, font, juce::jmax(1.0f, narrower)), sendChangeMessage);
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(child))
            if (!viewport->getVerticalScrollBar().isVisible() && narrower < width)
                editor.setText(breakLongRuns(shown, font, width), false);
    editor.moveCaretToTop(false);
}
} // namespace quorin
