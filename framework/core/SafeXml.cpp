#include "framework/core/SafeXml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorin
{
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

/** An attribute value that holds references: where its name and quotes are, which start tag
    (counted from 0 in document order) and which of its attributes it is. */
struct ValueWithReferences
{
    size_t element = 0;
    int attribute = 0;
    size_t nameStart = 0, nameLength = 0;
    size_t open = 0, close = 0; // the indices of its quotes
    bool nameRepeated = false;  // another attribute of the tag has the same name
};

struct StartTag
{
    size_t end = 0;            // the index of its ">", or the text's size
    bool readAsWritten = true; // JUCE's parser reads its names and values as a writer wrote them
    int attributes = 0;        // the names after the element's own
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

/** Scans the start tag at text[from] ("<"): its end outside quoted values, the values that hold
    references (added to values, for element number ordinal), and whether JUCE's parser would read
    it the way this scan does: every word a valid name, every "=" followed by a quoted value and
    every quoted value led by an "=", every reference in a value well formed and no "<" outside the
    values (JUCE's parser skips comments and processing instructions there). Where JUCE's parser
    would not, it ends the tag or the value at another place and may take text after it for
    elements with any name. */
StartTag scanStartTag(const char* text, size_t size, size_t from, size_t ordinal, NameCount& names,
                      std::vector<ValueWithReferences>& values)
{
    StartTag tag;
    int words = 0;
    char quote = 0;
    bool valueDue = false, valueHasReferences = false;
    size_t end = from + 1, valueStart = 0, nameStart = 0, lastNameStart = 0, lastNameLength = 0;
    const auto firstValue = values.size();
    std::vector<std::string_view> valueNames;
    const auto fail = [&]
    {
        tag.readAsWritten = false;
        tag.end = end;
        values.resize(firstValue);
        return tag;
    };
    const auto endName = [&]
    {
        if (!isValidName(text + nameStart, end - nameStart) || !names.add(text + nameStart, end - nameStart))
            return false;
        ++words;
        lastNameStart = nameStart;
        lastNameLength = end - nameStart;
        return true;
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
                valueHasReferences = true;
                end += length - 1;
            }
            else if (c == quote)
            {
                quote = 0;
                if (valueHasReferences)
                    values.push_back({ordinal, words - 2, lastNameStart, lastNameLength, valueStart, end});
            }
            continue;
        }
        if (isNameByte(c) && !valueDue)
        {
            nameStart = nameStart != 0 ? nameStart : end;
            continue;
        }
        if (nameStart != 0 && !endName())
            return fail();
        nameStart = 0;
        if (c == '"' || c == '\'')
        {
            // A quote that no "=" leads up to ends JUCE's reading of the tag there.
            if (!valueDue)
                return fail();
            quote = c;
            valueStart = end;
            valueNames.emplace_back(text + lastNameStart, lastNameLength);
            valueHasReferences = false;
            valueDue = false;
        }
        else if ((valueDue && !juce::CharacterFunctions::isWhitespace(c)) || c == '<')
            return fail();
        else if (c == '=')
            valueDue = true;
        else if (c == '>')
            break;
    }
    if (nameStart != 0 && !endName())
        return fail();
    // A value left open at the end of the text is no value JUCE's parser reads.
    tag.end = end;
    tag.attributes = juce::jmax(0, words - 1);

    if (values.size() > firstValue)
    {
        // Values set after parsing are found by name: a name used twice in the tag is marked.
        std::unordered_map<std::string_view, int> uses;
        for (const auto& name : valueNames)
            ++uses[name];
        for (auto v = firstValue; v < values.size(); ++v)
            values[v].nameRepeated =
                uses[std::string_view(text + values[v].nameStart, values[v].nameLength)] > 1;
    }
    return tag;
}

/** Walks the document's markup as JUCE's parser would: false when it is refused (see
    isWithinLimits); values receives every attribute value that holds references. */
