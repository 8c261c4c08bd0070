#include "framework/core/TextDecoder.h"

#include <cstdint>

namespace quorin
{
namespace
{
bool decodeUtf16(std::string_view units, bool bigEndian, std::string& out)
{
    if (units.size() % 2 != 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(units.data());
    const auto count = units.size() / 2;
    const auto unitAt = [p, bigEndian](size_t i) -> std::uint32_t
    {
        const std::uint32_t a = p[2 * i], b = p[2 * i + 1];
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Most text is in the basic plane: three bytes of UTF-8 at most per unit.
    out.clear();
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i)
    {
        auto code = unitAt(i);
        if (code >= 0xd800 && code <= 0xdfff)
        {
            const auto low = i + 1 < count ? unitAt(i + 1) : 0u;
            if (code > 0xdbff || low < 0xdc00 || low > 0xdfff)
                return false;
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            ++i;
        }
        TextDecoder::appendUtf8(out, code);
    }
    return true;
}
} // namespace

void TextDecoder::appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80)
    {
        out += (char)code;
    }
    else if (code < 0x800)
    {
        out += (char)(0xc0 | (code >> 6));
        out += (char)(0x80 | (code & 0x3f));
    }
    else if (code < 0x10000)
    {
        out += (char)(0xe0 | (code >> 12));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    }
    else
    {
        out += (char)(0xf0 | (code >> 18));
        out += (char)(0x80 | ((code >> 12) & 0x3f));
        out += (char)(0x80 | ((code >> 6) & 0x3f));
        out += (char)(0x80 | (code & 0x3f));
    }
}

std::optional<std::string_view> TextDecoder::toUtf8(std::string_view bytes, std::string& decoded)
{
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff"))
    {
        if (!decodeUtf16(bytes.substr(2), bytes[0] == '\xfe', decoded))
            return std::nullopt;
        return std::string_view(decoded);
    }
    if (bytes.substr(0, 3) == "\xef\xbb\xbf")
        return bytes.substr(3);
    return bytes;
}
} // namespace quorin
