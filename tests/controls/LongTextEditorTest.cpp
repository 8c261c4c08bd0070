#include "framework/controls/LongTextEditor.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
juce::String japaneseRun(int characters)
{
    const juce::String phrase(
        juce::CharPointer_UTF8("\xe9\x95\xb7\xe3\x81\x84\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc"));
    return juce::String::repeatedString(phrase, characters / phrase.length() + 1).substring(0, characters);
}

/** Whether a run without white space, breaks shown included, is wider than the editor's lines. */
bool holdsARunWiderThanALine(const juce::TextEditor& editor)
{
    const auto width = LongTextLayout::wrapWidth(editor, true);
    for (const auto& run : juce::StringArray::fromTokens(editor.getText(), " \t\r\n", ""))
        if (editor.getFont().getStringWidthFloat(run) > width + 1.0f)
            return true;
    return false;
}

struct LongTextEditorTest : ::testing::Test
{
    LongTextEditorTest()
    {
        editor.setLookAndFeel(&lookAndFeel);
        editor.setSize(200, 300);
    }
    ~LongTextEditorTest() override { editor.setLookAndFeel(nullptr); }

    void type(const juce::String& text)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            editor.insertTextAtCaret(juce::String::charToString(p.getAndAdvance()));
    }

    QuorinLookAndFeel lookAndFeel;
    LongTextEditor editor{5000};
};
} // namespace

// Pasted or typed, a long run is held in pieces that each fit a line, and the text as written
// comes back whole: through getWrittenText, the clipboard and undo.
TEST_F(LongTextEditorTest, ALongRunPastedOrTypedIsHeldInPiecesAndGivenBackAsWritten)
{
    const auto run = japaneseRun(3000);
    editor.insertTextAtCaret(run);
    EXPECT_EQ(editor.getWrittenText(), run);
    EXPECT_FALSE(holdsARunWiderThanALine(editor));
    EXPECT_GT(editor.getText().length(), run.length() + 50) << "broken for display";

    // Typed after it, one character at a time, a line at a time.
    const auto typed = japaneseRun(200) + " tail";
    type(typed);
    EXPECT_EQ(editor.getWrittenText(), run + typed);
    EXPECT_FALSE(holdsARunWiderThanALine(editor));

    editor.selectAll();
    juce::SystemClipboard::copyTextToClipboard({});
    editor.keyPressed(juce::KeyPress('c', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), run + typed) << "copied as written";

    // Undo takes away what the last action brought, its breaks with it.
    while (editor.undo())
    {
    }
    EXPECT_EQ(editor.getWrittenText(), juce::String());
    while (editor.redo())
    {
    }
    EXPECT_EQ(editor.getWrittenText(), run + typed);
}

TEST_F(LongTextEditorTest, LineBreaksFromElsewhereStayLineBreaksAndReturnAtAShownBreakReplacesIt)
{
    editor.insertTextAtCaret("one\r\ntwo\rthree");
    EXPECT_EQ(editor.getWrittenText(), "one\ntwo\nthree");

    editor.clear();
    editor.insertTextAtCaret(japaneseRun(100));
    const int shownBreak = editor.getText().indexOfChar('\r');
    ASSERT_GT(shownBreak, 0);
    editor.setCaretPosition(shownBreak + 1);
    editor.insertTextAtCaret("\n");
    EXPECT_EQ(editor.getWrittenText(),
              japaneseRun(100).substring(0, shownBreak) + "\n" + japaneseRun(100).substring(shownBreak));
}

TEST_F(LongTextEditorTest, HoldsAtMostItsCapacityAndNeverPartsAMarkFromItsLetter)
{
    const juce::String marked(juce::CharPointer_UTF8("e\xcc\x81")); // e and a combining acute
    // Capacity counts what the editor holds; text with spaces holds no breaks. The largest text is
    // taken whole, the next character refused, and a cut never falls between a letter and its mark.
    const auto spaced = juce::String::repeatedString("ab ", 2000).substring(0, 4999);
    editor.insertTextAtCaret(spaced + marked);
    EXPECT_EQ(editor.getWrittenText(), spaced) << "the letter went with its mark";
    editor.clear();
    editor.insertTextAtCaret(spaced + "c");
    EXPECT_EQ(editor.getWrittenText(), spaced + "c");
    editor.insertTextAtCaret("d");
    EXPECT_EQ(editor.getWrittenText(), spaced + "c") << "full";
    // A paste of megabytes takes what fits, at once.
    editor.clear();
    editor.insertTextAtCaret(japaneseRun(1000000));
    EXPECT_EQ(editor.getWrittenText(), japaneseRun(1000000).substring(0, editor.getWrittenText().length()));
    EXPECT_LE(editor.getTotalNumChars(), 5000);
}
} // namespace quorin::test
