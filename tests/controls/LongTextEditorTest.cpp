#include "framework/controls/LongTextEditor.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/LongTextRuns.h"
#include "tests/support/SyntheticMouse.h"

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
    juce::StringArray told;
    editor.onInputShortened = [&](const juce::String& reason) { told.add(reason); };
    // The largest text is taken whole, the next character refused and said so, and a cut never
    // falls between a letter and its mark.
    const auto spaced = juce::String::repeatedString("ab ", 2000).substring(0, 4999);
    editor.insertTextAtCaret(spaced + marked);
    EXPECT_EQ(editor.getWrittenText(), spaced) << "the letter went with its mark";
    editor.clear();
    editor.insertTextAtCaret(spaced + "c");
    EXPECT_EQ(editor.getWrittenText(), spaced + "c");
    EXPECT_EQ(told.size(), 1) << "the letter left out with its mark";
    editor.insertTextAtCaret("d");
    EXPECT_EQ(editor.getWrittenText(), spaced + "c") << "full";
    EXPECT_EQ(told.size(), 2);
    // A paste of megabytes takes what fits, at once.
    editor.clear();
    editor.insertTextAtCaret(japaneseRun(1000000));
    EXPECT_EQ(editor.getWrittenText(), japaneseRun(1000000).substring(0, editor.getWrittenText().length()));
    EXPECT_EQ(editor.getWrittenText().length(), 5000);
}

// Capacity counts what was written: the breaks a run without spaces is shown with do not count,
// pasted at once or typed a character at a time.
TEST_F(LongTextEditorTest, ARunWithoutSpacesFillsTheWholeCapacity)
{
    for (const auto& run : {japaneseRun(5000), juce::String::repeatedString("abcdefghij", 500)})
    {
        editor.clear();
        editor.insertTextAtCaret(run + "x");
        EXPECT_EQ(editor.getWrittenText(), run);
        EXPECT_GT(editor.getTotalNumChars(), 5000) << "breaks shown beside the written characters";
        EXPECT_FALSE(holdsARunWiderThanALine(editor));

        editor.clear();
        type(run.substring(0, 4990));
        editor.insertTextAtCaret(run.substring(4990));
        EXPECT_EQ(editor.getWrittenText(), run);
        type("y");
        EXPECT_EQ(editor.getWrittenText(), run) << "full";
        // Replacing a selection makes room for as much as it held.
        editor.setHighlightedRegion({0, 3});
        editor.insertTextAtCaret("123456");
        EXPECT_EQ(editor.getWrittenText(), "123" + run.substring(3));
    }
}

// Return belongs to the form around the field; a line break comes in pasted.
TEST_F(LongTextEditorTest, ReturnDoesNotStartANewLine)
{
    editor.insertTextAtCaret("one");
    editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(editor.getWrittenText(), "one");
    editor.insertTextAtCaret("\ntwo");
    EXPECT_EQ(editor.getWrittenText(), "one\ntwo");
}

// Backspace at the start of a shown line and Delete at its end take away a written character, as
// they do anywhere else, and leave the break: a press is never spent on a break the user did not
// write, nor joins two pieces into a run wider than a line.
TEST_F(LongTextEditorTest, BackspaceAndDeleteBesideAShownBreakTakeAWrittenCharacter)
{
    const auto run = japaneseRun(100);
    struct Press
    {
        const char* name;
        int key, caretAfterBreak, removed;
    };
    const int shown = [&]
    {
        editor.insertTextAtCaret(run);
        return editor.getText().indexOfChar('\r');
    }();
    ASSERT_GT(shown, 1);
    const Press presses[] = {
        {"backspace at a line's start", juce::KeyPress::backspaceKey, 1, shown - 1},
        {"delete at a line's end", juce::KeyPress::deleteKey, 0, shown},
        {"backspace after a line's first character", juce::KeyPress::backspaceKey, 2, shown},
        {"delete before a line's last character", juce::KeyPress::deleteKey, -1, shown - 1}};
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.name);
        editor.clear();
        editor.insertTextAtCaret(run);
        ASSERT_EQ(editor.getText().indexOfChar('\r'), shown);
        editor.setCaretPosition(shown + press.caretAfterBreak);
        editor.keyPressed(juce::KeyPress(press.key));
        EXPECT_EQ(editor.getWrittenText(),
                  run.substring(0, press.removed) + run.substring(press.removed + 1));
        EXPECT_FALSE(holdsARunWiderThanALine(editor));
    }
}
} // namespace quorin::test

namespace quorin::test
{
// A selection of all of a long text is painted on the lines in view, and only those are measured
// for it: the view scrolled to the text's end shows its last lines highlighted.
TEST_F(LongTextEditorTest, ASelectionIsPaintedOnTheLinesInViewOnly)
{
    editor.insertTextAtCaret(juce::String::repeatedString("delay feedback tone ", 1000));
    editor.setCaretPosition(0);
    editor.moveCaretToEnd(true);
    ASSERT_EQ(editor.getHighlightedRegion().getLength(), editor.getTotalNumChars());
    const auto bounds = editor.getTextBounds(editor.getHighlightedRegion()).getBounds();
    EXPECT_FALSE(bounds.isEmpty());
    const int line = juce::roundToInt(editor.getFont().getHeight());
    EXPECT_TRUE(editor.getLocalBounds().expanded(0, 3 * line).contains(bounds)) << bounds.toString();

    const auto highlight = juce::Colours::red;
    editor.setColour(juce::TextEditor::highlightColourId, highlight);
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g(image);
        editor.paintEntireComponent(g, false);
    }
    int highlighted = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            highlighted += pixel.getRed() - pixel.getGreen() > 60 ? 1 : 0;
        }
    EXPECT_GT(highlighted, editor.getWidth() * editor.getHeight() / 3) << "the lines in view are highlighted";
}
} // namespace quorin::test

namespace quorin::test
{
// Two clicks select the word, three the line as shown (up to a break, shown or written), more all.
TEST_F(LongTextEditorTest, ClicksSelectAWordALineOrAll)
{
    editor.insertTextAtCaret("delay feedback tone\nwidth");
    const auto at = [&](int index) {
        return editor.getTextBounds({index, index + 1}).getBounds().getCentre().toFloat();
    };
    const auto clicked = [&](int index, int clicks)
    {
        editor.mouseDoubleClick(mouseEventAt(editor, at(index), clicks));
        return editor.getHighlightedText();
    };
    EXPECT_EQ(clicked(8, 2), "feedback");
    EXPECT_EQ(clicked(21, 2), "width");
    EXPECT_EQ(clicked(8, 3), "delay feedback tone");
    EXPECT_EQ(clicked(8, 4), "delay feedback tone\nwidth");

    editor.clear();
    editor.insertTextAtCaret(japaneseRun(300));
    const int firstBreak = editor.getText().indexOfChar('\r');
    ASSERT_GT(firstBreak, 0);
    EXPECT_EQ(clicked(2, 2), editor.getText().substring(0, firstBreak)) << "a piece of a run as shown";
}
} // namespace quorin::test
