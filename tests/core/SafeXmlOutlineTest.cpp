/*
 * Checks SafeXml's light outline reader against its full reader and JUCE's parser. The first test
 * runs every document from test::readerBoundDocuments through both readers and isAcceptable. All
 * three must agree on acceptance, and the trees must match the tree JUCE builds. The second test
 * checks the outline's flat indexing: elements come in document order with parent indices, text
 * nodes have empty names, and attribute values are decoded. The third test applies the same edits,
 * copy, assignment and writing to the full reader's tree and to JUCE's, and expects identical
 * results.
 */
#include "framework/core/SafeXmlOutline.h"
#include "framework/core/SafeXml.h"
#include "tests/support/ReaderBoundDocuments.h"

#include <gtest/gtest.h>

#include <cstring>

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
        // Acceptance was already checked above, so a refused document has no tree to compare.
        if (outline == nullptr || tree == nullptr)
            continue;
        const auto juces = juce::parseXML(juce::String::fromUTF8(c.text.data(), (int)c.text.size()));
        ASSERT_NE(juces, nullptr);
        // false makes attribute order count, so attributes must also appear in the order written.
        EXPECT_TRUE(outline->toXml()->isEquivalentTo(juces.get(), false));
        EXPECT_TRUE(tree->isEquivalentTo(juces.get(), false));
    }
}

TEST(SafeXmlOutline, GivesNamesParentsAndDecodedValuesInDocumentOrder)
{
    const auto outline = SafeXml::readOutline(juce::String::fromUTF8(
        "<Sorvel type=\"A&amp;B\" v='1'><PARAMS gain=\"0.5\"/>te&lt;xt<MIDI><m cc=\"7\"/></MIDI></Sorvel>"));
    ASSERT_NE(outline, nullptr);
    // Five entries: root, PARAMS, the text "te<xt", MIDI and m. Text nodes count as elements.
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
    // "&amp;" is decoded to "&" in the stored value.
    EXPECT_EQ(*outline->findAttribute(0, "type"), "A&B");
    // A single-quoted value is read like a double-quoted one.
    EXPECT_EQ(*outline->findAttribute(0, "v"), "1");
    EXPECT_EQ(*outline->findAttribute(4, "cc"), "7");
    EXPECT_EQ(outline->findAttribute(0, "gain"), nullptr);
    // The look-up covers only the given element: "type" belongs to the root, not to PARAMS.
    EXPECT_EQ(outline->findAttribute(1, "type"), nullptr);
}

/** The JUCE tree's attributes are appended to JUCE's own list behind its back: the elements then
    take later changes, copies and writing exactly as those JUCE's parser made. */
TEST(SafeXmlOutline, ItsJuceTreeChangesCopiesAndWritesAsJucesParserTree)
{
    const char* text = "<Sorvel a=\"1\" b=\"2\" c=\"3\"><P x=\"9\" y='8'/>hi</Sorvel>";
    auto ours = SafeXml::parseUtf8(text, std::strlen(text));
    auto juces = juce::parseXML(juce::String(text));
    ASSERT_NE(ours, nullptr);
    // The same edits on both trees. Setting b changes it in place, d is appended and a is removed,
    // leaving b, c, d in that order.
    for (auto* e : {ours.get(), juces.get()})
    {
        e->setAttribute("b", "22");
        e->setAttribute("d", "4");
        e->removeAttribute("a");
        e->getChildElement(0)->removeAttribute("y");
        e->getChildElement(0)->setAttribute("z", "7");
    }
    EXPECT_TRUE(ours->isEquivalentTo(juces.get(), false));
    EXPECT_EQ(ours->getNumAttributes(), juces->getNumAttributes());
    for (int i = 0; i < ours->getNumAttributes(); ++i)
    {
        EXPECT_EQ(ours->getAttributeName(i), juces->getAttributeName(i));
        EXPECT_EQ(ours->getAttributeValue(i), juces->getAttributeValue(i));
    }
    juce::XmlElement copy(*ours);
    EXPECT_TRUE(copy.isEquivalentTo(juces.get(), false));
    juce::XmlElement assigned("x");
    // Assigning into an element with another name must still copy the name and all attributes.
    assigned = *ours;
    EXPECT_TRUE(assigned.isEquivalentTo(juces.get(), false));
    EXPECT_EQ(SafeXml::toString(*ours, {}), SafeXml::toString(*juces, {}));
    EXPECT_EQ(ours->getStringAttribute("c"), "3");
    EXPECT_TRUE(ours->getChildElement(1)->isTextElement());
    EXPECT_EQ(ours->getChildElement(1)->getText(), "hi");
    ours->getChildElement(1)->setText("ho");
    EXPECT_EQ(ours->getChildElement(1)->getText(), "ho");
    // Removing the first attribute three times empties the list, b, c and d. Setting an attribute
    // afterwards must still work.
    for (int k = 0; k < 3; ++k)
        ours->removeAttribute(ours->getAttributeName(0));
    EXPECT_EQ(ours->getNumAttributes(), 0);
    ours->setAttribute("q", 1);
    EXPECT_EQ(ours->getNumAttributes(), 1);
}
