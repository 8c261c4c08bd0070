#include "framework/core/SafeXml.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
using Format = juce::XmlElement::TextFormat;

/** The formats the product writes: files, state blocks and clipboard text, settings values. */
const std::pair<const char*, Format> formats[] = {
    {"file", Format()},
    {"one line", Format().singleLine()},
    {"one line without header", Format().singleLine().withoutHeader()},
};

juce::String textOf(const juce::MemoryBlock& bytes)
{
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int)bytes.getSize());
}

std::unique_ptr<juce::XmlElement> readBack(const juce::MemoryBlock& bytes)
{
    return SafeXml::parseUtf8(static_cast<const char*>(bytes.getData()), bytes.getSize());
}
} // namespace

// The reader and the writer as one pair: every tree the reader builds from a document, in every
// format the product writes, reads back as that same tree, its text nodes included. JUCE's one-line
// writer crashed on the first case (an element with children after a text).
TEST(SafeXmlWriter, EveryTreeTheReaderBuildsReadsBackAsTheSameTree)
{
    const char* const documents[] = {
        "<RECENT>t<a><b/></a></RECENT>",
        "<r>t<a x=\"1\"><b>u<c/>v</b><d/></a>w<e/></r>",
        "<r><a/>t<b><c><d/></c></b> <e/>u </r>",
        "<r>a<![CDATA[b]]>c<![CDATA[]]><![CDATA[  ]]><x/><![CDATA[\r\n]]></r>",
        "<r><![CDATA[a]]>]]&gt;b<![CDATA[c]]></r>",
        "<r>one&#13;two\nthree&#9;&#1;<a>&lt;&amp;&gt;&quot;'</a></r>",
        "<r>\xc3\xa9\xe3\x81\x82\xf0\x9f\x8e\xb5&#65534;<a "
        "v=\"\xe3\x81\x82&#10;&#13;&#9;&#1;&lt;&amp;\"/></r>",
        "<r><a b=\"1\" c=\"2\" d=\"a long value that wraps the attributes past sixty characters\" e=\"3\" "
        "f=\"4\">t<g h=\"a long value that wraps the attributes past sixty characters\" "
        "i=\"5\"><j/></g></a></r>",
    };
    for (const auto* document : documents)
    {
        SCOPED_TRACE(document);
        const auto tree = SafeXml::parse(juce::String::fromUTF8(document));
        ASSERT_NE(tree, nullptr);
        for (const auto& [name, format] : formats)
        {
            SCOPED_TRACE(name);
            const auto written = SafeXml::write(*tree, format);
            const auto read = readBack(written);
            ASSERT_NE(read, nullptr) << textOf(written);
            EXPECT_TRUE(read->isEquivalentTo(tree.get(), false)) << textOf(written);
        }
    }

    // Each level of the deepest document the reader takes holds a text before its element.
    juce::String deep;
    for (int depth = 0; depth < SafeXml::maxElements / 2; ++depth)
        deep << "<a>t";
    for (int depth = 0; depth < SafeXml::maxElements / 2; ++depth)
        deep << "</a>";
    const auto tree = SafeXml::parse(deep);
    ASSERT_NE(tree, nullptr);
    for (const auto& [name, format] : formats)
    {
        const auto read = readBack(SafeXml::write(*tree, format));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_TRUE(read->isEquivalentTo(tree.get(), false)) << name;
    }
}

// Documents without text, all the product writes, keep the bytes JUCE's writer gives them: files
// written before read and compare as they did.
TEST(SafeXmlWriter, DocumentsWithoutTextKeepJucesLayout)
{
    juce::XmlElement root("sorvel");
    root.setAttribute("company", "Brenvo");
    root.setAttribute("description", "every character JUCE escapes: \t\r\n\x01 \"&<>'`^ and the rest");
    auto* params = root.createNewChildElement("PARAMS");
    for (int i = 0; i < 12; ++i)
        params->setAttribute("param" + juce::String(i), juce::String(i * 1.5));
    params->createNewChildElement("NESTED")->createNewChildElement("DEEPER")->setAttribute("x", "1");
    root.createNewChildElement("EMPTY");

    Format custom;
    custom.customHeader = "<?xml version=\"1.0\"?>";
    custom.dtd = "<!-- no type -->";
    custom.lineWrapLength = 20;
    for (const auto& [name, format] : formats)
        EXPECT_EQ(textOf(SafeXml::write(root, format)), root.toString(format)) << name;
    EXPECT_EQ(textOf(SafeXml::write(root, custom)), root.toString(custom));
}
