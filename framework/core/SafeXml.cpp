#include "framework/core/SafeXml.h"

#include "framework/core/SafeXmlWriter.h"
#include "framework/core/TextDecoder.h"
#include "framework/core/TextHash.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace quorin
{
namespace
{
bool isSmallRegularFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_size >= 0 && (size_t)info.st_size <= SafeXml::maxDocumentBytes;
}

/** XML white space: the only kind the reader takes between markup. */
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isAsciiNameStart(char c)
{
    return std::isalpha((unsigned char)c) || c == '_' || c == ':';
}

bool isAsciiNameChar(char c)
{
    return std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == ':' || c == '.';
}

/** Strict UTF-8 with no NUL and no control character but tab and the line breaks: JUCE's writer
    writes the others as references, and a document of ours never holds them raw. */
bool isCleanUtf8(const char* text, size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + size;
    while (p < end)
    {
        const juce::uint32 first = *p;
        if (first < 0x80)
        {
            if (first < 0x20 && first != '\t' && first != '\n' && first != '\r')
                return false;
            ++p;
            continue;
        }
        int extra = 0;
        juce::uint32 code = 0, least = 0;
        if ((first & 0xe0) == 0xc0)
            extra = 1, code = first & 0x1f, least = 0x80;
        else if ((first & 0xf0) == 0xe0)
            extra = 2, code = first & 0x0f, least = 0x800;
        else if ((first & 0xf8) == 0xf0)
            extra = 3, code = first & 0x07, least = 0x10000;
        else
            return false;
        if (end - p <= extra)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            if ((p[k] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[k] & 0x3fu);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += extra + 1;
    }
    return true;
}

/** Reads a document from outside in one pass, with an explicit stack in place of recursion, into
    the reader's own light tree (SafeXmlOutline), refusing the document as soon as it passes a bound.
    It reads what JUCE's writer writes the way JUCE's parser reads it (attribute values byte for
    byte, references decoded, line breaks of text as JUCE turns them, white-space text dropped) and
    refuses every construct where JUCE's lenient parser would read something other than what a
    writer meant: a name that is not an XML name, an unquoted value, a broken or unknown reference,
    a repeated attribute, an end tag that closes another element, a declaration, a processing
    instruction inside the root, a comment holding "--", text outside the root.
    Every step costs time linear in the bytes read: names are found by hashing, and a repeated
    attribute by the start tag that last used its name. Nothing is shared with another reading:
    JUCE's pooled names are made only when an accepted document becomes a JUCE tree. */
class TreeReader
{
public:
    TreeReader(const char* textToRead, size_t sizeToRead, int maxDepthToUse)
        : text(textToRead), size(sizeToRead), maxDepth(maxDepthToUse)
    {
    }

    /** The document, or null when the text is refused. */
    std::unique_ptr<SafeXmlOutline> read()
    {
        if (!check())
            return nullptr;
        return std::move(outline);
    }

    /** Whether the text passes every bound. */
    bool check()
    {
        if (!skipMisc() || pos >= size || text[pos] != '<' || !readStartTag())
            return false;
        while (!open.empty())
        {
            if (pos >= size)
                return fail("an element left open");
            if (text[pos] != '<' || startsWith("<!--"))
            {
                if (!readText())
                    return false;
            }
            else if (startsWith("</"))
            {
                if (!readEndTag())
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                if (!readCData())
                    return false;
            }
            else if (startsWith("<!") || startsWith("<?"))
            {
                return fail("a declaration or processing instruction inside the root");
            }
            else if (!readStartTag())
            {
                return false;
            }
        }
        if (!skipMisc() || pos != size)
            return fail("text after the root");
        return true;
    }

private:
    const char* const text;
    const size_t size;
    const int maxDepth;
    size_t pos = 0;
    std::unique_ptr<SafeXmlOutline> outline = std::make_unique<SafeXmlOutline>();
    /** A distinct name of the document: its index in the outline, and the start tag that last used
        it for an attribute (to find an attribute named twice). */
    struct Name
    {
        int index = 0;
        int lastTag = -1;
    };
    std::unordered_map<std::string_view, Name, TextHash> names;
    /** The elements open at pos, innermost last: their index and name as written. */
    std::vector<std::pair<int, std::string_view>> open;
    int nodes = 0, tags = 0, attributes = 0;
    std::string buffer;

    bool fail([[maybe_unused]] const char* why) const
    {
        DBG("Refused XML at byte " << (juce::int64)pos << ": " << why);
        return false;
    }

    bool startsWith(const char* prefix) const
    {
        const auto length = std::strlen(prefix);
        return size - pos >= length && std::memcmp(text + pos, prefix, length) == 0;
    }

    /** Moves past "end" searched from pos; false when the text holds none. */
    bool skipPast(const char* end)
    {
        const auto length = std::strlen(end);
        const auto* found = std::search(text + pos, text + size, end, end + length);
        if (found == text + size)
            return false;
        pos = (size_t)(found - text) + length;
        return true;
    }

    bool skipSpace()
    {
        const auto start = pos;
        while (pos < size && isSpace(text[pos]))
            ++pos;
        return pos != start;
    }

    /** At "<!--": ends at the first "-->" after the opening, as JUCE's parser ends it ("<!-->" is
        no whole comment); a comment holding "--" is no comment of XML and is refused. */
    bool skipComment()
    {
        pos += 4;
        const auto start = pos;
        if (!skipPast("-->"))
            return fail("an unclosed comment");
        const std::string_view body(text + start, pos - 3 - start);
        return body.find("--") == std::string_view::npos || fail("a comment holding \"--\"");
    }

    /** White space, comments and processing instructions (the XML declaration among them) before
        and after the root. */
    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<!--"))
            {
                if (!skipComment())
                    return false;
            }
            else if (startsWith("<?"))
            {
                pos += 2;
                if (!skipPast("?>"))
                    return fail("an unclosed processing instruction");
            }
            else
            {
                return true;
            }
        }
    }

    /** The end of the name that starts at from: ASCII name characters and every byte of a
        multi-byte character, which takeName then checks. */
    size_t nameEnd(size_t from) const
    {
        while (from < size && (isAsciiNameChar(text[from]) || (unsigned char)text[from] >= 0x80))
            ++from;
        return from;
    }

    /** The name at text[from, end) when JUCE's parser reads it whole and its elements take it
        (XML's name characters that are letters or digits), counted among the distinct names;
        null when it is refused. */
    Name* takeName(size_t from, size_t end)
    {
        const std::string_view key(text + from, end - from);
        if (const auto known = names.find(key); known != names.end())
            return &known->second;
        if (key.empty() || (!isAsciiNameStart(key[0]) && (unsigned char)key[0] < 0x80))
            return fail("a missing or invalid name"), nullptr;
        if (!std::all_of(key.begin(), key.end(), [](char c) { return (unsigned char)c < 0x80; }))
        {
            const auto string = juce::String::fromUTF8(key.data(), (int)key.size());
            if (!juce::XmlElement::isValidXmlName(string))
                return fail("an invalid name"), nullptr;
            for (auto p = string.getCharPointer(); !p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                if (c >= 0x80 && !juce::CharacterFunctions::isLetterOrDigit(c))
                    return fail("a name JUCE's parser would end early"), nullptr;
            }
        }
        if (names.size() >= SafeXml::maxDistinctNames)
            return fail("more distinct names than a document may have"), nullptr;
        return &names.emplace(key, Name{outline->addName(key)}).first->second;
    }

    /** Decodes the reference at pos ("&") as JUCE's parser does and moves past it: one of the five
        predefined entities (in any letter case, as JUCE takes them) or a decimal or hexadecimal
        code point of a character. 0 for anything else, where JUCE's parser would read on to the
        next ";" or past the value's quote. */
    juce::uint32 readReference()
    {
        const char* p = text + pos + 1;
        const auto left = size - pos - 1;
        static constexpr std::pair<const char*, char> entities[] = {
            {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
        for (const auto& [name, character] : entities)
        {
            const auto length = std::strlen(name);
            if (left >= length &&
                std::equal(name, name + length, p,
                           [](char lower, char c) { return lower == std::tolower((unsigned char)c); }))
            {
                pos += 1 + length;
                return (juce::uint32)character;
            }
        }
        if (left < 2 || p[0] != '#')
            return 0;
        const bool hex = p[1] == 'x' || p[1] == 'X';
        const size_t first = hex ? 2 : 1, maxDigits = hex ? 8 : 12;
        juce::uint64 code = 0;
        size_t k = first;
        for (; k < left && k - first < maxDigits; ++k)
        {
            const int digit =
                hex ? juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)p[k])
                    : (std::isdigit((unsigned char)p[k]) ? p[k] - '0' : -1);
            if (digit < 0)
                break;
            code = code * (hex ? 16 : 10) + (juce::uint64)digit;
        }
        if (k == first || k >= left || p[k] != ';' || code == 0 || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff))
            return 0;
        pos += 1 + k + 1;
        return (juce::uint32)code;
    }

    /** An element of the name (null for a text) with the attributes read since the last one. */
    bool addNode(const Name* name, std::string_view key, bool staysOpen, std::string nodeText = {})
    {
        if (++nodes > SafeXml::maxElements)
            return fail("more elements than a document may have");
        outline->addElement(open.empty() ? -1 : open.back().first, name == nullptr ? -1 : name->index,
                            std::move(nodeText));
        if (staysOpen)
        {
            if ((int)open.size() >= maxDepth)
                return fail("elements nested deeper than a document may go");
            open.emplace_back(outline->getNumElements() - 1, key);
        }
        return true;
    }

    /** At "<" and a name: the element, its attributes and its place in the tree. */
    bool readStartTag()
    {
        const auto nameStart = pos + 1;
        pos = nameEnd(nameStart);
        const auto nameStop = pos;
        auto* name = takeName(nameStart, pos);
        if (name == nullptr)
            return false;
        const auto tag = tags++;
        int tagAttributes = 0;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (pos >= size)
                return fail("an unclosed start tag");
            if (text[pos] == '>' || startsWith("/>"))
            {
                const bool staysOpen = text[pos] == '>';
                pos += staysOpen ? 1 : 2;
                return addNode(name, std::string_view(text + nameStart, nameStop - nameStart), staysOpen);
            }
            if (!spaced)
                return fail("an attribute not set apart by white space");
            const auto attributeStart = pos;
            pos = nameEnd(attributeStart);
            auto* attribute = takeName(attributeStart, pos);
            if (attribute == nullptr)
                return false;
            if (++tagAttributes > SafeXml::maxAttributesPerElement)
                return fail("more attributes in one element than a document may have");
            if (++attributes > SafeXml::maxAttributes)
                return fail("more attributes than a document may have");
            if (attribute->lastTag == tag)
                return fail("an attribute named twice");
            attribute->lastTag = tag;
            skipSpace();
            if (pos >= size || text[pos] != '=')
                return fail("an attribute without a value");
            ++pos;
            skipSpace();
            std::string value;
            if (!readValue(value))
                return false;
            outline->addAttribute(attribute->index, std::move(value));
        }
    }

    /** At the opening quote: the value as JUCE's parser reads it, byte for byte but for the
        references it decodes. */
    bool readValue(std::string& value)
    {
        if (pos >= size || (text[pos] != '"' && text[pos] != '\''))
            return fail("an unquoted value");
        const char quote = text[pos++];
        auto start = pos;
        bool decoded = false;
        buffer.clear();
        for (;;)
        {
            if (pos >= size)
                return fail("an unclosed value");
            const char c = text[pos];
            if (c == quote)
                break;
            if (c != '&')
            {
                ++pos;
                continue;
            }
            buffer.append(text + start, pos - start);
            const auto code = readReference();
            if (code == 0)
                return fail("a broken or unknown reference");
            TextDecoder::appendUtf8(buffer, code);
            start = pos;
            decoded = true;
        }
        if (decoded)
        {
            buffer.append(text + start, pos - start);
            value = buffer;
        }
        else
        {
            value.assign(text + start, pos - start);
        }
        ++pos;
        return true;
    }

    /** At "</": closes the innermost open element, whose name it must give. */
    bool readEndTag()
    {
        const auto nameStart = pos + 2;
        pos = nameEnd(nameStart);
        if (std::string_view(text + nameStart, pos - nameStart) != open.back().second)
            return fail("an end tag of another element");
        skipSpace();
        if (pos >= size || text[pos] != '>')
            return fail("an unclosed end tag");
        ++pos;
        open.pop_back();
        return true;
    }

    /** At "<![CDATA[": one text element of what it holds, as JUCE's parser makes it. */
    bool readCData()
    {
        pos += 9;
        const auto start = pos;
        if (!skipPast("]]>"))
            return fail("an unclosed CDATA section");
        return addNode(nullptr, {}, false, std::string(text + start, pos - 3 - start));
    }

    /** Text up to the next markup other than a comment: one text element, as JUCE's parser makes
        it (references decoded, a carriage return with or without a line feed after it read as a
        line feed), or nothing when it is all white space. */
    bool readText()
    {
        buffer.clear();
        bool content = false;
        const auto note = [&content](juce::juce_wchar c)
        { content = content || !juce::CharacterFunctions::isWhitespace(c); };
        while (pos < size)
        {
            const char c = text[pos];
            if (c == '<')
            {
                if (!startsWith("<!--"))
                    break;
                if (!skipComment())
                    return false;
            }
            else if (c == '&')
            {
                const auto code = readReference();
                if (code == 0)
                    return fail("a broken or unknown reference");
                TextDecoder::appendUtf8(buffer, code);
                note((juce::juce_wchar)code);
            }
            else if (c == '\r')
            {
                buffer += '\n';
                pos += pos + 1 < size && text[pos + 1] == '\n' ? 2 : 1;
            }
            else if ((unsigned char)c < 0x80)
            {
                buffer += c;
                note((juce::juce_wchar)c);
                ++pos;
            }
            else
            {
                auto character = juce::CharPointer_UTF8(text + pos);
                const auto* start = character.getAddress();
                note(character.getAndAdvance());
                buffer.append(start, (size_t)(character.getAddress() - start));
                pos += (size_t)(character.getAddress() - start);
            }
        }
        if (pos >= size)
            return fail("an element left open");
        if (!content)
            return true;
        return addNode(nullptr, {}, false, buffer);
    }
};

