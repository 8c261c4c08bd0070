#include "framework/core/SafeXml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace quorin
{
std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::String& text)
{
    if (!isAcceptable(text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> SafeXml::parseUtf8(const char* text, size_t size)
{
    if (text == nullptr || size > maxDocumentBytes || !juce::CharPointer_UTF8::isValidString(text, (int)size))
    {
        DBG("Refused XML that is not valid UTF-8 or larger than a document may be");
        return nullptr;
    }
    return parse(juce::String::fromUTF8(text, (int)size));
}

std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!readFile(file, bytes))
        return nullptr;
    return parse(juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize()));
}

namespace
{
bool isSmallRegularFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_size >= 0 && (size_t)info.st_size <= SafeXml::maxDocumentBytes;
}

/** The bytes JUCE's parser may take into a name: its ASCII name characters, and any byte of a
    multi-byte sequence (it takes letters and digits of every script). */
bool isNameByte(char c)
{
    return (unsigned char)c >= 0x80 || std::isalnum((unsigned char)c) || c == '_' || c == '-' || c == ':' ||
           c == '.';
}

bool isValidName(const char* name, size_t length)
{
    const auto isAsciiStart = [](char c) { return std::isalpha((unsigned char)c) || c == '_' || c == ':'; };
    if (std::all_of(name, name + length, [](char c) { return (unsigned char)c < 0x80; }))
        return length > 0 && isAsciiStart(name[0]);
    return juce::CharPointer_UTF8::isValidString(name, (int)length) &&
           juce::XmlElement::isValidXmlName(
               juce::String(juce::CharPointer_UTF8(name), juce::CharPointer_UTF8(name + length)));
}

/** The length of the character or entity reference at text[0] ("&"), or 0 when it is not one of
    the forms XML writers use: a predefined entity, or a decimal or hexadecimal code point. JUCE's
    parser reads any other "&" on to the next ";" or past a quote, ending the value elsewhere. */
size_t referenceLength(const char* text, size_t size)
{
    // JUCE's parser takes the predefined entities in any letter case.
    for (const char* entity : {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;"})
    {
        const auto length = std::strlen(entity);
        if (size >= length &&
            std::equal(entity, entity + length, text,
                       [](char lower, char c) { return lower == std::tolower((unsigned char)c); }))
            return length;
    }
    if (size < 2 || text[1] != '#')
        return 0;
    const bool hex = size > 2 && (text[2] == 'x' || text[2] == 'X');
    const size_t first = hex ? 3 : 2, maxDigits = hex ? 8 : 12;
    juce::uint64 code = 0;
    size_t k = first;
    for (; k < size && k - first < maxDigits; ++k)
    {
        const int digit =
            hex ? juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)text[k])
                : (std::isdigit((unsigned char)text[k]) ? text[k] - '0' : -1);
        if (digit < 0)
            break;
        code = code * (hex ? 16 : 10) + (juce::uint64)digit;
    }
    const bool wellFormed = k > first && k < size && text[k] == ';' && code > 0 && code <= 0x10ffff;
    return wellFormed ? k + 1 : 0;
}

struct StartTag
{
    size_t end = 0;              // the index of its ">", or the text's size
    juce::uint64 entityWork = 0; // references x value length, summed over its values
    bool readAsWritten = true;   // JUCE's parser reads its names and values as a writer wrote them
    int attributes = 0;          // the names after the element's own
};

/** The distinct element and attribute names of a document. JUCE keeps every attribute name in one
    sorted pool, inserting each new one in place, so a document of many distinct names takes time
    that grows with the square of their number. */
class NameCount
{
public:
    explicit NameCount(size_t limitToUse) : limit(limitToUse) {}

    /** False once the document holds more distinct names than the limit. */
    bool add(const char* name, size_t length)
    {
        names.insert(std::string_view(name, length));
        return names.size() <= limit;
    }

private:
    size_t limit;
    std::unordered_set<std::string_view> names;
};

/** Scans the start tag at text[from] ("<"): its end outside quoted values, the entity work of the
    values (JUCE's parser copies the value read so far once per reference, so that work grows with
    the product), and whether JUCE's parser would read it the way this scan does: every word a valid
    name, every "=" followed by a quoted value and every quoted value led by an "=", every reference in a
   value well formed and no "<" outside the values (JUCE's parser skips comments and processing instructions
   there). Where JUCE's parser would not, it ends the tag or the value at another place and may take text
   after it for elements with any name. */
