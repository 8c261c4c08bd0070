#include "framework/controls/LongTextEditor.h"
#include "framework/controls/LongTextLayout.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEnvironment.h"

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

const juce::String acute(juce::CharPointer_UTF8("\xcc\x81")); // a combining mark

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
        {
            const auto c = p.getAndAdvance();
            editor.keyPressed(juce::KeyPress(c, {}, c));
        }
    }

    bool press(int code, juce::ModifierKeys mods = {})
    {
        return editor.keyPressed(juce::KeyPress(code, mods, 0));
    }

    /** The indexes at which a shown line starts, found from where the caret shows. */
    std::vector<int> lineStarts()
    {
        std::vector<int> starts{0};
        for (int i = 1; i <= editor.getTotalNumChars(); ++i)
            if (editor.getCaretRectangleFor(i).getY() > editor.getCaretRectangleFor(i - 1).getY())
                starts.push_back(i);
        return starts;
    }

    QuorinLookAndFeel lookAndFeel;
    LongTextEditor editor{5000};
};

const auto ctrl = juce::ModifierKeys::commandModifier;
const auto shift = juce::ModifierKeys::shiftModifier;
} // namespace

// Lines break at white space where a word fits, else between characters; never before a mark or
// after a joiner, and the text's own line breaks (from anywhere: "\r\n", "\r") end lines.
TEST_F(LongTextEditorTest, WrapsAtSpacesElseBetweenCharactersNeverPartingALetterFromItsMarks)
{
    const float right = (float)editor.getWidth() - 3.0f;
    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = {
        {"words", juce::String::repeatedString("delay feedback tone ", 40)},
        {"a run without spaces", juce::String::repeatedString("abcdefghij", 60)},
        {"a run of letters with marks", juce::String::repeatedString("e" + acute + acute, 300)},
        {"Japanese", japaneseRun(600)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor.setText(c.text);
        const auto starts = lineStarts();
        EXPECT_GT(starts.size(), 4u);
        for (size_t n = 1; n < starts.size(); ++n)
        {
            const int start = starts[n];
            EXPECT_FALSE(LongTextLayout::joinsPrevious(c.text[start])) << start;
            if (c.text.containsChar(' '))
            {
                EXPECT_EQ(c.text[start - 1], ' ') << "a word is never cut: " << start;
            }
        }
        for (int i = 0; i < editor.getTotalNumChars(); ++i)
            ASSERT_LE(editor.getCaretRectangleFor(i).getX(), right) << i;
    }
    editor.setText("one\r\ntwo\rthree\nfour");
    EXPECT_EQ(editor.getText(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(lineStarts(), (std::vector<int>{0, 4, 8, 14}));
    // Characters that take no room (white space past the edge) still end a line after 1,000.
    editor.setText(juce::String::repeatedString(" ", 1000));
    EXPECT_EQ(lineStarts(), (std::vector<int>{0}));
    editor.setText(juce::String::repeatedString(" ", 2001));
    EXPECT_EQ(lineStarts(), (std::vector<int>{0, 1000, 2000}));
    // So do a letter's marks, and joiners, past a line's worth.
    const juce::String joiner(juce::CharPointer_UTF8("\xe2\x80\x8d"));
    for (const auto& [piece, count, starts] :
         {std::tuple(acute, 999, std::vector<int>{0}),
          std::tuple(acute, 2000, std::vector<int>{0, 1000, 2000}),
          std::tuple(joiner, 999, std::vector<int>{0}), std::tuple(joiner, 1000, std::vector<int>{0, 1000})})
    {
        editor.setText("a" + juce::String::repeatedString(piece, count));
        EXPECT_EQ(lineStarts(), starts) << count;
    }
}

// The capacity counts what the user wrote, runs without spaces included: the largest text is taken
// whole, anything past it refused and said so, and a cut never parts a letter from its mark.
TEST_F(LongTextEditorTest, HoldsExactlyItsCapacityOfWrittenCharacters)
{
    juce::StringArray told;
    editor.onInputShortened = [&](const juce::String& reason) { told.add(reason); };
    const juce::String full = "This field holds at most 5000 characters: the rest was not taken.";
    for (const auto& run : {japaneseRun(5000), juce::String::repeatedString("abcdefghij", 500),
                            juce::String::repeatedString("ab ", 2000).substring(0, 5000)})
    {
        editor.clear();
        told.clear();
        editor.insertTextAtCaret(run);
        EXPECT_EQ(editor.getWrittenText(), run);
        EXPECT_TRUE(told.isEmpty()) << "exactly the capacity";
        type("y");
        EXPECT_EQ(editor.getWrittenText(), run) << "full";
        EXPECT_EQ(told, juce::StringArray(full));

        // Typed up to the end, a character at a time, then pasted past it.
        editor.clear();
        type(run.substring(0, 20));
        editor.setCaretPosition(20);
        editor.insertTextAtCaret(run.substring(20) + "x");
        EXPECT_EQ(editor.getWrittenText(), run);
        // Replacing a selection makes room for as much as it held.
        editor.setHighlightedRegion({0, 3});
        editor.insertTextAtCaret("123456");
        EXPECT_EQ(editor.getWrittenText(), "123" + run.substring(3));
    }
    // The letter the limit falls on goes with its marks, however many a line holds; marks past a
    // line's worth are no character, and are cut where the limit falls.
    const auto spaced = juce::String::repeatedString("ab ", 2000).substring(0, 4999);
    for (const auto& [marks, kept] : {std::pair(1, 4999), std::pair(1000, 4000), std::pair(1001, 5000)})
    {
        SCOPED_TRACE(marks);
        const auto written =
            spaced.substring(0, 5000 - marks) + "e" + juce::String::repeatedString(acute, marks);
        editor.clear();
        editor.insertTextAtCaret(written + "z");
        EXPECT_EQ(editor.getWrittenText(), written.substring(0, kept));
    }
    // A paste of megabytes takes what fits.
    editor.clear();
    editor.insertTextAtCaret(japaneseRun(1000000));
    EXPECT_EQ(editor.getWrittenText(), japaneseRun(5000));
}

// Return, Escape and Tab belong to the form around the field: never a new line, and not taken
// unless the field was asked to answer them.
TEST_F(LongTextEditorTest, ReturnEscapeAndTabGoOnToTheForm)
{
    editor.insertTextAtCaret("one");
    for (const int key : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::tabKey})
        EXPECT_FALSE(press(key)) << key;
    EXPECT_EQ(editor.getText(), "one");
    int escapes = 0;
    editor.onEscapeKey = [&] { ++escapes; };
    EXPECT_TRUE(press(juce::KeyPress::escapeKey));
    EXPECT_TRUE(pumpUntil([&] { return escapes == 1; }));
    editor.insertTextAtCaret("\ntwo");
    EXPECT_EQ(editor.getWrittenText(), "one\ntwo") << "a line break comes in pasted";
}

// The keys move and select as JUCE's editor does, a letter with its marks as one.
TEST_F(LongTextEditorTest, KeysMoveSelectAndDeleteAsJucesEditorDoes)
{
    const auto text = "delay feedback\nto" + acute + "ne width";
    struct Press
    {
        const char* name;
        int caret, key;
        juce::ModifierKeys mods;
        juce::Range<int> selection;
        juce::String after;
    };
    const auto same = juce::String();
    const Press presses[] = {
        {"right over a letter and its mark", 16, juce::KeyPress::rightKey, {}, {18, 18}, same},
        {"left over a letter and its mark", 18, juce::KeyPress::leftKey, {}, {16, 16}, same},
        {"shift+right selects it whole", 16, juce::KeyPress::rightKey, shift, {16, 18}, same},
        {"ctrl+right to the next word", 0, juce::KeyPress::rightKey, ctrl, {6, 6}, same},
        {"ctrl+left to the word's start", 9, juce::KeyPress::leftKey, ctrl, {6, 6}, same},
        {"ctrl+shift+left selects to it", 9, juce::KeyPress::leftKey, ctrl | shift, {6, 9}, same},
        {"home to the line's start", 18, juce::KeyPress::homeKey, {}, {15, 15}, same},
        {"end to the line's end", 2, juce::KeyPress::endKey, {}, {14, 14}, same},
        {"shift+end selects to it", 2, juce::KeyPress::endKey, shift, {2, 14}, same},
        {"ctrl+home", 20, juce::KeyPress::homeKey, ctrl, {0, 0}, same},
        {"ctrl+shift+end", 3, juce::KeyPress::endKey, ctrl | shift, {3, 26}, same},
        {"down", 0, juce::KeyPress::downKey, {}, {15, 15}, same},
        {"shift+up", 15, juce::KeyPress::upKey, shift, {0, 15}, same},
        {"backspace takes a letter with its mark",
         18,
         juce::KeyPress::backspaceKey,
         {},
         {16, 16},
         "delay feedback\ntne width"},
        {"delete takes a letter with its mark",
         16,
         juce::KeyPress::deleteKey,
         {},
         {16, 16},
         "delay feedback\ntne width"},
        {"ctrl+backspace takes a word",
         14,
         juce::KeyPress::backspaceKey,
         ctrl,
         {6, 6},
         "delay \nto" + acute + "ne width"},
        {"ctrl+delete takes a word",
         0,
         juce::KeyPress::deleteKey,
         ctrl,
         {0, 0},
         "feedback\nto" + acute + "ne width"},
    };
    for (const auto& p : presses)
    {
        SCOPED_TRACE(p.name);
        editor.setText(text);
        editor.setCaretPosition(p.caret);
        EXPECT_TRUE(press(p.key, p.mods));
        EXPECT_EQ(editor.getHighlightedRegion(), p.selection);
        EXPECT_EQ(editor.getText(), p.after.isEmpty() ? text : p.after);
    }
    // A word step looks at most 512 characters ahead or back.
    for (const auto& [word, stop] : {std::pair(juce::String::repeatedString("a", 511) + " b", 512),
                                     std::pair(juce::String::repeatedString("a", 600), 512)})
    {
        editor.setText(word);
        editor.setCaretPosition(0);
        press(juce::KeyPress::rightKey, ctrl);
        EXPECT_EQ(editor.getCaretPosition(), stop);
        editor.setCaretPosition(600);
        press(juce::KeyPress::leftKey, ctrl);
        EXPECT_EQ(editor.getCaretPosition(), word.length() == 600 ? 88 : 512);
    }
    // Page keys move by the lines in view; up and down keep their x through a shorter line.
    editor.setText(juce::String::repeatedString("0123456789\n", 200) + "0\n0123456789");
    editor.setCaretPosition(5);
    EXPECT_TRUE(press(juce::KeyPress::pageDownKey));
    const int pageLines = editor.getCaretPosition() / 11;
    EXPECT_GT(pageLines, 10);
    EXPECT_LT(pageLines, 25);
    EXPECT_EQ(editor.getCaretPosition() % 11, 5);
    EXPECT_TRUE(press(juce::KeyPress::pageUpKey));
    EXPECT_EQ(editor.getCaretPosition(), 5);
    editor.setCaretPosition(199 * 11 + 5);
    press(juce::KeyPress::downKey);
    press(juce::KeyPress::downKey);
    EXPECT_EQ(editor.getCaretPosition(), editor.getTotalNumChars() - 5);
}

// Copy and cut give the text as written; cut and paste are undone and redone as one step each,
// and typed characters coalesce into one step.
TEST_F(LongTextEditorTest, ClipboardAndUndoWorkOnTheWrittenText)
{
    const auto run = japaneseRun(3000);
    editor.insertTextAtCaret(run);
    EXPECT_TRUE(press('a', ctrl));
    juce::SystemClipboard::copyTextToClipboard({});
    EXPECT_TRUE(press('c', ctrl));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), run);
    EXPECT_TRUE(press('x', ctrl));
    EXPECT_EQ(editor.getTotalNumChars(), 0);
    EXPECT_TRUE(press('z', ctrl));
    EXPECT_EQ(editor.getText(), run);
    EXPECT_TRUE(press('y', ctrl));
    EXPECT_EQ(editor.getTotalNumChars(), 0);
    EXPECT_TRUE(press('z', ctrl));

    editor.moveCaretToEnd(false);
    type("abc");
    EXPECT_EQ(editor.getText(), run + "abc");
    EXPECT_TRUE(press(juce::KeyPress::leftKey));
    type("d");
    EXPECT_EQ(editor.getText(), run + "abdc");
    EXPECT_TRUE(press('z', ctrl));
    EXPECT_EQ(editor.getText(), run + "abc") << "a caret move began a new step";
    EXPECT_TRUE(press('z', ctrl));
    EXPECT_EQ(editor.getText(), run) << "the typed characters were one step";
    EXPECT_TRUE(press('z', ctrl | shift));
    EXPECT_EQ(editor.getText(), run + "abc");
    // A long typed run is undone a hundred characters at a time.
    type(juce::String::repeatedString("b", 150));
    EXPECT_TRUE(press('z', ctrl));
    EXPECT_EQ(editor.getText(), run + "abc" + juce::String::repeatedString("b", 100));
    EXPECT_TRUE(press('z', ctrl));
    EXPECT_EQ(editor.getText(), run + "abc");

    editor.setReadOnly(true);
    EXPECT_FALSE(press('x', ctrl));
    EXPECT_FALSE(press(juce::KeyPress::backspaceKey));
    type("q");
    EXPECT_EQ(editor.getText(), run + "abc") << "read-only";
    EXPECT_TRUE(press('a', ctrl));
}