/** The checks before the reader: size and encoding. */
bool passesFirstChecks(const char* text, size_t size)
{
    if (text == nullptr || size > SafeXml::maxDocumentBytes)
    {
        DBG("Refused XML of " << (juce::int64)size << " bytes, more than the "
                              << (int)SafeXml::maxDocumentBytes << " a document may have");
        return false;
    }
    if (!isCleanUtf8(text, size))
    {
        DBG("Refused XML that is not valid UTF-8 or holds control characters");
        return false;
    }
    return true;
}

std::unique_ptr<SafeXmlOutline> readDocument(const char* text, size_t size, int maxDepth)
{
    if (!passesFirstChecks(text, size))
        return nullptr;
    return TreeReader(text, size, maxDepth).read();
}

std::unique_ptr<juce::XmlElement> treeOf(const std::unique_ptr<SafeXmlOutline>& outline)
{
    return outline != nullptr ? outline->toXml() : nullptr;
}

bool checkDocument(const char* text, size_t size, int maxDepth)
{
    return passesFirstChecks(text, size) && TreeReader(text, size, maxDepth).check();
}
} // namespace

bool SafeXml::isReadableDocument(const juce::File& file)
{
    struct stat info;
    const auto path = file.getFullPathName();
    return path.isNotEmpty() && ::stat(path.toRawUTF8(), &info) == 0 && isSmallRegularFile(info);
}