StartTag scanStartTag(const char* text, size_t size, size_t from, NameCount& names)
{
    StartTag tag;
    int words = 0;
    char quote = 0;
    bool valueDue = false;
    size_t end = from + 1, valueStart = 0, nameStart = 0;
    juce::uint64 references = 0;
    const auto fail = [&]
    {
        tag.readAsWritten = false;
        tag.end = end;
        return tag;
    };
    for (; end < size; ++end)
    {
        const char c = text[end];
        if (quote != 0)
        {
            if (c == '&')
            {
                const auto length = referenceLength(text + end, size - end);
                if (length == 0)
                    return fail();
                ++references;
                end += length - 1;
            }
            else if (c == quote)
            {
                quote = 0;
                tag.entityWork += references * (juce::uint64)(end - valueStart);
            }
            continue;
        }
        if (isNameByte(c) && !valueDue)
        {
            nameStart = nameStart != 0 ? nameStart : end;
            continue;
        }
        if (nameStart != 0)
        {
            if (!isValidName(text + nameStart, end - nameStart) ||
                !names.add(text + nameStart, end - nameStart))
                return fail();
            ++words;
        }
        nameStart = 0;
        if (c == '"' || c == '\'')
        {
            // A quote that no "=" leads up to ends JUCE's reading of the tag there.
            if (!valueDue)
                return fail();
            quote = c;
            valueStart = end;
            references = 0;
            valueDue = false;
        }
        else if ((valueDue && !juce::CharacterFunctions::isWhitespace(c)) || c == '<')
            return fail();
        else if (c == '=')
            valueDue = true;
        else if (c == '>')
            break;
    }
    if (nameStart != 0)
    {
        if (!isValidName(text + nameStart, end - nameStart) || !names.add(text + nameStart, end - nameStart))
            return fail();
        ++words;
    }
    if (quote != 0)
        tag.entityWork += references * (juce::uint64)(end - valueStart);
    tag.end = end;
    tag.attributes = juce::jmax(0, words - 1);
    return tag;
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
    if (size > maxDocumentBytes)
    {
        DBG("Refused XML of " << (juce::int64)size << " bytes, more than the " << (int)maxDocumentBytes
                              << " a document may have");
        return false;
    }
    // JUCE's parser steps back over bytes it has read; in text that is not valid UTF-8 a step
    // back can land before an earlier "&", and parsing never ends.
    if (!juce::CharPointer_UTF8::isValidString(text, (int)size))
    {
        DBG("Refused XML that is not valid UTF-8");
        return false;
    }
    if (hasDeclarations(text, size))
    {
        DBG("Refused XML with a document type or entity declaration");
        return false;
    }
    return isWithinLimits(text, size, maxNesting, maxEntityWork);
}

bool SafeXml::hasDeclarations(const char* text, size_t size)
{
    const auto matchesAt = [&](size_t i, const char* word)
    {
        const auto length = std::strlen(word);
        if (size - i < length)
            return false;
        for (size_t k = 0; k < length; ++k)
            if (std::toupper((unsigned char)text[i + k]) != word[k])
                return false;
        return true;
    };

    for (size_t i = 0; i + 1 < size; ++i)
        if (text[i] == '<' && text[i + 1] == '!' &&
            (matchesAt(i + 2, "DOCTYPE") || matchesAt(i + 2, "ENTITY")))
            return true;
    return false;
}

bool SafeXml::isNestingWithin(const char* text, size_t size, int maxDepth)
{
    return isWithinLimits(text, size, maxDepth, std::numeric_limits<juce::uint64>::max());
}

bool SafeXml::isWithinLimits(const char* text, size_t size, int maxDepth, juce::uint64 maxEntityWork)
{
    juce::uint64 entityWork = 0;
    NameCount names(maxDistinctNames);
    int elements = 0;

    const auto skipPast = [&](size_t from, const char* end)
    {
        const auto* found = std::search(text + from, text + size, end, end + std::strlen(end));
        return (size_t)(found - text) + std::strlen(end);
    };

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
            const auto tag = scanStartTag(text, size, i, names);
            entityWork += tag.entityWork;
            if (!tag.readAsWritten || entityWork > maxEntityWork)
                return false;
            if (++elements > maxElements || tag.attributes > maxAttributesPerElement)
            {
                DBG("Refused XML with more elements, or attributes in one element, than a document may have");
                return false;
            }
            const auto end = tag.end;
            if (end >= size || text[end - 1] != '/')
                if (++depth > maxDepth)
                    return false;
            i = end;
        }
    }
    return true;
}
} // namespace quorin
