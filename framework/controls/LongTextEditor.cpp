#include "framework/controls/LongTextEditor.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/controls/ReceivedText.h"

#include <utility>

namespace quorin
{
namespace
{
constexpr juce::juce_wchar shownBreak = '\r';
// Pieces are at most a line wide, so the run a new text joins is found within this many characters.
constexpr int runContext = 256;
// Without a width yet, pieces of this many characters (JUCE cuts each again, cheaply).
constexpr int piecesWithoutWidth = 32;

juce::String clipboardCutReason()
{
    return TRANS("The clipboard gave the text cut short: only its whole characters were pasted.");
}

int shownBreaksIn(const juce::String& text)
{
    int count = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() == shownBreak)
            ++count;
    return count;
}

/** The characters at the end of the text that belong to one run without white space. */
juce::String runAtEnd(const juce::String& text)
{
    int start = text.length();
    while (start > 0 && !juce::CharacterFunctions::isWhitespace(text[start - 1]))
        --start;
    return text.substring(start);
}
} // namespace

class LongTextEditor::BreakingFilter : public juce::TextEditor::InputFilter
{
public:
    explicit BreakingFilter(int maximum) : maximumCharacters(maximum) {}

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override
    {
        auto& owner = static_cast<LongTextEditor&>(editor);
        // Checked before any walk over it: a cut last character is dropped, never read past.
        const auto checked = ReceivedText::fromString(input);
        if (checked.cut || owner.clipboardCut)
            owner.shortenedReason = clipboardCutReason();
        // A carriage return from elsewhere is a line break as written: inside, "\r" marks only the
        // breaks this editor shows.
        auto text = checked.text.replace("\r\n", "\n").replaceCharacter(shownBreak, '\n');
        auto selection = editor.getHighlightedRegion();
        // What the user wrote counts against the capacity; the breaks shown do not.
        const int written = editor.getTotalNumChars() - shownBreaksIn(editor.getText());
        const int replaced = selection.getLength() - shownBreaksIn(editor.getTextInRange(selection));
        const int room = maximumCharacters - (written - replaced);
        const int offered = text.length();
        text = DisplayText::firstCharacters(text, room);
        if (text.length() < offered)
            owner.shortenedReason = TRANS("This field holds at most %d characters: the rest was not taken.")
                                        .replace("%d", juce::String(maximumCharacters));
        if (text.isEmpty())
            return {};

        auto before =
            editor.getTextInRange({juce::jmax(0, selection.getStart() - runContext), selection.getStart()});
        // A line break written where one is shown takes its place.
        if (text[0] == '\n' && before.getLastCharacter() == shownBreak)
        {
            editor.setHighlightedRegion({selection.getStart() - 1, selection.getEnd()});
            before = before.dropLastCharacters(1);
        }
        return breakJoined(editor, runAtEnd(before), text);
    }

private:
    /** The new text with a break wherever the run it joins, and its own runs, pass a line. */
    static juce::String breakJoined(juce::TextEditor& editor, const juce::String& runBefore,
                                    const juce::String& text)
    {
        const auto joined = runBefore + text;
        const auto width = LongTextLayout::wrapWidth(editor, true);
        juce::Array<int> inserted;
        juce::String broken;
        if (width > 0.0f)
        {
            broken = LongTextLayout::breakLongRuns(joined, editor.getFont(), width, &inserted);
        }
        else
        {
            broken = LongTextLayout::breakRunsLongerThan(joined, piecesWithoutWidth);
            // Breaks of that kind are inserted before a character, never at the text's own.
            int index = 0;
            for (auto p = broken.getCharPointer(), q = joined.getCharPointer(); !p.isEmpty(); ++index)
            {
                if (p.getAndAdvance() == '\n' && *q != '\n')
                    inserted.add(index);
                else
                    q.getAndAdvance();
            }
        }
        // The run before stays as it is; the new text starts after it, with its breaks as "\r".
        juce::MemoryOutputStream out;
        int index = 0, fromJoined = 0, nextInserted = 0;
        const int skip = runBefore.length();
        for (auto p = broken.getCharPointer(); !p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();
            const bool isInserted =
                nextInserted < inserted.size() && inserted.getUnchecked(nextInserted) == index;
            if (isInserted)
            {
                ++nextInserted;
                if (fromJoined >= skip && fromJoined > 0)
                    out.appendUTF8Char(shownBreak);
                continue;
            }
            if (fromJoined++ >= skip)
                out.appendUTF8Char(c);
        }
        return out.toUTF8();
    }

    const int maximumCharacters;
};

LongTextEditor::LongTextEditor(int maximum)
    : maximumCharacters(juce::jmax(1, maximum)), filter(std::make_unique<BreakingFilter>(maximumCharacters))
{
    setMultiLine(true, true);
    // Return belongs to the form around the field, as in any text field.
    setReturnKeyStartsNewLine(false);
    setInputFilter(filter.get(), false);
}

LongTextEditor::~LongTextEditor()
{
    setInputFilter(nullptr, false);
}

juce::String LongTextEditor::getWrittenText() const
{
    return getText().removeCharacters(juce::String::charToString(shownBreak));
}

void LongTextEditor::copyWrittenSelection()
{
    const auto selected = getHighlightedText().removeCharacters(juce::String::charToString(shownBreak));
    if (selected.isNotEmpty())
        juce::SystemClipboard::copyTextToClipboard(selected);
}

