/*
 * A multi-line text field that keeps its text as an array of Unicode code points, capped at a
 * maximum count, and wraps it into lines lazily, only as far as scrolling, the caret or a query
 * needs. Every edit goes through record, which hands an EditAction to the undo manager. Performing
 * or undoing that action calls replace, which restarts the layout, and moveCaretTo, which keeps
 * caret, anchor and selection consistent. Incoming text from setText, typing and paste is checked
 * as whole UTF-8, turned into code points by toCharacters and cut by shortenTo, and
 * onInputShortened is told why anything was lost. Glyph widths are cached per character, painting
 * walks only the lines in view, and the change, Return and Escape callbacks arrive later through
 * posted command messages.
 */
#include "framework/controls/LongTextEditor.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/controls/ReceivedText.h"
#include "framework/services/ClipboardOwner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <tuple>

namespace quorin
{
namespace
{
// Ids of the command messages this component posts to itself so that callbacks run after the
// current event; handleCommandMessage compares them, and the later two follow the first in order.
enum Messages
{
    textChangeMessage = 0x10003001,
    returnKeyMessage,
    escapeKeyMessage
};

// As JUCE's editor: a border of one pixel, the text indented four more, two pixels kept free at the
// right of the lines.
constexpr int border = 1;
// The text area starts border + indent = 5 pixels in from the left and top; textArea and wrapWidth
// both subtract these same amounts.
constexpr int indent = 4;
constexpr int rightEdgeSpace = 2;
// Words and runs are looked for this far around the caret, as JUCE's editor looks.
constexpr int wordSearch = 512;
// A line of characters without width (marks alone) still ends: every walk along a line is bounded.
constexpr int longestLine = 1000;
// Typed characters coalesce into one undo step unless a pause or this many come between.
constexpr juce::uint32 typingPauseMs = 350;
// Compared with the undo manager's action count in the current transaction; each typed character
// is one action, so a long run of typing without a pause still splits into steps of 100.
constexpr int typedPerTransaction = 100;

// These reasons reach onInputShortened through tellShortened, translated at the moment they are
// needed.
juce::String clipboardCutReason()
{
    return TRANS("The clipboard gave the text cut short: only its whole characters were pasted.");
}

juce::String unansweredReason()
{
    return TRANS("The application holding the clipboard did not answer: nothing was pasted.");
}

juce::String tooSlowReason()
{
    return TRANS("The application holding the clipboard sent its text too slowly: nothing was pasted.");
}

juce::String notHandedOverReason()
{
    return TRANS("The system clipboard cannot take this much text: nothing was copied, and a cut "
                 "keeps the text. Please copy it in parts.");
}

// The limit goes in by replacing "%d", not by printf formatting, so a translation may place it
// anywhere; a maximum of 5000 gives "...at most 5000 characters...".
juce::String capacityReason(int maximum)
{
    return TRANS("This field holds at most %d characters: the rest was not taken.")
        .replace("%d", juce::String(maximum));
}

/** The characters of a checked text (whole, well-formed UTF-8: ReceivedText), its line breaks as
    written ("\r\n" and "\r" from elsewhere become "\n"). One pass counts the characters, one decodes
    them into a buffer of that size: a paste of a long text costs two walks over its bytes, no more. */
std::u32string toCharacters(std::string_view checked)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(checked.data());
    const size_t size = checked.size();
    // Every byte that is not a continuation byte (10xxxxxx) starts a character, so this is the
    // character count; a "\r\n" pair counts twice but yields one, so the reserve can be slightly
    // larger than needed.
    size_t count = 0;
    for (size_t i = 0; i < size; ++i)
        count += (bytes[i] & 0xc0) != 0x80 ? 1 : 0;
    std::u32string out;
    out.reserve(count);
    for (size_t i = 0; i < size;)
    {
        const unsigned lead = bytes[i];
        // The lead byte gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
        // otherwise four; well-formed input never starts a character with a continuation byte.
        const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        // Checked text ends with a whole character; a cut one would be dropped, never read past.
        if (i + length > size)
            break;
        // The lead byte keeps 7, 5, 4 or 3 payload bits, and each following byte adds its low six;
        // for example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1   ? lead
                     : length == 2 ? (lead & 0x1f)
                     : length == 3 ? (lead & 0x0f)
                                   : (lead & 0x07);
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (bytes[i + k] & 0x3f);
        i += length;
        // A "\r\n" pair becomes one '\n' by skipping the '\n'; a lone '\r' is simply replaced.
        if (c == '\r')
        {
            if (i < size && bytes[i] == '\n')
                ++i;
            c = '\n';
        }
        out.push_back(c);
    }
    return out;
}

std::u32string toCharacters(const juce::String& checked)
{
    // The length comes from strlen, so the view ends at the first zero byte of the UTF-8 form.
    const char* bytes = checked.toRawUTF8();
    return toCharacters(std::string_view(bytes, std::strlen(bytes)));
}

/** Cuts the characters to at most `count`, before the character the limit falls in: never between
    a letter and its marks. Whether anything was cut. */
bool shortenTo(std::u32string& characters, int count)
{
    // Already short enough: left untouched, and false tells callers there is no reason to report.
    if ((int)characters.size() <= count)
        return false;
    // A negative count is treated as 0. characters[limit] exists below because the size is greater
    // than count.
    const size_t limit = (size_t)juce::jmax(0, count);
    size_t cut = limit;
    // Steps back while the character at cut continues the one before it, so the cut lands before
    // the base letter. With a limit of 10, a letter at 8 and marks at 9 and 10, cut ends at 8.
    while (cut > 0 && DisplayText::continuesCharacter((juce::juce_wchar)characters[cut - 1],
                                                      (juce::juce_wchar)characters[cut]))
        --cut;
    // A sequence longer than a line is no character of any script: it is cut where the limit falls.
    if (limit - cut > (size_t)longestLine)
        cut = limit;
    characters.resize(cut);
    return true;
}

juce::String toString(const char32_t* start, size_t count)
{
    // count is in code points; the cast depends on char32_t and juce_wchar having the same 32-bit
    // width.
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::juce_wchar*>(start)), count);
}

bool isSpace(char32_t c)
{
    // The library's test asks the locale for every character: too slow for a pass over all.
    if (c < 128)
        return c == ' ' || (c >= '\t' && c <= '\r');
    return juce::CharacterFunctions::isWhitespace((juce::juce_wchar)c);
}

/** As JUCE's editor sorts characters for word steps: white space, words, the rest. */
int categoryOf(char32_t c)
{
    // Every character above 128 counts as a word character, so accented and non-Latin letters join
    // words. The results are 0 for white space, 1 for punctuation and other ASCII, and 2 for
    // words.
    if (juce::CharacterFunctions::isLetterOrDigit((juce::juce_wchar)c) || c > 128)
        return 2;
    return isSpace(c) ? 0 : 1;
}

bool inWord(char32_t c)
{
    // The same test as category 2, used by double-click word selection.
    return juce::CharacterFunctions::isLetterOrDigit((juce::juce_wchar)c) || c > 128;
}
} // namespace