bool scanDocument(const char* text, size_t size, int maxDepth, std::vector<ValueWithReferences>& values)
{
    NameCount names(SafeXml::maxDistinctNames);
    size_t elements = 0;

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
            const auto tag = scanStartTag(text, size, i, elements, names, values);
            if (!tag.readAsWritten)
                return false;
            if (++elements > (size_t)SafeXml::maxElements ||
                tag.attributes > SafeXml::maxAttributesPerElement)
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

/** The code point of a reference that referenceLength accepted, read as JUCE's parser reads it. */
juce::uint32 referenceCode(const char* reference)
{
    if (reference[1] != '#')
    {
        switch (std::tolower((unsigned char)reference[1]))
        {
            case 'l':
                return '<';
            case 'g':
                return '>';
            case 'q':
                return '"';
            default:
                return std::tolower((unsigned char)reference[2]) == 'm' ? '&' : '\'';
        }
    }
    const bool hex = reference[2] == 'x' || reference[2] == 'X';
    juce::uint32 code = 0;
    for (const char* c = reference + (hex ? 3 : 2); *c != ';'; ++c)
        code =
            hex ? (code << 4) | (juce::uint32)juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)*c)
                : code * 10 + (juce::uint32)(*c - '0');
    return code;
}

void appendUtf8(std::string& out, juce::uint32 code)
{
    char bytes[4];
    auto writer = juce::CharPointer_UTF8(bytes);
    writer.write((juce::juce_wchar)code);
    out.append(bytes, (size_t)(writer.getAddress() - bytes));
}

/** The value between the quotes with its references decoded, as UTF-8. */
std::string decodeValue(const char* text, const ValueWithReferences& value)
{
    std::string decoded;
    decoded.reserve(value.close - value.open);
    for (size_t i = value.open + 1; i < value.close; ++i)
    {
        if (text[i] != '&')
        {
            decoded += text[i];
            continue;
        }
        const auto length = referenceLength(text + i, value.close - i);
        appendUtf8(decoded, referenceCode(text + i));
        i += length - 1;
    }
    return decoded;
}

/** A decoded value that could not be put in the text as it reads: set after parsing. */
struct LateValue
{
    size_t element;
    juce::String name, value;
};

/** The text for JUCE's parser, with no references left in attribute values. A decoded value
    goes in as plain text, between the other kind of quote where it holds one; one holding "&" or
    both kinds of quote is left empty there and set after parsing. */
struct PreparedText
{
    std::string text;
    std::vector<LateValue> late;
};

std::optional<PreparedText> prepareText(const char* text, size_t size,
                                        const std::vector<ValueWithReferences>& values)
{
    PreparedText prepared;
    prepared.text.reserve(size);
    juce::uint64 lateWork = 0;
    size_t copied = 0;
    for (const auto& value : values)
    {
        auto decoded = decodeValue(text, value);
        const bool doubleQuote = decoded.find('"') != std::string::npos;
        const bool singleQuote = decoded.find('\'') != std::string::npos;
        prepared.text.append(text + copied, value.open - copied);
        copied = value.close + 1;
        if (decoded.find('&') == std::string::npos && !(doubleQuote && singleQuote))
        {
            const char quote = doubleQuote ? '\'' : '"';
            prepared.text += quote;
            prepared.text += decoded;
            prepared.text += quote;
            continue;
        }
        lateWork += (juce::uint64)value.attribute + 1;
        if (value.nameRepeated || lateWork > SafeXml::maxLateValueWork)
        {
            DBG("Refused XML with more attribute values to set after parsing than a document may have");
            return std::nullopt;
        }
        prepared.text += "\"\"";
        prepared.late.push_back({value.element,
                                 juce::String::fromUTF8(text + value.nameStart, (int)value.nameLength),
                                 juce::String::fromUTF8(decoded.data(), (int)decoded.size())});
    }
    prepared.text.append(text + copied, size - copied);
    return prepared;
}

/** Sets the late values on the parsed elements, counted in document order as the scan counted
    their start tags. False when an element does not hold the emptied attribute. */
bool setLateValues(juce::XmlElement& element, const std::vector<LateValue>& late, size_t& ordinal,
                   size_t& next)
{
    if (element.isTextElement())
        return true;
    const auto own = ordinal++;
    for (; next < late.size() && late[next].element == own; ++next)
    {
        const auto& value = late[next];
        if (!element.hasAttribute(value.name) || element.getStringAttribute(value.name).isNotEmpty())
            return false;
        element.setAttribute(value.name, value.value);
    }
    for (auto* child : element.getChildIterator())
        if (!setLateValues(*child, late, ordinal, next))
            return false;
    return true;
}

