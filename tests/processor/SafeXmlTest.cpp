/*
 * Checks that SafeXml refuses any document nested deeper than SafeXml::maxNesting, whether given
 * as text or read from a file. Flat documents, and markup-like text inside comments, CDATA or
 * quoted values, must still parse. Two helpers build the deep texts by repetition, and a case
 * table pairs each text with whether parse is expected to return an element.
 */
#include "framework/processor/SafeXml.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
// Streams text the given number of times; zero or fewer gives an empty string.
juce::String repeated(const char* text, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out.toString();
}

/** Elements nested that deep, each closed. */
juce::String nested(int depth)
{
    // Depth 3, for example, gives "<a><a><a></a></a></a>".
    return repeated("<a>", depth) + repeated("</a>", depth);
}
} // namespace

TEST(SafeXml, RefusesTextNestedDeeperThanOurDocumentsGo)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool parses;
    };
    // The 200000-level case has open tags only and no end tags; it expects a refusal rather than a
    // crash.
    const Case cases[] = {
        {"at the limit", nested(SafeXml::maxNesting), true},
        {"one deeper", nested(SafeXml::maxNesting + 1), false},
        {"deep enough to exhaust the stack", repeated("<a>", 200000), false},
        {"many siblings", "<r>" + repeated("<a/>", 1000) + "</r>", true},
        {"inside a comment", "<r><!--" + repeated("<a>", 100) + "--></r>", true},
        {"inside CDATA", "<r><![CDATA[" + repeated("<a>", 100) + "]]></r>", true},
        {"inside a quoted value", "<r v=\"" + repeated("a>", 100) + "\" w='/'><c/></r>", true},
        {"after a declaration", "<?xml version=\"1.0\"?>\n" + nested(10), true},
        {"not xml", "not xml at all", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // parse returns null on refusal, so the comparison turns each case's outcome into a bool.
        EXPECT_EQ(SafeXml::parse(c.text) != nullptr, c.parses);
    }

    // End tags without start tags never make room for deeper nesting.
    const auto stray = repeated("</x>", 100) + nested(SafeXml::maxNesting + 1);
    // If 100 leading end tags could take a depth counter below zero, that would leave 100 levels
    // of headroom. The call must still find maxNesting + 1 too deep.
    EXPECT_FALSE(SafeXml::isNestingWithin(stray.toRawUTF8(), stray.getNumBytesAsUTF8(), SafeXml::maxNesting));
}

TEST(SafeXml, ReadsFilesWithTheSameCheck)
{
    const auto folder = test::testHome().getChildFile("safe-xml");
    folder.createDirectory();
    const auto plain = folder.getChildFile("plain.xml");
    const auto deep = folder.getChildFile("deep.xml");
    ASSERT_TRUE(
        plain.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><c v=\"1\"/></r>\r\n"));
    // As deep as the text case, so the file overload is shown to apply the same check.
    ASSERT_TRUE(deep.replaceWithText("<r>" + repeated("<a>", 200000) + "</r>"));

    const auto xml = SafeXml::parse(plain);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("c")->getIntAttribute("v"), 1);
    EXPECT_EQ(SafeXml::parse(deep), nullptr);
    EXPECT_EQ(SafeXml::parse(folder.getChildFile("missing.xml")), nullptr);
    // A missing file and a directory must both give null rather than an element.
    EXPECT_EQ(SafeXml::parse(folder), nullptr);
}