/** One edit: the characters at a place replaced by others. Undo swaps them back. */
class LongTextEditor::EditAction : public juce::UndoableAction
{
public:
    // where is the index of the edit; removedText is what stood there before and insertedText what
    // replaces it. The action owns both, so undo needs no copy from the editor.
    EditAction(LongTextEditor& editor, int where, std::u32string removedText, std::u32string insertedText)
        : owner(editor), start(where), removed(std::move(removedText)), inserted(std::move(insertedText))
    {
    }

    bool perform() override
    {
        // The range replaced is as long as removed, so a redo after an undo finds exactly the
        // characters undo put back; the caret lands after the insertion.
        owner.replace({start, start + (int)removed.size()}, inserted);
        owner.moveCaretTo(start + (int)inserted.size(), false);
        return true;
    }

    bool undo() override
    {
        // The mirror of perform: the inserted characters are swapped back for the removed ones,
        // and the caret lands after them.
        owner.replace({start, start + (int)inserted.size()}, removed);
        owner.moveCaretTo(start + (int)removed.size(), false);
        return true;
    }

    // Counted against the limit of 3 × maximum set in the constructor: the characters on both
    // sides plus 16, so thousands of one-character steps still weigh on the history.
    int getSizeInUnits() override { return (int)(removed.size() + inserted.size()) + 16; }

private:
    LongTextEditor& owner;
    const int start;
    const std::u32string removed, inserted;
};

/** What a screen reader reads and sets, over the lines in view where it asks for places. */
class LongTextEditor::Accessibility : public juce::AccessibilityTextInterface
{
public:
    explicit Accessibility(LongTextEditor& editor) : owner(editor) {}

    bool isDisplayingProtectedText() const override { return false; }
    bool isReadOnly() const override { return owner.isReadOnly(); }
    int getTotalNumCharacters() const override { return owner.getTotalNumChars(); }
    juce::Range<int> getSelection() const override { return owner.getHighlightedRegion(); }
    void setSelection(juce::Range<int> range) override { owner.setHighlightedRegion(range); }
    int getTextInsertionOffset() const override { return owner.getCaretPosition(); }
    juce::String getText(juce::Range<int> range) const override { return owner.getTextInRange(range); }
    void setText(const juce::String& newText) override { owner.setText(newText); }

    // Only lines from the first visible one to lastLineInView are measured, so parts of the range
    // scrolled out of view give no rectangles. Each line's part runs from the caret rectangle of
    // its first index to the x of its end and is then mapped to screen coordinates.
    juce::RectangleList<int> getTextBounds(juce::Range<int> range) const override
    {
        juce::RectangleList<int> bounds;
        const int first = owner.getFirstVisibleLine();
        const int last = owner.lastLineInView();
        for (int line = first; line <= last; ++line)
        {
            const auto shown = owner.lines[(size_t)line];
            const auto part = range.getIntersectionWith({shown.start, shown.end});
            if (part.isEmpty())
                continue;
            const auto from = owner.getCaretRectangleFor(part.getStart());
            const float to = owner.textArea().getX() + owner.xWithinLine(line, part.getEnd());
            bounds.add(owner.localAreaToGlobal(from.withRight(to).getSmallestIntegerContainer()));
        }
        return bounds;
    }

    int getOffsetAtPoint(juce::Point<int> point) const override
    {
        // The point arrives in screen coordinates; getLocalPoint from nullptr converts it into
        // this component's own.
        return owner.getTextIndexAt(owner.getLocalPoint(nullptr, point).toFloat());
    }

private:
    LongTextEditor& owner;
};

// A maximum below 1 is raised to 1.
LongTextEditor::LongTextEditor(int maximum) : maximumCharacters(juce::jmax(1, maximum))
{
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
    addChildComponent(scrollBar);
    scrollBar.setAutoHide(false);
    scrollBar.addListener(this);
    // The history may hold three times the maximum in units (see EditAction::getSizeInUnits) and
    // keeps at least 30 transactions whatever their size.
    undoManager.setMaxNumberOfStoredUnits(3 * maximumCharacters, 30);
    // The stand-in only carries this field's colours and enablement to the drawing of the field's own
    // look-and-feel: it keeps no look-and-feel of its own that could outlive its owner.
    frameLook.setCaretVisible(false);
    frameLook.setWantsKeyboardFocus(false);
    // basicGlyphs is still empty here, so setFont does not return early: it fills the glyph table
    // and lays out.
    setFont(font);
    // Creates the caret component, then, through resized, places the scroll bar and lays out the
    // text.
    lookAndFeelChanged();
}

LongTextEditor::~LongTextEditor()
{
    scrollBar.removeListener(this);
}

//==================================================================================================
// Text

juce::String LongTextEditor::getText() const
{
    // Built anew from the code points on each call.
    return toString(text.data(), text.size());
}

juce::String LongTextEditor::getTextInRange(juce::Range<int> range) const
{
    // A range reaching outside the text is clamped, so the result may be shorter than asked for or
    // empty.
    range = range.getIntersectionWith({0, getTotalNumChars()});
    return toString(text.data() + range.getStart(), (size_t)range.getLength());
}

void LongTextEditor::setText(const juce::String& newText, bool sendTextChangeMessage)
{
    // The same check, conversion and limit as for typed or pasted text, but here the cut is
    // silent: onInputShortened is not called.
    auto checked = toCharacters(ReceivedText::fromString(newText).text);
    shortenTo(checked, maximumCharacters);
    // An unchanged text keeps the caret, selection and undo history, and sends no message.
    if (checked == text)
        return;
    // Taken whole, not copied: what replace would do with it.
    text = std::move(checked);
    // replace is bypassed, so the clamping it would do is repeated before relayout and the caret
    // update read these values.
    caret = juce::jmin(caret, getTotalNumChars());
    anchor = juce::jmin(anchor, getTotalNumChars());
    selection = selection.getIntersectionWith({0, getTotalNumChars()});
    relayout();
    // Undo records hold positions in the old text, so they are dropped.
    undoManager.clearUndoHistory();
    // Also sets the anchor to the caret and empties the selection.
    moveCaretTo(juce::jmin(caret, getTotalNumChars()), false);
    if (sendTextChangeMessage)
        textChanged();
}

void LongTextEditor::clear()
{
    // Goes through replace, not record: the removal cannot be undone, the history is cleared, and
    // no change message is posted.
    replace({0, getTotalNumChars()}, {});
    undoManager.clearUndoHistory();
    moveCaretTo(0, false);
}

void LongTextEditor::insertTextAtCaret(const juce::String& textToInsert)
{
    // An insertion from outside the keys is an undo step of its own; typed characters join theirs.
    newTransaction();
    // Replaces the selection, if there is one, exactly as typing does.
    insertChecked(textToInsert, false);
    newTransaction();
}

void LongTextEditor::insertChecked(const juce::String& incoming, bool clipboardCut)
{
    // Checked before any walk over it: a cut last character is dropped, never read past.
    const auto checked = ReceivedText::fromString(incoming);
    // A character cut by the check and a cut reported by the clipboard lead to the same reason.
    insertCharacters(toCharacters(checked.text), checked.cut || clipboardCut);
}