// The right-click menu offers JUCE's items in JUCE's order, and each does what its key does.
TEST_F(LongTextEditorTest, TheMenuOffersJucesItems)
{
    editor.insertTextAtCaret("delay feedback");
    editor.setHighlightedRegion({0, 5});
    juce::PopupMenu menu;
    editor.addPopupMenuItems(menu);
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator item(menu); item.next();)
        names.add(item.getItem().isSeparator ? "-" : item.getItem().text);
    EXPECT_EQ(names.joinIntoString(","), "Cut,Copy,Paste,Delete,-,Select All,-,Undo,Redo");
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::del);
    EXPECT_EQ(editor.getText(), " feedback");
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::undo);
    EXPECT_EQ(editor.getText(), "delay feedback");
    editor.performPopupMenuAction(juce::StandardApplicationCommandIDs::selectAll);
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 14));
}

// Clicks: one places the caret where the character shows, Shift extends, a drag selects; two
// select the word, three the line as shown, more all.
TEST_F(LongTextEditorTest, ClicksPlaceTheCaretAndSelectAWordALineOrAll)
{
    editor.insertTextAtCaret("delay feedback tone\nwidth");
    const auto at = [&](int index)
    {
        const auto caret = editor.getCaretRectangleFor(index);
        return juce::Point<float>(caret.getX() + 0.5f, caret.getCentreY());
    };
    editor.mouseDown(mouseEventAt(editor, at(8)));
    EXPECT_EQ(editor.getCaretPosition(), 8);
    editor.mouseDown(mouseEventAt(editor, at(3), 1, shift | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(3, 8));
    dragComponent(editor, at(2), at(21));
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(2, 21));

    const auto clicked = [&](int index, int clicks)
    {
        editor.mouseDoubleClick(mouseEventAt(editor, at(index), clicks));
        return editor.getHighlightedText();
    };
    EXPECT_EQ(clicked(8, 2), "feedback");
    EXPECT_EQ(clicked(21, 2), "width");
    EXPECT_EQ(clicked(8, 3), "delay feedback tone");
    EXPECT_EQ(clicked(8, 4), "delay feedback tone\nwidth");
    // In a run wider than the field, the word is what shows of it on its line.
    editor.setText(japaneseRun(300));
    const auto line = clicked(2, 2);
    EXPECT_GT(line.length(), 3);
    EXPECT_LT(line.length(), 40);
    EXPECT_TRUE(japaneseRun(300).startsWith(line));
}

