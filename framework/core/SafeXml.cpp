#include "framework/core/SafeXml.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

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
            // A start tag: find its end outside quoted attribute values, and weigh each value's
            // entity references by its length (JUCE's parser copies the value read so far once per
            // reference, so that work grows with the product).
            char quote = 0;
            size_t end = i + 1, valueStart = 0, nameStart = 0;
            juce::uint64 references = 0;
            for (; end < size; ++end)
            {
                if (quote != 0)
                {
                    references += text[end] == '&' ? 1 : 0;
                    if (text[end] == quote)
                    {
                        quote = 0;
                        entityWork += references * (juce::uint64)(end - valueStart);
                    }
                    continue;
                }
                if (isNameByte(text[end]))
                {
                    nameStart = nameStart != 0 ? nameStart : end;
                    continue;
                }
                if (nameStart != 0 && !isValidName(text + nameStart, end - nameStart))
                    return false;
                nameStart = 0;
                if (text[end] == '"' || text[end] == '\'')
                {
                    quote = text[end];
                    valueStart = end;
                    references = 0;
                }
                else if (text[end] == '>')
                    break;
            }
            if (nameStart != 0 && !isValidName(text + nameStart, end - nameStart))
                return false;
            if (quote != 0)
                entityWork += references * (juce::uint64)(end - valueStart);
            if (entityWork > maxEntityWork)
                return false;
            if (end >= size || text[end - 1] != '/')
                if (++depth > maxDepth)
                    return false;
            i = end;
        }
    }
    return true;
}
} // namespace quorin