void LongTextEditor::insertCharacters(std::u32string characters, bool clipboardCut)
{
    juce::String reason;
    if (clipboardCut)
        reason = clipboardCutReason();
    // The selection counts as room because it will be replaced: a maximum of 100, a text of 95 and
    // a selection of 10 give room for 15.
    const int room = maximumCharacters - (getTotalNumChars() - selection.getLength());
    // Only one reason is told: running out of room overrides a clipboard cut.
    if (shortenTo(characters, room))
        reason = capacityReason(maximumCharacters);
    // An empty insertion over a selection still deletes it; with nothing selected and nothing to
    // insert there is no undo step and no message.
    if (!characters.empty() || !selection.isEmpty())
    {
        const int at = selection.getStart();
        // Taken before the characters are moved into the record.
        const int count = (int)characters.size();
        record(selection, std::move(characters));
        moveCaretTo(at + count, false);
        scrollToKeepCaretInView();
        textChanged();
    }
    if (reason.isNotEmpty())
        tellShortened(reason);
}

void LongTextEditor::tellShortened(const juce::String& reason)
{
    if (onInputShortened != nullptr)
        onInputShortened(reason);
}

void LongTextEditor::record(juce::Range<int> range, std::u32string inserted)
{
    // Clamped so that substr copies exactly what replace will remove. The undo manager performs
    // the action at once, so the edit has happened when this returns.
    range = range.getIntersectionWith({0, getTotalNumChars()});
    // The inserted characters move into the record: only what it replaces is copied.
    undoManager.perform(new EditAction(*this, range.getStart(),
                                       text.substr((size_t)range.getStart(), (size_t)range.getLength()),
                                       std::move(inserted)));
}

// Apart from setText, the only place the text changes. Beyond clamping it leaves the caret alone;
// EditAction and the callers move it afterwards.
void LongTextEditor::replace(juce::Range<int> range, const std::u32string& inserted)
{
    range = range.getIntersectionWith({0, getTotalNumChars()});
    text.replace((size_t)range.getStart(), (size_t)range.getLength(), inserted);
    caret = juce::jmin(caret, getTotalNumChars());
    anchor = juce::jmin(anchor, getTotalNumChars());
    selection = selection.getIntersectionWith({0, getTotalNumChars()});
    relayout();
}

void LongTextEditor::removeSelection()
{
    // The removal is an undo step of its own; the caret is left at the selection's start.
    if (readOnly || selection.isEmpty())
        return;
    const int at = selection.getStart();
    newTransaction();
    record(selection, {});
    moveCaretTo(at, false);
    scrollToKeepCaretInView();
    textChanged();
}

void LongTextEditor::textChanged()
{
    // An edit ends the column that Up and Down keep.
    desiredX = -1.0f;
    // Posted rather than called, so onTextChange runs from the message queue after the edit and
    // its caret move are complete.
    postCommandMessage(textChangeMessage);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::textChanged);
}

void LongTextEditor::handleCommandMessage(int commandId)
{
    // An empty callback is skipped.
    const auto call = [](const std::function<void()>& callback)
    {
        if (callback != nullptr)
            callback();
    };
    if (commandId == textChangeMessage)
        call(onTextChange);
    else if (commandId == returnKeyMessage)
        call(onReturnKey);
    else if (commandId == escapeKeyMessage)
        call(onEscapeKey);
}

//==================================================================================================
// Layout

const LongTextEditor::Glyph& LongTextEditor::measure(char32_t c) const
{
    // Each character is measured once per font: those below 0x10000 sit in a flat table where a
    // negative advance means not yet measured, and all others go in a map.
    const auto measureNow = [this](char32_t character) -> Glyph
    {
        // A tab is four spaces wide, draws nothing and counts as white space; measuring the space
        // goes through the cache once.
        if (character == '\t')
            return {4.0f * measure(' ').advance, -1, true};
        // Control characters (below space, and 0x7F–0x9F) take no width and draw nothing; '\n' is
        // among them, though layout stops before it.
        if (character < ' ' || (character >= 0x7f && character < 0xa0))
            return {0.0f, -1, isSpace(character)};
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        ++glyphLookups;
        font.getGlyphPositions(juce::String::charToString((juce::juce_wchar)character), glyphs, offsets);
        // The advance is the span from the first offset to the last; a font that returns fewer
        // than two offsets gives a width of 0.
        const float advance = offsets.size() > 1 ? offsets.getLast() - offsets.getFirst() : 0.0f;
        const bool space = isSpace(character);
        // White space, and characters for which the font returns no glyph, get glyph −1: paint
        // skips them but still advances by their width.
        return {juce::jmax(0.0f, advance), glyphs.isEmpty() || space ? -1 : glyphs.getFirst(), space};
    };
    ++widthLookups;
    ++widthLookupsOfAll;
    if (c < basicGlyphs.size())
    {
        auto& known = basicGlyphs[c];
        if (known.advance < 0.0f)
            known = measureNow(c);
        return known;
    }
    if (const auto found = otherGlyphs.find(c); found != otherGlyphs.end())
        return found->second;
    return otherGlyphs.emplace(c, measureNow(c)).first->second;
}

int LongTextEditor::getLineHeight() const noexcept
{
    // At least 1, so the divisions by the line height elsewhere never divide by zero.
    return juce::jmax(1, juce::roundToInt(font.getHeight()));
}

juce::Rectangle<int> LongTextEditor::textArea() const
{
    // For example, a width of 200 with a visible 10-pixel bar gives x = 5 and a width of 200 − 2 −
    // 4 − 2 − 10 = 182. Only the top is indented, not the bottom.
    const int bar = scrollBar.isVisible() ? scrollBar.getWidth() : 0;
    return {border + indent, border + indent,
            juce::jmax(0, getWidth() - 2 * border - indent - rightEdgeSpace - bar),
            juce::jmax(0, getHeight() - 2 * border - indent)};
}

int LongTextEditor::barThickness() const
{
    // A thickness of 0 or less means the look-and-feel's default.
    return scrollBarThickness > 0 ? scrollBarThickness : getLookAndFeel().getDefaultScrollbarWidth();
}

float LongTextEditor::wrapWidth(bool withScrollBar) const
{
    const int bar = withScrollBar ? barThickness() : 0;
    // Takes the bar as an argument instead of reading its visibility, so relayout can try both
    // widths before showing or hiding the bar; at least 1, so a zero-width field still advances
    // through the text.
    return (float)juce::jmax(1, getWidth() - 2 * border - indent - rightEdgeSpace - bar);
}

void LongTextEditor::restartLayout(float width) const
{
    // The lines are a cache, reset from const methods: the following layOutUntil calls rebuild
    // them from index 0 at this width.
    lines.clear();
    nextLineStart = 0;
    laidOutWhole = false;
    layoutWidth = width;
}