// A selection of all of a long text is painted on the lines in view; the highlight sits where the
// caret says the characters are, and the view follows the caret.
TEST_F(LongTextEditorTest, PaintsTheSelectionInViewWhereTheCharactersAre)
{
    editor.setColour(juce::TextEditor::highlightColourId, juce::Colours::red);
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::white);
    const auto redColumns = [&](int y)
    {
        juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g(image);
            editor.paintEntireComponent(g, false);
        }
        juce::Range<int> red;
        int count = 0;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getRed() - pixel.getGreen() > 120)
            {
                red = count++ == 0 ? juce::Range<int>(x, x + 1) : red.withEnd(x + 1);
            }
        }
        return std::pair(red, count);
    };
    editor.insertTextAtCaret(juce::String::repeatedString("delay feedback tone ", 1000));
    EXPECT_TRUE(press(juce::KeyPress::endKey, ctrl));
    const auto caret = editor.getCaretRectangleFor(editor.getCaretPosition());
    EXPECT_TRUE(editor.getLocalBounds().toFloat().contains(caret)) << "the view follows the caret";
    editor.selectAll();
    EXPECT_TRUE(
        editor.getLocalBounds().toFloat().contains(editor.getCaretRectangleFor(editor.getCaretPosition())));
    const int lineHeight = editor.getLineHeight();
    int highlightedLines = 0;
    for (int y = 10; y < editor.getHeight() - 10; y += lineHeight)
        highlightedLines += redColumns(y).second > 50 ? 1 : 0;
    EXPECT_GT(highlightedLines, (editor.getHeight() - 20) / lineHeight - 2) << "every line in view";

    editor.setText("delay feedback tone");
    editor.setHighlightedRegion({6, 14});
    const auto [red, count] = redColumns(juce::roundToInt(editor.getCaretRectangleFor(6).getCentreY()));
    EXPECT_NEAR(red.getStart(), editor.getCaretRectangleFor(6).getX(), 1.0);
    EXPECT_NEAR(red.getEnd(), editor.getCaretRectangleFor(14).getX(), 1.0);
    EXPECT_EQ(editor.getTextIndexAt({editor.getCaretRectangleFor(10).getX() + 1.0f, 10.0f}), 10);
}