/** The checks before any scan: size, encoding and declarations. */
bool passesFirstChecks(const char* text, size_t size)
{
    if (text == nullptr || size > SafeXml::maxDocumentBytes)
    {
        DBG("Refused XML of " << (juce::int64)size << " bytes, more than the "
                              << (int)SafeXml::maxDocumentBytes << " a document may have");
        return false;
    }
    // JUCE's parser steps back over bytes it has read; in text that is not valid UTF-8 a step
    // back can land before an earlier "&", and parsing never ends.
    if (!juce::CharPointer_UTF8::isValidString(text, (int)size))
    {
        DBG("Refused XML that is not valid UTF-8");
        return false;
    }
    if (SafeXml::hasDeclarations(text, size))
    {
        DBG("Refused XML with a document type or entity declaration");
        return false;
    }
    return true;
}

/** The document of a text that passed the checks, or null; original is the same text when the
    caller has it as a string already. */
std::unique_ptr<juce::XmlElement> parseChecked(const char* text, size_t size, const juce::String& original)
{
    if (!passesFirstChecks(text, size))
        return nullptr;
    std::vector<ValueWithReferences> values;
    if (!scanDocument(text, size, SafeXml::maxNesting, values))
        return nullptr;
    if (values.empty())
        return juce::parseXML(original.isNotEmpty() ? original : juce::String::fromUTF8(text, (int)size));
    auto prepared = prepareText(text, size, values);
    if (!prepared)
        return nullptr;
    auto xml = juce::parseXML(juce::String::fromUTF8(prepared->text.data(), (int)prepared->text.size()));
    size_t ordinal = 0, next = 0;
    if (xml != nullptr && !setLateValues(*xml, prepared->late, ordinal, next))
        return nullptr;
    return xml;
}

/** Rewrites JUCE's numeric references to characters outside ASCII as UTF-8. JUCE's writer writes
    every "&" of a name or value as "&amp;", so "&#" in its output starts a reference it wrote. */
void referencesToUtf8(const char* text, size_t size, juce::MemoryOutputStream& out)
{
    size_t copied = 0;
    for (size_t i = 0; i + 2 < size; ++i)
    {
        if (text[i] != '&' || text[i + 1] != '#')
            continue;
        juce::uint32 code = 0;
        size_t k = i + 2;
        for (; k < size && k - i < 10 && std::isdigit((unsigned char)text[k]); ++k)
            code = code * 10 + (juce::uint32)(text[k] - '0');
        // Surrogates and the two non-characters have no UTF-8 form a reader takes: they stay.
        const bool asText = k < size && text[k] == ';' && code >= 0x80 && code <= 0x10ffff &&
                            !(code >= 0xd800 && code <= 0xdfff) && code != 0xfffe && code != 0xffff;
        if (!asText)
            continue;
        out.write(text + copied, i - copied);
        char bytes[4];
        auto writer = juce::CharPointer_UTF8(bytes);
        writer.write((juce::juce_wchar)code);
        out.write(bytes, (size_t)(writer.getAddress() - bytes));
        copied = k + 1;
        i = k;
    }
    out.write(text + copied, size - copied);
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
    if (!passesFirstChecks(text, size))
        return false;
    std::vector<ValueWithReferences> values;
    return scanDocument(text, size, maxNesting, values) &&
           (values.empty() || prepareText(text, size, values).has_value());
}

juce::MemoryBlock SafeXml::write(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream juceText;
    xml.writeTo(juceText, format);
    juce::MemoryOutputStream out(juceText.getDataSize());
    referencesToUtf8(static_cast<const char*>(juceText.getData()), juceText.getDataSize(), out);
    return out.getMemoryBlock();
}

juce::String SafeXml::toString(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format)
{
    const auto bytes = write(xml, format);
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int)bytes.getSize());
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
    return isWithinLimits(text, size, maxDepth);
}

bool SafeXml::isWithinLimits(const char* text, size_t size, int maxDepth)
{
    std::vector<ValueWithReferences> values;
    return scanDocument(text, size, maxDepth, values);
}

std::unique_ptr<juce::XmlElement> SafeXml::parse(const juce::String& text)
{
    return parseChecked(text.toRawUTF8(), text.getNumBytesAsUTF8(), text);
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
} // namespace quorin