void LongTextEditor::layOutUntil(size_t count) const
{
    // Appends lines from nextLineStart until count lines exist or the text is done. Each line is a
    // range [start, end) of the text that excludes its ending '\n'.
    const int length = getTotalNumChars();
    const float width = layoutWidth;
    // A line may break before i only if text[i] does not continue text[i − 1]; every caller passes
    // i > lineStart, so i − 1 is in range.
    const auto breakableBefore = [this](int i)
    {
        return !DisplayText::continuesCharacter((juce::juce_wchar)text[(size_t)i - 1],
                                                (juce::juce_wchar)text[(size_t)i]);
    };
    const auto endsParagraph = [&](int i) { return i >= length || text[(size_t)i] == '\n'; };
    while (!laidOutWhole && lines.size() < count)
    {
        const int lineStart = nextLineStart;
        float x = 0.0f;
        // afterSpace is the index after the last white space on this line; passed is where the
        // width ran out, or −1.
        int afterSpace = -1, passed = -1;
        int i = lineStart;
        for (; !endsParagraph(i); ++i)
        {
            // The table knows white space too: the locale is asked once a character.
            const auto& measured = measure(text[(size_t)i]);
            const float advance = measured.advance;
            // White space may pass the edge: a line breaks after it.
            if (measured.space && i - lineStart < longestLine)
            {
                x += advance;
                afterSpace = i + 1;
                continue;
            }
            // The first character of a line is always taken, however wide, so every line advances
            // by at least one character.
            if (i > lineStart && (x + advance > width || i - lineStart >= longestLine))
            {
                passed = i;
                // Wraps after the last white space. In "ab cd", with 'd' overflowing, the line is
                // "ab " and the next one starts at 'c'.
                if (afterSpace > lineStart)
                {
                    i = afterSpace;
                    break;
                }
                // No word fits: between characters, never before one that belongs to the one
                // before; a letter wider than the line with its marks takes a line alone. A
                // sequence longer than a line (a letter with thousands of marks, a run of
                // joiners) is no character of any script: it is parted at the line's end, so
                // that no line ever costs more than a line.
                int cut = i;
                while (cut > lineStart && !breakableBefore(cut))
                    --cut;
                // No break point was found back to the line start, so the walk goes forward
                // instead, to the end of the character, the paragraph or longestLine, whichever
                // comes first.
                if (cut == lineStart)
                    for (cut = i;
                         !endsParagraph(cut) && cut - lineStart < longestLine && !breakableBefore(cut);)
                        ++cut;
                i = cut;
                break;
            }
            x += advance;
        }
        // Counts the characters measured on this line, up to the one that overflowed, which may
        // lie beyond the line's end.
        charactersLaidOut += (passed >= 0 ? passed : i) - lineStart;
        // An empty text still gets the line [0, 0), so after any layout the list of lines is never
        // empty.
        lines.push_back({lineStart, i});
        // A paragraph's line break is passed: the next paragraph starts a line, an empty one too.
        if (i >= length)
            laidOutWhole = true;
        else
            nextLineStart = text[(size_t)i] == '\n' ? i + 1 : i;
    }
}

void LongTextEditor::layOutThroughLine(int line) const
{
    // A negative line lays out the first line.
    layOutUntil((size_t)juce::jmax(0, line) + 1);
}

void LongTextEditor::layOutThroughIndex(int index) const
{
    // In steps of many lines: each call walks only what it adds.
    while (!laidOutWhole && (lines.empty() || nextLineStart <= index))
        layOutUntil(lines.size() + 256);
}

int LongTextEditor::estimatedNumLines() const
{
    // Once laid out whole, the count is exact. Otherwise the rest is estimated from the mean: 100
    // lines over 4000 characters with 6000 left gives 40 per line and 250 lines in all.
    if (laidOutWhole || lines.empty())
        return (int)lines.size();
    // Every line but the last takes a character at least.
    const double perLine = juce::jmax(1.0, (double)nextLineStart / (double)lines.size());
    const double rest = (double)(getTotalNumChars() - nextLineStart) / perLine;
    // At least one more line while layout is unfinished, even when no characters remain (a text
    // ending in '\n' has an empty last line).
    return (int)lines.size() + juce::jmax(1, (int)std::ceil(rest));
}

int LongTextEditor::getNumLines() const
{
    // Lays out the whole text, which costs one walk over all of it.
    layOutUntil(std::numeric_limits<size_t>::max());
    return (int)lines.size();
}

juce::Range<int> LongTextEditor::getLineRange(int line) const
{
    layOutThroughLine(line);
    if (line < 0 || line >= (int)lines.size())
        return {};
    return {lines[(size_t)line].start, lines[(size_t)line].end};
}

int LongTextEditor::lastLineInView() const
{
    const int last = (scrollTop + textArea().getHeight()) / getLineHeight() + 1;
    layOutThroughLine(last);
    return juce::jmin((int)lines.size() - 1, last);
}

void LongTextEditor::relayout()
{
    const int lineHeight = getLineHeight();
    const int viewHeight = juce::jmax(0, getHeight() - 2 * border - indent);
    // At the whole width only until the text is known to be taller than the view: then the lines
    // are those beside the scroll bar, laid out as far as the view needs them.
    const auto linesInView = (size_t)(viewHeight / lineHeight);
    restartLayout(wrapWidth(false));
    // One line more than fits tells whether the bar is needed, without laying out further.
    layOutUntil(linesInView + 1);
    bool barShown = lines.size() > linesInView;
    if (barShown)
    {
        restartLayout(wrapWidth(true));
        layOutThroughLine((scrollTop + viewHeight) / lineHeight + 1);
        // The bar stays if the layout at the narrower width is unfinished or its lines are taller
        // than the view. A hidden bar leaves the layout at the full width.
        barShown = !laidOutWhole || (int)lines.size() * lineHeight > viewHeight;
    }
    if (scrollBar.isVisible() != barShown)
        scrollBar.setVisible(barShown);
    // Also clamps scrollTop to the new content height.
    updateScrollBar();
    updateCaretComponent();
    repaint();
}

int LongTextEditor::lineOf(int index) const
{
    layOutThroughIndex(index);
    const auto after = std::upper_bound(lines.begin(), lines.end(), index,
                                        [](int i, const Line& line) { return i < line.start; });
    return juce::jmax(0, (int)(after - lines.begin()) - 1);
}

float LongTextEditor::xWithinLine(int line, int index) const
{
    // The line must already be laid out. An index past the line's end gives the full line width,
    // and one before its start gives 0.
    const auto shown = lines[(size_t)line];
    float x = 0.0f;
    for (int i = shown.start; i < juce::jmin(index, shown.end); ++i)
        x += measure(text[(size_t)i]).advance;
    return x;
}

int LongTextEditor::indexAtX(int line, float x) const
{
    // The next line is laid out too, for the test of whether it starts where this one ends.
    layOutThroughLine(line + 1);
    const auto shown = lines[(size_t)line];
    float left = 0.0f;
    int i = shown.start;
    for (; i < shown.end; ++i)
    {
        const float advance = measure(text[(size_t)i]).advance;
        // A point in a character's right half puts the caret after it: with advances of 8 and x =
        // 5, the caret goes after the first character, since 5 ≥ 4.
        if (x < left + advance / 2.0f)
            break;
        left += advance;
    }
    // A wrapped line's last white space belongs before the next line's start.
    if (i == shown.end && line + 1 < (int)lines.size() && lines[(size_t)line + 1].start == shown.end &&
        i > shown.start)
        --i;
    // The caret never lands inside a character: it moves back to the start of the one it falls in.
    while (i > shown.start && DisplayText::continuesCharacter((juce::juce_wchar)text[(size_t)i - 1],
                                                              (juce::juce_wchar)text[(size_t)i]))
        --i;
    return i;
}

