#include "framework/controls/ReceivedText.h"

#include "framework/core/TextDecoder.h"

#include <cstring>
#include <string>

namespace quorin
{
namespace
{
/** The length of the well-formed UTF-8 character at the start of the bytes, or 0. */
size_t wholeCharacterAt(const unsigned char* p, size_t available)
{
    const unsigned lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    std::uint32_t code = 0, least = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        code = lead & 0x1fu;
        least = 0x80;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        code = lead & 0x0fu;
        least = 0x800;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    }
    else
        return 0;
    if (length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0u) != 0x80u)
            return 0;
        code = (code << 6) | (p[i] & 0x3fu);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}
} // namespace

ReceivedText::Checked ReceivedText::fromBytes(std::string_view bytes)
{
    std::string decodedFromUtf16;
    const auto decoded = TextDecoder::toUtf8(bytes, decodedFromUtf16);
    // UTF-16 that no writer wrote is checked as the bytes it is: little of it survives.
    const auto utf8 = decoded.value_or(bytes);
    bool dropped = !decoded.has_value();
    std::string kept;
    kept.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;)
    {
        const auto length = p[i] == 0 ? 0 : wholeCharacterAt(p + i, size - i);
        if (length == 0)
        {
            dropped = true;
            ++i;
            continue;
        }
        kept.append(utf8.data() + i, length);
        i += length;
    }
    return {juce::String::fromUTF8(kept.data(), (int)kept.size()), dropped};
}

ReceivedText::Checked ReceivedText::fromString(const juce::String& received)
{
    const char* raw = received.toRawUTF8();
    return fromBytes({raw, std::strlen(raw)});
}

ReceivedText::Checked ReceivedText::fromClipboard()
{
    const auto read = SelectionReader::readClipboard();
    auto checked = fromBytes(read.bytes);
    checked.cut = checked.cut || read.cut || read.unanswered;
    checked.unanswered = read.unanswered;
    return checked;
}
} // namespace quorin