// A screen reader reads the text and the selection, and asks for places only on the lines in view.
TEST_F(LongTextEditorTest, ScreenReadersGetTheTextAndPlacesInView)
{
    const auto handler = editor.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::editableText);
    auto* text = handler->getTextInterface();
    ASSERT_NE(text, nullptr);
    const auto long_ = juce::String::repeatedString("delay feedback tone ", 200);
    text->setText(long_);
    EXPECT_TRUE(text->getAllText() == long_);
    text->setSelection({6, 14});
    EXPECT_EQ(editor.getHighlightedText(), "feedback");
    const int linesInView = editor.getHeight() / editor.getLineHeight();
    EXPECT_LE(text->getTextBounds({0, long_.length()}).getNumRectangles(), linesInView + 2);
    EXPECT_GE(text->getTextBounds({0, long_.length()}).getNumRectangles(), linesInView - 2);
    // Scrolled to the end: the places are those of the lines shown there.
    editor.moveCaretToEnd(false);
    const auto last = text->getTextBounds({long_.length() - 2, long_.length() - 1});
    ASSERT_EQ(last.getNumRectangles(), 1);
    EXPECT_TRUE(editor.getScreenBounds().contains(last.getRectangle(0).getCentre()));
    EXPECT_TRUE(text->getTextBounds({0, 1}).isEmpty()) << "the first line is out of view";
}