int LongTextEditor::getFirstVisibleLine() const noexcept
{
    // The line at the top of the view; it may be partly scrolled off.
    return scrollTop / getLineHeight();
}

int LongTextEditor::getTextIndexAt(juce::Point<float> position) const
{
    const auto area = textArea();
    // floor makes points above the text area give line −1, which is raised to 0.
    const int line = juce::jmax(
        0, (int)std::floor((position.y - (float)area.getY() + (float)scrollTop) / (float)getLineHeight()));
    layOutThroughLine(line);
    // Below the last line is the end of the text, as in JUCE's editor.
    if (line >= (int)lines.size())
        return getTotalNumChars();
    return indexAtX(line, position.x - (float)area.getX());
}

juce::Rectangle<float> LongTextEditor::getCaretRectangleFor(int index) const
{
    const auto area = textArea();
    const int line = lineOf(index);
    // Two pixels wide and one line high, in component coordinates with scrolling applied.
    return {(float)area.getX() + xWithinLine(line, index),
            (float)(area.getY() + line * getLineHeight() - scrollTop), 2.0f, (float)getLineHeight()};
}

//==================================================================================================
// Scrolling

void LongTextEditor::updateScrollBar()
{
    const int viewHeight = textArea().getHeight();
    // The content height is estimated, so the bar's range can change as more lines are laid out.
    const int content = estimatedNumLines() * getLineHeight();
    scrollTop = juce::jlimit(0, juce::jmax(0, content - viewHeight), scrollTop);
    // The range is at least the view's height, so a short text fills the bar. dontSendNotification
    // keeps scrollBarMoved from being called back.
    scrollBar.setRangeLimits(0.0, (double)juce::jmax(content, viewHeight), juce::dontSendNotification);
    scrollBar.setCurrentRange((double)scrollTop, (double)viewHeight, juce::dontSendNotification);
    scrollBar.setSingleStepSize((double)getLineHeight());
}

void LongTextEditor::scrollTo(int newTop)
{
    // The lines up to the new view's end are laid out: past the estimate's end if the text goes on.
    layOutThroughLine((juce::jmax(0, newTop) + textArea().getHeight()) / getLineHeight() + 1);
    const int content = estimatedNumLines() * getLineHeight();
    // Clamped to the estimated content, so the view never scrolls past its end.
    newTop = juce::jlimit(0, juce::jmax(0, content - textArea().getHeight()), newTop);
    // An unchanged top does nothing; mouseWheelMove relies on this to pass the wheel on.
    if (newTop == scrollTop)
        return;
    scrollTop = newTop;
    updateScrollBar();
    updateCaretComponent();
    repaint();
}

void LongTextEditor::scrollToKeepCaretInView()
{
    const int lineHeight = getLineHeight();
    // Scrolls as little as shows the caret's whole line: up to put it at the top, or down to put
    // it at the bottom.
    const int top = lineOf(caret) * lineHeight;
    const int viewHeight = textArea().getHeight();
    if (top < scrollTop)
        scrollTo(top);
    else if (top + lineHeight > scrollTop + viewHeight)
        scrollTo(top + lineHeight - viewHeight);
}

void LongTextEditor::scrollBarMoved(juce::ScrollBar*, double newRangeStart)
{
    // The bar reports a double; the top is kept in whole pixels.
    scrollTo(juce::roundToInt(newRangeStart));
}

void LongTextEditor::updateCaretComponent()
{
    // There is no caret when the look-and-feel created none.
    if (caretComponent == nullptr)
        return;
    const auto area = textArea();
    const auto where = getCaretRectangleFor(caret).getSmallestIntegerContainer();
    // Out of view, the caret waits outside the field.
    caretComponent->setCaretPosition(
        area.expanded(0, 1).intersects(where) && !readOnly ? where : juce::Rectangle<int>(-10, -10, 1, 1));
}

//==================================================================================================
// Caret and selection

void LongTextEditor::moveCaretTo(int index, bool selecting)
{
    // The index is clamped to [0, length]. When selecting, the selection spans anchor to index in
    // order and the anchor stays; otherwise the anchor moves too. No scrolling happens here;
    // callers that need it do it afterwards.
    index = juce::jlimit(0, getTotalNumChars(), index);
    desiredX = -1.0f;
    if (selecting)
        selection = juce::Range<int>(juce::jmin(anchor, index), juce::jmax(anchor, index));
    else
    {
        anchor = index;
        selection = {index, index};
    }
    caret = index;
    updateCaretComponent();
    repaint();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::textSelectionChanged);
}

void LongTextEditor::moveWithTransaction(int index, bool selecting)
{
    // A caret move ends the typing run, so text typed before and after it lands in different undo
    // steps.
    newTransaction();
    moveCaretTo(index, selecting);
    scrollToKeepCaretInView();
}

void LongTextEditor::setCaretPosition(int newIndex)
{
    moveCaretTo(newIndex, false);
    scrollToKeepCaretInView();
}

void LongTextEditor::setHighlightedRegion(juce::Range<int> newSelection)
{
    // Start first, then end: the anchor ends at the range's start and the caret at its end.
    moveCaretTo(newSelection.getStart(), false);
    moveCaretTo(newSelection.getEnd(), true);
    scrollToKeepCaretInView();
}

void LongTextEditor::selectAll()
{
    newTransaction();
    moveCaretTo(0, false);
    moveCaretTo(getTotalNumChars(), true);
    scrollToKeepCaretInView();
}

void LongTextEditor::moveCaretToTop(bool selecting)
{
    moveWithTransaction(0, selecting);
}

void LongTextEditor::moveCaretToEnd(bool selecting)
{
    moveWithTransaction(getTotalNumChars(), selecting);
}

int LongTextEditor::previousCharacterStart(int index) const
{
    // One step back, then further back while the character continues the one before it; with the
    // caret after a letter and its mark, it moves before the letter.
    int i = juce::jmax(0, index - 1);
    while (i > 0 && DisplayText::continuesCharacter((juce::juce_wchar)text[(size_t)i - 1],
                                                    (juce::juce_wchar)text[(size_t)i]))
        --i;
    return i;
}

int LongTextEditor::nextCharacterEnd(int index) const
{
    const int length = getTotalNumChars();
    // The forward mirror: one step on, then onward past any characters that continue the one
    // before.
    int i = juce::jmin(length, index + 1);
    while (i < length && DisplayText::continuesCharacter((juce::juce_wchar)text[(size_t)i - 1],
                                                         (juce::juce_wchar)text[(size_t)i]))
        ++i;
    return i;
}

