#include "framework/controls/LongTextEditor.h"

#include "framework/controls/DisplayText.h"
#include "framework/controls/LongTextLayout.h"

namespace quorin
{
namespace
{
constexpr juce::juce_wchar shownBreak = '\r';
// Pieces are at most a line wide, so the run a new text joins is found within this many characters.
constexpr int runContext = 256;
// Without a width yet, pieces of this many characters (JUCE cuts each again, cheaply).
constexpr int piecesWithoutWidth = 32;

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
        // A carriage return from elsewhere is a line break as written: inside, "\r" marks only the
        // breaks this editor shows.
        auto text = input.replace("\r\n", "\n").replaceCharacter(shownBreak, '\n');
        auto selection = editor.getHighlightedRegion();
        const int room = maximumCharacters - (editor.getTotalNumChars() - selection.getLength());
        text = DisplayText::firstCharacters(text, room);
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
        // The breaks count against the capacity too.
        auto broken = breakJoined(editor, runAtEnd(before), text);
        if (broken.length() > room)
            broken = DisplayText::firstCharacters(broken, room).trimCharactersAtEnd("\r");
        return broken;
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
            for (auto p = broken.getCharPointer(), q = joined.getCharPointer(); !p.isEmpty(); ++p, ++index)
            {
                if (*p == '\n' && *q != '\n')
                    inserted.add(index);
                else
                    ++q;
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
    setReturnKeyStartsNewLine(true);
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
    if (copyKey || (cutKey && !isReadOnly()))
    {
        copyWrittenSelection();
        if (cutKey)
            insertTextAtCaret({});
        return true;
    }
    return juce::TextEditor::keyPressed(key);
}

void LongTextEditor::performPopupMenuAction(int menuItemID)
{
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