// The view scrolls with the wheel and the scroll bar shows only when the text is taller.
TEST_F(LongTextEditorTest, ScrollsOnlyWhenTheTextIsTaller)
{
    const auto bar = [&]
    {
        for (auto* child : editor.getChildren())
            if (auto* scrollBar = dynamic_cast<juce::ScrollBar*>(child))
                return scrollBar;
        return (juce::ScrollBar*)nullptr;
    }();
    ASSERT_NE(bar, nullptr);
    editor.setText("short");
    EXPECT_FALSE(bar->isVisible());
    editor.setText(juce::String::repeatedString("delay feedback tone ", 500));
    EXPECT_TRUE(bar->isVisible());
    const juce::MouseWheelDetails down{0.0f, -0.5f, false, false, false};
    editor.mouseWheelMove(mouseEventAt(editor, {50.0f, 50.0f}), down);
    EXPECT_GT(editor.getFirstVisibleLine(), 0);
    EXPECT_EQ(bar->getCurrentRangeStart(), editor.getFirstVisibleLine() * editor.getLineHeight());
}
} // namespace quorin::test

namespace quorin::test
{
// Key by key and click by click against JUCE's own editor on the same text, where no line wraps: the
// caret, the selection and the text after each sequence are JUCE's. (Where this field does better
// on purpose it is left out: a selection collapses to its side on Left or Right, Ctrl+Delete
// takes a word, Up and Down keep their x through an empty line, Ctrl+A leaves the caret at the end.)
TEST_F(LongTextEditorTest, KeysAndClicksEndWhereJucesEditorEnds)
{
    juce::TextEditor juces;
    juces.setLookAndFeel(&lookAndFeel);
    juces.setMultiLine(true, true);
    juces.setReturnKeyStartsNewLine(false);
    juces.setSize(editor.getWidth(), editor.getHeight());
    juces.setFont(editor.getFont());
    const auto text = juce::String("one two  three\nfour\n\nfive six seven\nend");
    using K = juce::KeyPress;
    // A key, or a click where there is no key.
    struct Event
    {
        int key;
        juce::ModifierKeys mods;
        juce::Point<float> at;
    };
    const auto press = [](int key, juce::ModifierKeys mods = {}) { return Event{key, mods, {}}; };
    const float lineHeight = editor.getFont().getHeight();
    const auto click = [&](float x, int line, juce::ModifierKeys mods = {}) {
        return Event{0, mods, {x, 5.0f + lineHeight * ((float)line + 0.5f)}};
    };
    const auto right = press(K::rightKey), left = press(K::leftKey);
    const auto shiftRight = press(K::rightKey, shift), shiftLeft = press(K::leftKey, shift);
    const auto typeX = press('x');
    const std::tuple<const char*, int, std::vector<Event>> sequences[] = {
        {"shift+right thrice then shift+left", 5, {shiftRight, shiftRight, shiftRight, shiftLeft}},
        {"shift+left thrice then shift+right", 5, {shiftLeft, shiftLeft, shiftLeft, shiftRight}},
        {"a selection then down", 5, {shiftRight, press(K::downKey)}},
        {"a selection then end", 5, {shiftLeft, press(K::endKey)}},
        {"shift+down then shift+up past the anchor",
         6,
         {press(K::downKey, shift), press(K::upKey, shift), press(K::upKey, shift)}},
        {"up on the first line", 5, {press(K::upKey)}},
        {"shift+up on the first line", 5, {press(K::upKey, shift)}},
        {"down on the last line", 37, {press(K::downKey)}},
        {"shift+down on the last line", 37, {press(K::downKey, shift)}},
        {"page down past the end", 1, {press(K::pageDownKey)}},
        {"page down from the last line", 37, {press(K::pageDownKey)}},
        {"page up from the end", 38, {press(K::pageUpKey)}},
        {"shift+page down", 5, {press(K::pageDownKey, shift)}},
        {"end then home", 7, {press(K::endKey), press(K::homeKey)}},
        {"ctrl+backspace at a line's start", 15, {press(K::backspaceKey, ctrl)}},
        {"ctrl+backspace after two spaces", 9, {press(K::backspaceKey, ctrl)}},
        {"ctrl+right over two spaces", 7, {press(K::rightKey, ctrl)}},
        {"ctrl+left at a line's start", 20, {press(K::leftKey, ctrl)}},
        {"ctrl+shift+right then ctrl+shift+left",
         4,
         {press(K::rightKey, ctrl | shift), press(K::rightKey, ctrl | shift),
          press(K::leftKey, ctrl | shift)}},
        {"backspace over a selection", 5, {shiftRight, shiftRight, press(K::backspaceKey)}},
        {"delete over a selection", 5, {shiftLeft, press(K::deleteKey)}},
        {"typing replaces a selection", 5, {shiftRight, shiftRight, typeX}},
        {"typing then undo", 5, {typeX, typeX, press('z', ctrl)}},
        {"typing, undo, redo", 5, {typeX, typeX, press('z', ctrl), press('y', ctrl)}},
        {"cut then undo", 5, {shiftRight, shiftRight, press('x', ctrl), press('z', ctrl)}},
        {"ctrl+shift+home then shift+right", 20, {press(K::homeKey, ctrl | shift), shiftRight}},
        {"a click past a line's end", 0, {click(180.0f, 1)}},
        {"a click below the text", 0, {click(20.0f, 12)}},
        {"a click left of a line", 0, {click(1.0f, 3)}},
        {"a click on an empty line", 0, {click(60.0f, 2)}},
        {"shift+click after the caret then shift+left", 5, {click(180.0f, 1, shift), shiftLeft}},
        {"shift+click before the caret then shift+right", 30, {click(20.0f, 0, shift), shiftRight}},
        {"a key selection then shift+click before the anchor", 10, {shiftRight, click(1.0f, 0, shift)}},
        {"a click then typing", 0, {click(180.0f, 0), typeX, left, right}},
    };
    for (const auto& [name, caret, events] : sequences)
    {
        SCOPED_TRACE(name);
        editor.setText(text);
        juces.setText(text);
        editor.setCaretPosition(caret);
        juces.setCaretPosition(caret);
        for (auto* field : std::initializer_list<juce::Component*>{&editor, &juces})
            for (const auto& event : events)
                if (event.key != 0)
                    field->keyPressed(K(event.key, event.mods,
                                        event.key == 'x' && event.mods == juce::ModifierKeys() ? 'x' : 0));
                else
                {
                    field->mouseDown(mouseEventAt(
                        *field, event.at, 1, event.mods.withFlags(juce::ModifierKeys::leftButtonModifier)));
                    field->mouseUp(mouseEventAt(*field, event.at, 1, event.mods));
                }
        EXPECT_EQ(editor.getText(), juces.getText());
        EXPECT_EQ(editor.getHighlightedRegion(), juces.getHighlightedRegion());
        EXPECT_EQ(editor.getCaretPosition(), juces.getCaretPosition());
    }
    juces.setLookAndFeel(nullptr);
}
} // namespace quorin::test