int LongTextEditor::previousWordStart(int index) const
{
    // Looks back at most wordSearch characters. It skips white space, then one run of a single
    // category: in "foo, bar" it moves from the end to before 'b', then to before ','.
    const int limit = juce::jmax(0, index - wordSearch);
    int i = index;
    while (i > limit && isSpace(text[(size_t)i - 1]))
        --i;
    if (i > limit)
    {
        const int type = categoryOf(text[(size_t)i - 1]);
        while (i > limit && categoryOf(text[(size_t)i - 1]) == type)
            --i;
    }
    return i;
}

int LongTextEditor::nextWordEnd(int index) const
{
    // Skips white space, one run of a category, then the white space after it, so the caret lands
    // at the next word's start: from 0 in "foo bar" it stops at 4.
    const int limit = juce::jmin(getTotalNumChars(), index + wordSearch);
    int i = index;
    while (i < limit && isSpace(text[(size_t)i]))
        ++i;
    if (i < limit)
    {
        const int type = categoryOf(text[(size_t)i]);
        while (i < limit && categoryOf(text[(size_t)i]) == type)
            ++i;
    }
    while (i < limit && isSpace(text[(size_t)i]))
        ++i;
    return i;
}

//==================================================================================================
// Clipboard and undo

bool LongTextEditor::copy()
{
    // With nothing selected, nothing is copied and no reason is given; the false return makes cut
    // keep the text.
    if (selection.isEmpty())
        return false;
    if (ClipboardOwner::copyText(getHighlightedText()))
        return true;
    // The clipboard refused the text, so the user is told and false is returned.
    tellShortened(notHandedOverReason());
    return false;
}

void LongTextEditor::cut()
{
    if (readOnly)
        return;
    // The cut becomes its own undo step, apart from any typing before it.
    newTransaction();
    // Text that other applications could not take stays where it is.
    if (!copy())
        return;
    removeSelection();
    newTransaction();
}

void LongTextEditor::paste()
{
    if (readOnly)
        return;
    newTransaction();
    // The checked bytes become the field's characters at once: no string of the library between.
    const auto checked = ReceivedText::utf8FromClipboard();
    // A clipboard owner that did not answer, or answered too slowly, gives nothing: only the
    // reason is told, and the field and selection stay as they were.
    if (checked.unanswered || checked.tooSlow)
    {
        tellShortened(checked.tooSlow ? tooSlowReason() : unansweredReason());
        return;
    }
    // Nothing to insert keeps the selection, as JUCE's paste does.
    if (checked.utf8.empty())
    {
        if (checked.cut)
            tellShortened(clipboardCutReason());
        return;
    }
    // The clipboard's bytes go straight to code points; the insert replaces the selection and
    // applies the length limit.
    insertCharacters(toCharacters(std::string_view(checked.utf8)), checked.cut);
    newTransaction();
}

void LongTextEditor::newTransaction()
{
    // lastTyped 0 means no typing run, so the next typed character opens a fresh undo step.
    lastTyped = 0;
    undoManager.beginNewTransaction();
}

bool LongTextEditor::undo()
{
    return stepThroughHistory(true);
}

bool LongTextEditor::redo()
{
    return stepThroughHistory(false);
}

bool LongTextEditor::stepThroughHistory(bool back)
{
    // A read-only field neither undoes nor redoes, whatever asks.
    if (readOnly)
        return false;
    newTransaction();
    // The action's perform or undo moves the caret; the view follows it afterwards.
    const bool done = back ? undoManager.undo() : undoManager.redo();
    scrollToKeepCaretInView();
    // A history with nothing left to step through changes nothing and posts no message.
    if (done)
        textChanged();
    return done;
}

//==================================================================================================
// Settings

void LongTextEditor::setReadOnly(bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;
    // A read-only field hides its caret (see updateCaretComponent).
    updateCaretComponent();
    repaint();
}

void LongTextEditor::setScrollBarThickness(int thickness)
{
    if (thickness == scrollBarThickness)
        return;
    scrollBarThickness = thickness;
    // resized places the bar at the new thickness and lays out again at the changed width.
    resized();
}

void LongTextEditor::setFont(const juce::Font& newFont)
{
    // An equal font keeps the cache; on first use the empty table forces the fill.
    if (newFont == font && !basicGlyphs.empty())
        return;
    font = newFont;
    // Forgets every cached width: 65536 entries, one for each character below 0x10000, each marked
    // unmeasured by a negative advance.
    basicGlyphs.assign(0x10000, Glyph{-1.0f, -1, false});
    otherGlyphs.clear();
    relayout();
    // The line height and widths may have changed, so the caret is brought back into view.
    scrollToKeepCaretInView();
}

void LongTextEditor::setTextToShowWhenEmpty(const juce::String& shown, juce::Colour colour)
{
    emptyText = shown;
    emptyTextColour = colour;
    repaint();
}

//==================================================================================================
// Component

void LongTextEditor::resized()
{
    // The bar is placed even while hidden, inside the border at the right edge, so showing it
    // later needs no new bounds.
    const int bar = barThickness();
    scrollBar.setBounds(getWidth() - border - bar, border, bar, juce::jmax(0, getHeight() - 2 * border));
    relayout();
    scrollToKeepCaretInView();
}

void LongTextEditor::lookAndFeelChanged()
{
    // reset deletes the previous caret component; a look-and-feel may return none.
    caretComponent.reset(getLookAndFeel().createCaretComponent(this));
    if (caretComponent != nullptr)
        addAndMakeVisible(*caretComponent);
    resized();
}

void LongTextEditor::colourChanged()
{
    repaint();
}

void LongTextEditor::enablementChanged()
{
    // frameLook carries the enablement to the look-and-feel's drawing of the background and
    // outline.
    frameLook.setEnabled(isEnabled());
    repaint();
}