bool LongTextEditor::keyPressed(const juce::KeyPress& key)
{
    const bool copyKey =
        key == juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0) ||
        key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::ctrlModifier, 0);
    const bool cutKey =
        key == juce::KeyPress('x', juce::ModifierKeys::commandModifier, 0) ||
        key == juce::KeyPress(juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0);
    const bool pasteKey =
        key == juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0) ||
        key == juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0);
    if (pasteKey && !isReadOnly())
    {
        pasteChecked();
        return true;
    }
    // A break shown beside the caret was never written: one key press takes the written character
    // past it, and the break stays, so that no piece grows wider than a line.
    const auto modifiers = key.getModifiers();
    if (!isReadOnly() && getHighlightedRegion().isEmpty() && !modifiers.isCtrlDown() &&
        !modifiers.isCommandDown() && !modifiers.isAltDown())
    {
        const int caret = getCaretPosition();
        if (key.isKeyCode(juce::KeyPress::backspaceKey) && caret > 1 &&
            getTextInRange({caret - 1, caret})[0] == shownBreak)
            setCaretPosition(caret - 1);
        else if (key.isKeyCode(juce::KeyPress::deleteKey) && !modifiers.isShiftDown() &&
                 getTextInRange({caret, caret + 1})[0] == shownBreak)
            setCaretPosition(caret + 1);
    }
    if (copyKey || (cutKey && !isReadOnly()))
    {
        copyWrittenSelection();
        if (cutKey)
            insertTextAtCaret({});
        return true;
    }
    return juce::TextEditor::keyPressed(key);
}

void LongTextEditor::insertTextAtCaret(const juce::String& text)
{
    shortenedReason.clear();
    juce::TextEditor::insertTextAtCaret(text);
    if (shortenedReason.isNotEmpty())
    {
        const auto reason = std::exchange(shortenedReason, {});
        if (onInputShortened != nullptr)
            onInputShortened(reason);
    }
}

void LongTextEditor::pasteChecked()
{
    if (isReadOnly())
        return;
    newTransaction();
    const auto checked = ReceivedText::fromClipboard();
    // Nothing to insert keeps the selection, as JUCE's paste does.
    if (checked.text.isEmpty())
    {
        if (checked.cut && onInputShortened != nullptr)
            onInputShortened(clipboardCutReason());
        return;
    }
    clipboardCut = checked.cut;
    insertTextAtCaret(checked.text);
    clipboardCut = false;
}

void LongTextEditor::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int total = getTotalNumChars();
    int start = 0, end = total;
    if (e.getNumberOfClicks() <= 3)
    {
        end = getTextIndexAt(e.getPosition());
        // A word is never longer than a line here (longer runs are held broken): two clicks look
        // only around the click; three take the line as far as it goes.
        const bool line = e.getNumberOfClicks() > 2;
        const auto window =
            line ? juce::Range<int>(0, total)
                 : juce::Range<int>(end - runContext, end + runContext).getIntersectionWith({0, total});
        const auto text = getTextInRange(window);
        const auto characters = text.toUTF32();
        const auto at = [&](int i) { return characters[i - window.getStart()]; };
        // As JUCE's editor: letters, digits and anything beyond ASCII make a word; a line ends at a
        // line break, the breaks shown included.
        const auto inWord = [](juce::juce_wchar c)
        { return juce::CharacterFunctions::isLetterOrDigit(c) || c > 128; };
        const auto inLine = [](juce::juce_wchar c) { return c != '\r' && c != '\n'; };
        while (end < window.getEnd() && inWord(at(end)))
            ++end;
        start = end;
        while (start > window.getStart() && inWord(at(start - 1)))
            --start;
        while (line && end < window.getEnd() && inLine(at(end)))
            ++end;
        while (line && start > window.getStart() && inLine(at(start - 1)))
            --start;
    }
    setCaretPosition(end);
    setHighlightedRegion({start, end});
}

juce::Range<int> LongTextEditor::visibleRange() const
{
    juce::Rectangle<int> view = getLocalBounds();
    for (auto* child : getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(child))
            view = viewport->getBounds();
    const int line = juce::roundToInt(getFont().getHeight()) + 1;
    const int first = getTextIndexAt(0, view.getY() - line);
    const int last = getTextIndexAt(view.getRight(), view.getBottom() + line);
    return {juce::jmax(0, first - 1), juce::jmin(getTotalNumChars(), last + 1)};
}

juce::RectangleList<int> LongTextEditor::getTextBounds(juce::Range<int> textRange) const
{
    // JUCE paints a selection with the bounds of all of it, one rectangle per word merged one by
    // one: for a long selected text, seconds on every repaint (the caret's blink among them).
    return juce::TextEditor::getTextBounds(textRange.getIntersectionWith(visibleRange()));
}

void LongTextEditor::performPopupMenuAction(int menuItemID)
{
    if (menuItemID == juce::StandardApplicationCommandIDs::paste)
    {
        pasteChecked();
        return;
    }
    if (menuItemID == juce::StandardApplicationCommandIDs::copy ||
        (menuItemID == juce::StandardApplicationCommandIDs::cut && !isReadOnly()))
    {
        copyWrittenSelection();
        if (menuItemID == juce::StandardApplicationCommandIDs::cut)
            insertTextAtCaret({});
        return;
    }
    juce::TextEditor::performPopupMenuAction(menuItemID);
}
} // namespace quorin
