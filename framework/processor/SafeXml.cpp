/*
 * Screens XML from outside before JUCE parses it. Text longer than maxDocumentBytes, a DOCTYPE or
 * ENTITY declaration, or elements nested deeper than maxNesting make parse return null without
 * parsing. A file is first refused by its size on disk, then read and screened like any text.
 * isNestingWithin makes one forward pass, counting start and end tags while skipping comments,
 * CDATA, declarations and quoted attribute values.
 */
#include "framework/processor/SafeXml.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace quorin
{
std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::String& text)
{
    if (!isAcceptable(text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;
    // The size is checked on disk, so an oversized file is never loaded into memory.
    if (file.getSize() > (juce::int64)maxDocumentBytes)
    {
        DBG("Refused " << file.getFullPathName() << ": " << file.getSize() << " bytes, more than the "
                       << (int)maxDocumentBytes << " a document may have");
        return nullptr;
    }
    return parse(file.loadFileAsString());
}

bool SafeXml::isAcceptable(const char* text, size_t size)
{
    if (size > maxDocumentBytes)
    {
        DBG("Refused XML of " << (juce::int64)size << " bytes, more than the " << (int)maxDocumentBytes
                              << " a document may have");
        return false;
    }
    if (hasDeclarations(text, size))
    {
        DBG("Refused XML with a document type or entity declaration");
        return false;
    }
    return isNestingWithin(text, size, maxNesting);
}

bool SafeXml::hasDeclarations(const char* text, size_t size)
{
    const auto matchesAt = [&](size_t i, const char* word)
    {
        const auto length = std::strlen(word);
        // i is at most size here, so size - i cannot wrap.
        if (size - i < length)
            return false;
        for (size_t k = 0; k < length; ++k)
            if (std::toupper((unsigned char)text[i + k]) != word[k])
                return false;
        return true;
    };

    for (size_t i = 0; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '!' && (matchesAt(i + 2, "DOCTYPE") || matchesAt(i + 2, "ENTITY")))
            return true;
    return false;
}

bool SafeXml::isNestingWithin(const char* text, size_t size, int maxDepth)
{
    const auto skipPast = [&](size_t from, const char* end)
    {
        const auto* found = std::search(text + from, text + size, end, end + std::strlen(end));
        // When end is not found, search returns text + size, so this gives more than size; the
        // caller's -1 and the loop's ++i then end the scan, and an unclosed comment ends the check
        // as passed.
        return (size_t)(found - text) + std::strlen(end);
    };

    // The number of open elements, with the root at 1.
    int depth = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (text[i] != '<')
            continue;
        const auto startsWith = [&](const char* prefix)
        {
            const auto length = std::strlen(prefix);
            return size - i >= length && std::memcmp(text + i, prefix, length) == 0;
        };
        if (startsWith("<!--"))
            i = skipPast(i, "-->") - 1;
        else if (startsWith("<![CDATA["))
            i = skipPast(i, "]]>") - 1;
        else if (startsWith("<?") || startsWith("<!") || startsWith("</"))
        {
            // A stray end tag never lowers the count below the root.
            depth = std::max(0, depth - (startsWith("</") ? 1 : 0));
            i = skipPast(i, ">") - 1;
        }
        else
        {
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t end = i + 1;
            for (; end < size; ++end)
            {
                // Inside a quoted value only the same quote ends it, so a '>' in an attribute does
                // not end the tag.
                if (quote != 0)
                    quote = text[end] == quote ? 0 : quote;
                else if (text[end] == '"' || text[end] == '\'')
                    quote = text[end];
                else if (text[end] == '>')
                    break;
            }
            // "<a/>" opens nothing. A start tag with no '>' before the end still counts. With
            // maxDepth 64, the 65th nested start tag returns false.
            if (end >= size || text[end - 1] != '/')
                if (++depth > maxDepth)
                    return false;
            // The loop's ++i then moves past the '>'.
            i = end;
        }
    }
    return true;
}
} // namespace quorin