void LongTextEditor::paint(juce::Graphics& g)
{
    auto& lookAndFeel = getLookAndFeel();
    // The field's own background colour is copied over first, so the look-and-feel draws it.
    frameLook.setColour(juce::TextEditor::backgroundColourId,
                        findColour(juce::TextEditor::backgroundColourId));
    lookAndFeel.fillTextEditorBackground(g, getWidth(), getHeight(), frameLook);

    const auto area = textArea();
    juce::Graphics::ScopedSaveState state(g);
    // The clip includes the two pixels to the right of the lines, so a selection tail running past
    // a line's end can still show there.
    g.reduceClipRegion(area.withRight(area.getRight() + rightEdgeSpace));
    g.setFont(font);
    if (text.empty())
    {
        // The placeholder appears only while the field is empty and unfocused, on the first line
        // only.
        if (emptyText.isNotEmpty() && !hasKeyboardFocus(false))
        {
            g.setColour(emptyTextColour);
            g.drawText(DisplayText::excerpt(emptyText), area.withHeight(getLineHeight()),
                       juce::Justification::centredLeft, true);
        }
        return;
    }

    // Only the lines in view, and one each side of them.
    const int lineHeight = getLineHeight();
    // The first line is raised to 0 when the view is at the top.
    const int first = juce::jmax(0, scrollTop / lineHeight - 1);
    const int last = lastLineInView();
    const auto highlight = findColour(juce::TextEditor::highlightColourId);
    const auto textColour = findColour(juce::TextEditor::textColourId);
    const auto highlightedTextColour = findColour(juce::TextEditor::highlightedTextColourId);
    juce::GlyphArrangement plain, highlighted;
    for (int line = first; line <= last; ++line)
    {
        const auto shown = lines[(size_t)line];
        const float top = (float)(area.getY() + line * lineHeight - scrollTop);
        const auto selected = selection.getIntersectionWith({shown.start, shown.end});
        // A line is highlighted where the selection covers any of its characters or runs on past
        // its end. For an empty line [5, 5) inside a selection [3, 8), from = 0 and to = 0 + 4.
        if (!selected.isEmpty() || (selection.contains(shown.end) && selection.getEnd() > shown.end))
        {
            // xWithinLine clamps to the line, so a selection starting on an earlier line gives x
            // 0.
            const float from = xWithinLine(line, selection.getStart());
            // A selection that goes on past the line's end shows a little beyond it.
            const float to =
                xWithinLine(line, selection.getEnd()) + (selection.getEnd() > shown.end ? 4.0f : 0.0f);
            g.setColour(highlight);
            g.fillRect(juce::Rectangle<float>((float)area.getX() + from, top, to - from, (float)lineHeight));
        }
        const float baseline = top + font.getAscent();
        float x = (float)area.getX();
        // Characters to the right of the area are not added; the walk stops once x passes its
        // edge.
        for (int i = shown.start; i < shown.end && x <= (float)area.getRight(); ++i)
        {
            const auto c = text[(size_t)i];
            const auto& glyph = measure(c);
            // Selected glyphs go into a second arrangement, and each arrangement is drawn once
            // after the loop in its own colour.
            if (glyph.glyph >= 0)
                (selection.contains(i) ? highlighted : plain)
                    .addGlyph(juce::PositionedGlyph(font, (juce::juce_wchar)c, glyph.glyph, x, baseline,
                                                    glyph.advance, false));
            x += glyph.advance;
        }
    }
    g.setColour(textColour);
    plain.draw(g);
    g.setColour(highlightedTextColour);
    highlighted.draw(g);
}

void LongTextEditor::paintOverChildren(juce::Graphics& g)
{
    // The focused outline shows only for a writable field.
    const bool focused = hasKeyboardFocus(true) && !readOnly;
    frameLook.setColour(
        juce::TextEditor::outlineColourId,
        findColour(focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    getLookAndFeel().drawTextEditorOutline(g, getWidth(), getHeight(), frameLook);
}

void LongTextEditor::focusGained(FocusChangeType)
{
    // A change of focus ends the typing run.
    newTransaction();
    updateCaretComponent();
    repaint();
}

void LongTextEditor::focusLost(FocusChangeType)
{
    newTransaction();
    repaint();
    if (onFocusLost != nullptr)
        onFocusLost();
}

bool LongTextEditor::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool ctrl = mods.isCommandDown();
    const bool shift = mods.isShiftDown();
    const int code = key.getKeyCode();
    // The key code is lowered, so Ctrl+Shift+A still matches 'a'.
    const auto letter = (juce::juce_wchar)juce::CharacterFunctions::toLowerCase((juce::juce_wchar)code);
    const auto is = [&](int keyCode) { return code == keyCode; };

    // Select All and Copy come before the read-only check, so a read-only field still handles
    // them.
    if (ctrl && !mods.isAltDown() && letter == 'a')
    {
        selectAll();
        return true;
    }
    if ((ctrl && letter == 'c' && !shift) || (ctrl && is(juce::KeyPress::insertKey)))
    {
        copy();
        return true;
    }

    // Moves: the caret, or with Shift the selection's moving end.
    const auto move = [&](int index)
    {
        moveWithTransaction(index, shift);
        return true;
    };
    // desiredX is the column kept across Up and Down: it is taken from the caret when unset and
    // restored after move, which clears it.
    const auto upOrDown = [&](int lines_)
    {
        const int line = lineOf(caret);
        if (desiredX < 0.0f)
            desiredX = xWithinLine(line, caret);
        // As JUCE's editor: Up on the first line goes to its start, a step down past the last
        // line to the end of the text.
        if (lines_ == -1 && line == 0)
            return move(0);
        // The target line may not be laid out yet.
        layOutThroughLine(line + lines_);
        if (line + lines_ >= (int)lines.size())
            return move(getTotalNumChars());
        const float keep = desiredX;
        const int target = juce::jmax(0, line + lines_);
        move(indexAtX(target, keep));
        desiredX = keep;
        return true;
    };
    // Any key other than Up, Down, Page Up and Page Down forgets the column.
    if (!is(juce::KeyPress::upKey) && !is(juce::KeyPress::downKey) && !is(juce::KeyPress::pageUpKey) &&
        !is(juce::KeyPress::pageDownKey))
        desiredX = -1.0f;
    // At least one line, so Page Up and Page Down always move.
    const int pageLines = juce::jmax(1, textArea().getHeight() / getLineHeight());
    if (is(juce::KeyPress::leftKey))
    {
        // Left without modifiers collapses a selection to its start instead of moving; Right
        // mirrors this with the end.
        if (!shift && !ctrl && !selection.isEmpty())
            return move(selection.getStart());
        return move(ctrl ? previousWordStart(caret) : previousCharacterStart(caret));
    }
    if (is(juce::KeyPress::rightKey))
    {
        if (!shift && !ctrl && !selection.isEmpty())
            return move(selection.getEnd());
        return move(ctrl ? nextWordEnd(caret) : nextCharacterEnd(caret));
    }
    if (is(juce::KeyPress::upKey))
        return upOrDown(-1);
    if (is(juce::KeyPress::downKey))
        return upOrDown(1);
    if (is(juce::KeyPress::pageUpKey))
        return upOrDown(-pageLines);
    if (is(juce::KeyPress::pageDownKey))
        return upOrDown(pageLines);
    if (is(juce::KeyPress::homeKey))
        return move(ctrl ? 0 : lines[(size_t)lineOf(caret)].start);
    if (is(juce::KeyPress::endKey))
    {
        if (ctrl)
            return move(getTotalNumChars());
        const int line = lineOf(caret);
        // Lays out the next line as well, which the following test reads.
        layOutThroughLine(line + 1);
        int end = lines[(size_t)line].end;
        // A line wrapped after white space ends before it: its end is the next line's start.
        if (line + 1 < (int)lines.size() && lines[(size_t)line + 1].start == end &&
            end > lines[(size_t)line].start && isSpace(text[(size_t)end - 1]))
            --end;
        return move(end);
    }

    // Return never starts a line: it and Escape belong to the form around the field, unless the
    // field was asked to answer them (through a message, as JUCE's editor does).
    for (const auto& [keyCode, callback, message] :
         {std::tuple(juce::KeyPress::returnKey, &onReturnKey, returnKeyMessage),
          std::tuple(juce::KeyPress::escapeKey, &onEscapeKey, escapeKeyMessage)})
        if (is(keyCode))
        {
            // Either key ends the typing run. Without a callback the key is declined, so a parent
            // component can handle it.
            newTransaction();
            if (*callback == nullptr)
                return false;
            postCommandMessage(message);
            return true;
        }
    // Declined, so focus can move on.
    if (is(juce::KeyPress::tabKey))
        return false;

    // Every key below edits the text, so a read-only field declines them all.
    if (readOnly)
        return false;
    // Shift+Delete cuts and Shift+Insert pastes, alongside Ctrl+X and Ctrl+V.
    if ((ctrl && letter == 'x' && !shift) || (shift && is(juce::KeyPress::deleteKey)))
    {
        cut();
        return true;
    }
    if ((ctrl && letter == 'v' && !shift) || (shift && is(juce::KeyPress::insertKey)))
    {
        paste();
        return true;
    }
    // Redo is tested first, because Ctrl+Shift+Z would also match the undo test below.
    if (ctrl && ((letter == 'z' && shift) || (letter == 'y' && !shift)))
    {
        redo();
        return true;
    }
    if (ctrl && letter == 'z')
    {
        undo();
        return true;
    }
    if (is(juce::KeyPress::backspaceKey) || is(juce::KeyPress::deleteKey))
    {
        const bool backwards = is(juce::KeyPress::backspaceKey);
        // With nothing selected, the character or word next to the caret is selected first, so one
        // removal path and one undo step serve both cases.
        if (selection.isEmpty())
        {
            const int other = backwards ? (ctrl ? previousWordStart(caret) : previousCharacterStart(caret))
                                        : (ctrl ? nextWordEnd(caret) : nextCharacterEnd(caret));
            moveCaretTo(other, true);
        }
        removeSelection();
        return true;
    }
    const auto character = key.getTextCharacter();
    // Only printable characters without Ctrl or Alt are typed; 0x7F, the delete control, is
    // excluded.
    if (character >= ' ' && character != 0x7f && !ctrl && !mods.isAltDown())
    {
        const auto now = juce::Time::getApproximateMillisecondCounter();
        // A new undo step starts when no run is going, after a pause of more than 350 ms, or after
        // 100 actions: "abc" typed quickly is one step, and a pause before 'd' starts a second.
        if (lastTyped == 0 || now > lastTyped + typingPauseMs ||
            undoManager.getNumActionsInCurrentTransaction() >= typedPerTransaction)
            undoManager.beginNewTransaction();
        insertChecked(juce::String::charToString(character), false);
        // Stored as at least 1, since 0 means no run.
        lastTyped = juce::jmax((juce::uint32)1, now);
        return true;
    }
    return false;
}

//==================================================================================================
// Mouse

void LongTextEditor::mouseDown(const juce::MouseEvent& e)
{
    // A popup-menu click opens the menu without moving the caret or starting a drag.
    if (e.mods.isPopupMenu())
    {
        showPopupMenu();
        return;
    }
    // Set here, so a drag only extends a selection begun by a press in this field.
    dragging = true;
    moveWithTransaction(getTextIndexAt(e.position), e.mods.isShiftDown());
}

void LongTextEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging || e.mods.isPopupMenu())
        return;
    // The selection runs from the anchor set at the press to the point under the mouse.
    moveCaretTo(getTextIndexAt(e.position), true);
    // Dragged past the top or the bottom, the text comes along.
    scrollToKeepCaretInView();
}

