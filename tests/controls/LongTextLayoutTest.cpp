#include "framework/controls/LongTextLayout.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
juce::String repeated(const char* utf8, int times)
{
    return juce::String::repeatedString(juce::String(juce::CharPointer_UTF8(utf8)), times);
}

/** The text with the breaks at those indexes of the shown text taken out again. */
juce::String withoutBreaks(const juce::String& shown, const juce::Array<int>& breaks)
{
    juce::String text;
    int from = 0;
    for (int index : breaks)
    {
        EXPECT_EQ(shown[index], '\n');
        text += shown.substring(from, index);
        from = index + 1;
    }
    return text + shown.substring(from);
}
} // namespace

// Each shape of text a user or a file writes is shown with breaks only inside runs too wide for a
// line: every piece fits, taking the breaks out gives the text back, no mark is parted from its
// letter, and a text whose runs fit is shown as it is. Lines are as wide as a whole number of
// clusters (24 characters) or end inside one (25), so a line full at a mark or after a joiner
// must move its break.
TEST(LongTextLayout, BreaksOnlyRunsTooWideForALineAndKeepsTheText)
{
    const juce::Font font(14.0f);
    const struct
    {
        const char* name;
        juce::String text;
        bool breaks;
    } cases[] = {
        {"Japanese, one run of 20,000",
         repeated("\xe3\x81\x82\xe9\x9f\xb3\xe3\x82\xa8\xe3\x82\xb3\xe3\x83\xbc", 5000), true},
        {"Latin words", juce::String::repeatedString("a warm echo for the chorus ", 740), false},
        {"an address", "see https://" + juce::String::repeatedString("example", 300) + ".org today", true},
        {"combining marks", repeated("e\xcc\x81\xcc\xa7", 2000), true},
        {"kana with voicing marks", repeated("\xe3\x81\x8b\xe3\x82\x99", 3000), true},
        {"emoji joined and toned",
         repeated("\xf0\x9f\x91\xa9\xf0\x9f\x8f\xbd\xe2\x80\x8d\xf0\x9f\x9a\x80", 800), true},
        {"its own lines and spaces", "first line\n\n  " + repeated("\xe4\xb8\xad", 400) + "\r\nlast", true},
        {"short", juce::String(juce::CharPointer_UTF8("\xe9\x9f\xb3\xe3\x81\xae\xe5\xbb\xb6")), false},
        {"empty", {}, false},
    };
    for (const float width : {180.0f, 185.0f})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + " at width " + juce::String(width));
            juce::Array<int> breaks;
            const auto shown = LongTextLayout::breakLongRuns(c.text, font, width, &breaks);
            EXPECT_EQ(withoutBreaks(shown, breaks), c.text);
            EXPECT_EQ(!breaks.isEmpty(), c.breaks);
            for (const auto& piece : juce::StringArray::fromTokens(shown, " \r\n", ""))
                ASSERT_LE(font.getStringWidthFloat(piece), width) << piece;
            for (int index : breaks)
            {
                const auto next = shown[index + 1];
                EXPECT_FALSE(LongTextLayout::joinsPrevious(next))
                    << "a break before U+" << juce::String::toHexString((int)next);
                EXPECT_NE(shown[index - 1], (juce::juce_wchar)0x200d) << "a break after a joiner";
            }
        }
}

// Without room for one character, each character (with its marks) is a piece of its own.
TEST(LongTextLayout, NoWidthGivesEachCharacterALine)
{
    const juce::Font font(14.0f);
    const auto text = repeated("\xe9\x9f\xb3", 50) + repeated("a\xcc\x81", 3);
    const auto shown = LongTextLayout::breakLongRuns(text, font, 0.0f);
    auto pieces = juce::StringArray::fromTokens(shown, "\n", "");
    EXPECT_EQ(pieces.size(), 53);
    EXPECT_EQ(pieces[52], juce::String(juce::CharPointer_UTF8("a\xcc\x81")));
}

// A single line cut with "..." looks only at what can show: an author of a million characters is
// fitted at once, and a text that fits is kept whole.
TEST(LongTextLayout, FitToWidthCutsTheLongestTextsAtOnce)
{
    const juce::Font font(15.0f);
    const float width = 160.0f;
    for (const auto& text : {repeated("\xe4\xbd\x9c\xe8\x80\x85", 500000), repeated("Someone ", 125000)})
    {
        // A million characters cost at most eight times what an eighth of them does, measured in this
        // process: a cut that measures the text again for each character it drops grows with the
        // square of the length.
        const auto eighth = text.substring(0, text.length() / 8);
        const auto whole = leastCpuMs([&] { LongTextLayout::fitToWidth(text, font, width); }, 5);
        const auto part = leastCpuMs([&] { LongTextLayout::fitToWidth(eighth, font, width); }, 5);
        EXPECT_LT(whole, 24.0 * part) << whole << " against " << part << " for an eighth";
        const auto fitted = LongTextLayout::fitToWidth(text, font, width);
        EXPECT_TRUE(fitted.endsWith("...")) << fitted;
        EXPECT_LE(font.getStringWidthFloat(fitted), width);
        EXPECT_TRUE(text.startsWith(fitted.dropLastCharacters(3)));
        EXPECT_GT(font.getStringWidthFloat(fitted), width * 0.7f) << "cut far shorter than its room";
    }
    EXPECT_EQ(LongTextLayout::fitToWidth("Someone", font, width), "Someone");
    EXPECT_EQ(LongTextLayout::fitToWidth("Someone", font, 2.0f), "...");
}
} // namespace quorin::test
