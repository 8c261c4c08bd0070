#include "framework/controls/DisplayText.h"

#include <gtest/gtest.h>

namespace quorin::test
{
namespace
{
juce::String utf8(const char* text)
{
    return juce::String(juce::CharPointer_UTF8(text));
}
} // namespace

// A one-line place gets the text whole when it is short, else its start ending in "...", never
// parting a letter from its marks or a joined sequence, and with its line breaks as spaces.
TEST(DisplayText, AnExcerptKeepsShortTextsAndCutsLongOnesBetweenCharacters)
{
    const auto family = utf8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"); // woman, joiner, girl
    struct Case
    {
        const char* name;
        juce::String text;
        int limit;
        juce::String expected;
    };
    const Case cases[] = {
        {"short", "warm echo", 10, "warm echo"},
        {"exactly the limit", "0123456789", 10, "0123456789"},
        {"one more", "0123456789A", 10, "0123456789..."},
        {"line breaks", "two\r\nlines\tand a tab", 40, "two  lines and a tab"},
        {"spaces before the cut", "word      tail", 8, "word..."},
        {"a mark at the cut", utf8("abcde\xcc\x81xyz"), 5, "abcd..."},
        {"a joined sequence at the cut", "ab" + family + "z", 4, "ab..."},
        {"right to left", utf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), 2, utf8("\xd7\xa9\xd7\x9c...")},
        {"marks alone", utf8("\xcc\x81\xcc\x81\xcc\x81\xcc\x81"), 2, utf8("\xcc\x81\xcc\x81...")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayText::excerpt(c.text, c.limit), c.expected);
    }
    // Megabytes cost what the limit allows.
    const auto huge = juce::String::repeatedString(utf8("\xe9\x95\xb7"), 4000000);
    EXPECT_EQ(DisplayText::excerpt(huge).length(), DisplayText::oneLineCharacters + 3);
    EXPECT_EQ(DisplayText::firstCharacters(huge, 7), juce::String::repeatedString(utf8("\xe9\x95\xb7"), 7));
}
} // namespace quorin::test
