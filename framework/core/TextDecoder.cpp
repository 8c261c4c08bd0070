#include "framework/core/TextDecoder.h"

#include <cstdint>

namespace quorin
{
namespace
{
/** Writes the UTF-8 form of a code point (not a surrogate) at out; returns the end. */
char* writeUtf8(char* out, std::uint32_t code)
{
    if (code < 0x80)
    {
        *out++ = (char)code;
    }
    else if (code < 0x800)
    {
        *out++ = (char)(0xc0 | (code >> 6));
        *out++ = (char)(0x80 | (code & 0x3f));
    }
    else if (code < 0x10000)
    {
        *out++ = (char)(0xe0 | (code >> 12));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3f));
        *out++ = (char)(0x80 | (code & 0x3f));
    }
    else
    {
        *out++ = (char)(0xf0 | (code >> 18));
        *out++ = (char)(0x80 | ((code >> 12) & 0x3f));
        *out++ = (char)(0x80 | ((code >> 6) & 0x3f));
        *out++ = (char)(0x80 | (code & 0x3f));
    }
    return out;
}

template <bool bigEndian> bool decodeUtf16(std::string_view units, std::string& decoded)
{
    if (units.size() % 2 != 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(units.data());
    const auto count = units.size() / 2;
    const auto unitAt = [p](size_t i) -> std::uint32_t
    {
        const std::uint32_t a = p[2 * i], b = p[2 * i + 1];
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // A unit takes three bytes of UTF-8 at most; a pair of them takes four.
    decoded.resize(count * 3);
    auto* out = decoded.data();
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
        out = writeUtf8(out, code);
    }
    decoded.resize((size_t)(out - decoded.data()));
    return true;
}
} // namespace

void TextDecoder::appendUtf8(std::string& out, std::uint32_t code)
{
    char bytes[4];
    out.append(bytes, (size_t)(writeUtf8(bytes, code) - bytes));
}

std::optional<std::string_view> TextDecoder::toUtf8(std::string_view bytes, std::string& decoded)
{
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff"))
    {
        const bool decodes = bytes[0] == '\xfe' ? decodeUtf16<true>(bytes.substr(2), decoded)
                                                : decodeUtf16<false>(bytes.substr(2), decoded);
        if (!decodes)
            return std::nullopt;
        return std::string_view(decoded);
    }
    if (bytes.substr(0, 3) == "\xef\xbb\xbf")
        return bytes.substr(3);
    return bytes;
}
} // namespace quorin
