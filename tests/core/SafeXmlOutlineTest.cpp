#include "framework/core/SafeXmlOutline.h"
#include "framework/core/SafeXml.h"
#include "tests/support/ReaderBoundDocuments.h"

#include <gtest/gtest.h>

using namespace quorin;

/** The light read and the full one are one reader: they take and refuse the same documents, at
    both edges of every bound, and the JUCE tree made of the light tree is the one JUCE's parser
    builds (attributes in their order). */
TEST(SafeXmlOutline, TakesAndRefusesWhatTheFullReaderDoesAndMakesTheSameTree)
{
    for (const auto& c : test::readerBoundDocuments())
    {
        SCOPED_TRACE(c.name);
        const auto outline = SafeXml::readOutlineUtf8(c.text.data(), c.text.size());
        const auto tree = SafeXml::parseUtf8(c.text.data(), c.text.size());
        EXPECT_EQ(outline != nullptr, c.accepted);
        EXPECT_EQ(tree != nullptr, c.accepted);
        EXPECT_EQ(SafeXml::isAcceptable(c.text.data(), c.text.size()), c.accepted);
        if (outline == nullptr || tree == nullptr)
            continue;
        const auto juces = juce::parseXML(juce::String::fromUTF8(c.text.data(), (int)c.text.size()));
        ASSERT_NE(juces, nullptr);
        EXPECT_TRUE(outline->toXml()->isEquivalentTo(juces.get(), false));
        EXPECT_TRUE(tree->isEquivalentTo(juces.get(), false));
    }
}

TEST(SafeXmlOutline, GivesNamesParentsAndDecodedValuesInDocumentOrder)
{
    const auto outline = SafeXml::readOutline(juce::String::fromUTF8(
        "<Sorvel type=\"A&amp;B\" v='1'><PARAMS gain=\"0.5\"/>te&lt;xt<MIDI><m cc=\"7\"/></MIDI></Sorvel>"));
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->getNumElements(), 5);
    const struct
    {
        std::string_view name;
        int parent;
    } expected[] = {{"Sorvel", -1}, {"PARAMS", 0}, {"", 0}, {"MIDI", 0}, {"m", 3}};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(outline->getName(i), expected[i].name);
        EXPECT_EQ(outline->getParent(i), expected[i].parent);
    }
    EXPECT_TRUE(outline->hasNameIgnoringCase(0, "SORVEL"));
    EXPECT_FALSE(outline->hasNameIgnoringCase(1, "SORVEL"));
    ASSERT_NE(outline->findAttribute(0, "type"), nullptr);
    EXPECT_EQ(*outline->findAttribute(0, "type"), "A&B");
    EXPECT_EQ(*outline->findAttribute(0, "v"), "1");
    EXPECT_EQ(*outline->findAttribute(4, "cc"), "7");
    EXPECT_EQ(outline->findAttribute(0, "gain"), nullptr);
    EXPECT_EQ(outline->findAttribute(1, "type"), nullptr);
}
