/*
 * Builds a table of preset documents that sit just inside or just outside the limits and rules of
 * the SafeXml reader, each paired with whether it should be accepted. Sizes come from SafeXml's
 * constants, so the table follows any change to them. Small lambdas repeat text, number
 * attributes, nest elements, pad to an exact byte count or fill whole sections. Tests run each
 * entry through the reader and compare the outcome with accepted.
 */
#pragma once

#include "framework/core/SafeXml.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace quorin::test
{
/** A preset document at one edge of one of the reader's bounds or rules, and whether the reader
    takes it. */
struct ReaderBoundDocument
{
    // A short description of the case.
    const char* name;
    // Raw bytes, which some cases need to hold invalid UTF-8 sequences or control characters.
    std::string text;
    bool accepted;
};

/** Both edges of every bound of the reader (the largest document it takes, the smallest it
    refuses) and of the constructs it refuses, each a document whose root is "sorvel". */
inline std::vector<ReaderBoundDocument> readerBoundDocuments()
{
    const auto repeated = [](const std::string& text, int times)
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    const auto attributes = [](int first, int count)
    {
        std::string out;
        // Names are numbered from first, so attributes(3, 2) gives " n3=\"1\" n4=\"1\"".
        for (int i = first; i < first + count; ++i)
            out += " n" + std::to_string(i) + "=\"1\"";
        return out;
    };
    const int perElement = SafeXml::maxAttributesPerElement;
    // Sections of distinct attribute names; the root and the section take two more names.
    const auto namedApart = [&](int names)
    {
        std::string out = "<sorvel>";
        // Splits the names across elements of at most perElement each: with perElement 4 and 10
        // names, the elements hold 4, 4 and 2 attributes, named n0 through n9.
        for (int first = 0; first < names; first += perElement)
            out += "<s" + attributes(first, std::min(perElement, names - first)) + "/>";
        return out + "</sorvel>";
    };
    // The element names "sorvel" and "s" take two of the distinct names, so this many attribute
    // names reaches the limit exactly and one more passes it.
    const int attributeNames = (int)SafeXml::maxDistinctNames - 2;
    // The root nests the rest; the root is at depth 1.
    const auto nested = [&](int depth)
    { return "<sorvel>" + repeated("<a>", depth - 1) + repeated("</a>", depth - 1) + "</sorvel>"; };
    // Pads with 'x' so the whole document is exactly that many bytes; the head and tail take 14 of
    // them, so bytes must be at least 14.
    const auto ofBytes = [](size_t bytes)
    {
        const std::string head = "<sorvel v=\"", tail = "\"/>";
        return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
    };
    // Every full section reuses n0 onward, so only the total number of attributes grows while the
    // distinct names stay the same.
    const auto fullSections = [&](int sections)
    { return repeated("<s" + attributes(0, perElement) + "/>", sections); };
    // Rounded down by integer division to the whole sections that fit in maxAttributes.
    const int mostSections = SafeXml::maxAttributes / perElement;
    // Element counts include the root, so maxElements - 1 children reach the limit. In the text
    // case, maxElements / 2 elements, as many texts and the root come to maxElements + 1 when
    // maxElements is even.
    return {
        {"nested as deep as a document may go", nested(SafeXml::maxNesting), true},
        {"nested one deeper", nested(SafeXml::maxNesting + 1), false},
        {"the most elements", "<sorvel>" + repeated("<s/>", SafeXml::maxElements - 1) + "</sorvel>", true},
        {"one element more", "<sorvel>" + repeated("<s/>", SafeXml::maxElements) + "</sorvel>", false},
        {"a text counts as an element",
         "<sorvel>" + repeated("<s/>t", SafeXml::maxElements / 2) + "</sorvel>", false},
        {"the most attributes in an element", "<sorvel><s" + attributes(0, perElement) + "/></sorvel>", true},
        {"one attribute more in an element", "<sorvel><s" + attributes(0, perElement + 1) + "/></sorvel>",
         false},
        {"the most attributes in all", "<sorvel>" + fullSections(mostSections) + "</sorvel>", true},
        {"one attribute more in all", "<sorvel n0=\"1\">" + fullSections(mostSections) + "</sorvel>", false},
        {"the most distinct names", namedApart(attributeNames), true},
        {"one distinct name more", namedApart(attributeNames + 1), false},
        {"the most bytes", ofBytes(SafeXml::maxDocumentBytes), true},
        {"one byte more", ofBytes(SafeXml::maxDocumentBytes + 1), false},
        {"the largest code point", "<sorvel v=\"&#x10FFFF;\xf4\x8f\xbf\xbf\"/>", true},
        {"a reference past it", "<sorvel v=\"&#x110000;\"/>", false},
        {"bytes past it", "<sorvel v=\"\xf4\x90\x80\x80\"/>", false},
        {"an overlong encoding", "<sorvel v=\"\xc0\xaf\"/>", false},
        {"a control character", "<sorvel v=\"\x01\"/>", false},
        {"known references in any case", "<sorvel v=\"&AMP;&lt;&#65;&#x42;\">&quot;</sorvel>", true},
        {"an unknown reference", "<sorvel v=\"&nbsp;\"/>", false},
        {"one name on two elements", "<sorvel><s a=\"1\"/><s a=\"2\"/></sorvel>", true},
        {"an attribute named twice", "<sorvel><s a=\"1\" b=\"2\" a=\"3\"/></sorvel>", false},
        {"an unquoted value", "<sorvel v=1/>", false},
        {"comments and CDATA", "<!-- a -->\n<sorvel><!-- b --><![CDATA[<x>]]></sorvel>\n<!-- c -->", true},
        {"a comment holding --", "<sorvel><!-- a -- b --></sorvel>", false},
        {"an end tag of another element", "<sorvel><a></b></sorvel>", false},
        {"an element left open", "<sorvel><a></sorvel>", false},
        {"text after the root", "<sorvel/>x", false},
        {"a declaration inside the root", "<sorvel><!DOCTYPE x></sorvel>", false},
        {"the root in another letter case", "<SORVEL><PARAMS/></SORVEL>", true},
        {"a name that is not an XML name", "<sorvel><1a/></sorvel>", false},
        {"empty", "", false},
    };
}
} // namespace quorin::test