bool SafeXml::readFile(const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
    // Opening without blocking returns at once for a FIFO with no writer; the type is then checked
    // on what was opened, so a file swapped after a check is never read.
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && isSmallRegularFile(info);
    if (ok)
    {
        // One byte more than allowed tells a file that grew since fstat from one that did not.
        bytes.setSize((size_t)info.st_size + 1);
        size_t total = 0;
        while (total < bytes.getSize())
        {
            const auto n = ::read(fd, static_cast<char*>(bytes.getData()) + total, bytes.getSize() - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += (size_t)n;
        }
        ok = total <= maxDocumentBytes;
        bytes.setSize(ok ? total : 0);
    }
    ::close(fd);
    if (!ok)
    {
        DBG("Refused " << path << ": not a regular file of at most " << (int)maxDocumentBytes << " bytes");
    }
    return ok;
}

bool SafeXml::isAcceptable(const char* text, size_t size)
{
    return checkDocument(text, size, maxNesting);
}

juce::MemoryBlock SafeXml::write(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    return SafeXmlWriter::write(xml, format);
}

juce::String SafeXml::toString(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    const auto bytes = write(xml, format);
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int)bytes.getSize());
}

bool SafeXml::isNestingWithin(const char* text, size_t size, int maxDepth)
{
    return checkDocument(text, size, maxDepth);
}

std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::String& text)
{
    return treeOf(readOutline(text));
}

std::unique_ptr<juce::XmlElement> SafeXml::parseUtf8(const char* text, size_t size)
{
    return treeOf(readOutlineUtf8(text, size));
}

std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::File& file)
{
    return treeOf(readOutline(file));
}

std::unique_ptr<SafeXmlOutline> SafeXml::readOutline(const juce::String& text)
{
    return readDocument(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxNesting);
}

std::unique_ptr<SafeXmlOutline> SafeXml::readOutlineUtf8(const char* text, size_t size)
{
    return readDocument(text, size, maxNesting);
}

std::unique_ptr<SafeXmlOutline> SafeXml::readOutline(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!readFile(file, bytes))
        return nullptr;
    std::string decoded;
    const auto text = TextDecoder::toUtf8(
        std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()), decoded);
    if (!text.has_value())
    {
        DBG("Refused " << file.getFullPathName() << ": broken UTF-16");
        return nullptr;
    }
    return readDocument(text->data(), text->size(), maxNesting);
}
} // namespace quorin