void LongTextEditor::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}

void LongTextEditor::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Four clicks or more select the whole text, three the line as shown, and two a word.
    int start = 0, end = getTotalNumChars();
    if (e.getNumberOfClicks() <= 3)
    {
        // Only around the click: the word within the line as shown, or that line.
        const int at = getTextIndexAt(e.position);
        const auto shown = lines[(size_t)lineOf(at)];
        start = end = at;
        if (e.getNumberOfClicks() > 2)
        {
            start = shown.start;
            end = shown.end;
        }
        else
        {
            // The word grows from the click index in both directions while the characters are word
            // characters, staying within the line as shown.
            while (end < shown.end && inWord(text[(size_t)end]))
                ++end;
            while (start > shown.start && inWord(text[(size_t)start - 1]))
                --start;
        }
    }
    newTransaction();
    moveCaretTo(start, false);
    moveCaretTo(end, true);
    // Cleared, so a drag after the double click does not reshape the selection.
    dragging = false;
}

void LongTextEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int before = scrollTop;
    // Ten line heights for each unit of the wheel's vertical delta.
    scrollTo(scrollTop - juce::roundToInt(wheel.deltaY * 10.0f * (float)getLineHeight()));
    // A field that can scroll no further passes the wheel to the base class, which hands it to the
    // parent.
    if (scrollTop == before)
        juce::Component::mouseWheelMove(e, wheel);
}

void LongTextEditor::addPopupMenuItems(juce::PopupMenu& menu) const
{
    // The items and order of JUCE's editor.
    const bool writable = !readOnly;
    menu.addItem(juce::StandardApplicationCommandIDs::cut, TRANS("Cut"), writable);
    menu.addItem(juce::StandardApplicationCommandIDs::copy, TRANS("Copy"), !selection.isEmpty());
    menu.addItem(juce::StandardApplicationCommandIDs::paste, TRANS("Paste"), writable);
    menu.addItem(juce::StandardApplicationCommandIDs::del, TRANS("Delete"), writable);
    menu.addSeparator();
    // Select All is always enabled, even in a read-only or empty field.
    menu.addItem(juce::StandardApplicationCommandIDs::selectAll, TRANS("Select All"));
    menu.addSeparator();
    menu.addItem(juce::StandardApplicationCommandIDs::undo, TRANS("Undo"), writable && undoManager.canUndo());
    menu.addItem(juce::StandardApplicationCommandIDs::redo, TRANS("Redo"), writable && undoManager.canRedo());
}

void LongTextEditor::performPopupMenuAction(int menuItemID)
{
    namespace Ids = juce::StandardApplicationCommandIDs;
    // An id not in the table does nothing, including the 0 of a dismissed menu.
    const std::pair<int, std::function<void()>> actions[] = {{Ids::cut, [this] { cut(); }},
                                                             {Ids::copy, [this] { copy(); }},
                                                             {Ids::paste, [this] { paste(); }},
                                                             {Ids::del, [this] { removeSelection(); }},
                                                             {Ids::selectAll, [this] { selectAll(); }},
                                                             {Ids::undo, [this] { undo(); }},
                                                             {Ids::redo, [this] { redo(); }}};
    for (const auto& [id, action] : actions)
        if (id == menuItemID)
            action();
}

void LongTextEditor::showPopupMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    addPopupMenuItems(menu);
    // The choice arrives later, when the field may already be deleted; the SafePointer then reads
    // null and the result is dropped.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition(),
                       [safe = juce::Component::SafePointer<LongTextEditor>(this)](int result)
                       {
                           if (safe != nullptr)
                               safe->performPopupMenuAction(result);
                       });
}

std::unique_ptr<juce::AccessibilityHandler> LongTextEditor::createAccessibilityHandler()
{
    // An editable-text role with no actions; screen readers read and set the text through the
    // Accessibility interface above.
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::editableText, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<Accessibility>(*this)});
}
} // namespace quorin
