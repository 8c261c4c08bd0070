/*
 * Turns outside bytes into UTF-8 and checks or cleans UTF-8 text. toUtf8 looks for a byte-order
 * mark and, for UTF-16, decodes the units through decodeUtf16, which writes each code point with
 * writeUtf8. wholeCharacterAt judges one UTF-8 character at a time; appendMarkingBroken (which
 * appendWholeCharacters calls with an empty marker) and appendShownCharacters walk the text with
 * it. No state is shared between calls.
 */
#include "framework/core/TextDecoder.h"

#include <cstdint>

namespace quorin
{
namespace
{
/** Writes the UTF-8 form of a code point (not a surrogate) at out; returns the end. */
char* writeUtf8(char* out, std::uint32_t code)
{
    // The length follows the code point's range: U+00E9 is below 0x800, so it is written as 0xC3
    // 0xA9.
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
    // Each unit is two bytes, so an odd count cannot be UTF-16 and is refused.
    if (units.size() % 2 != 0)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(units.data());
    const auto count = units.size() / 2;
    const auto unitAt = [p](size_t i) -> std::uint32_t
    {
        const std::uint32_t a = p[2 * i], b = p[2 * i + 1];
        // The bytes 0x41 0x00 read as 0x0041 little-endian and as 0x4100 big-endian.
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
            // A high surrogate in the last unit gets a low half of 0, which the range check below
            // refuses.
            const auto low = i + 1 < count ? unitAt(i + 1) : 0u;
            if (code > 0xdbff || low < 0xdc00 || low > 0xdfff)
                return false;
            // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            ++i;
        }
        out = writeUtf8(out, code);
    }
    // Cuts the buffer sized for the worst case down to the bytes actually written.
    decoded.resize((size_t)(out - decoded.data()));
    return true;
}
/** The length of the well-formed UTF-8 character at the start of the bytes, or 0. */
size_t wholeCharacterAt(const unsigned char* p, size_t available)
{
    const unsigned lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    std::uint32_t code = 0, least = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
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
    // A sequence cut short by the end of the text is broken, so no byte past available is read.
    if (length > available)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xc0u) != 0x80u)
            return 0;
        code = (code << 6) | (p[i] & 0x3fu);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), values above U+10FFFF (F4 90 80 80)
    // and surrogates (ED A0 80).
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}
} // namespace

bool TextDecoder::appendWholeCharacters(std::string_view utf8, std::string& kept)
{
    return appendMarkingBroken(utf8, kept, {});
}

bool TextDecoder::appendMarkingBroken(std::string_view utf8, std::string& kept, std::string_view marker)
{
    bool dropped = false, inBrokenRun = false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    // Runs of whole characters are appended at once, when a dropped byte or the end closes them.
    size_t runStart = 0;
    for (size_t i = 0; i < size;)
    {
        // A zero byte is dropped as if it were broken.
        const auto length = p[i] == 0 ? 0 : wholeCharacterAt(p + i, size - i);
        if (length == 0)
        {
            kept.append(utf8.data() + runStart, i - runStart);
            // The marker goes in only once per run of broken bytes: "a\xFF\xFEb" with marker "?"
            // gives "a?b".
            if (!inBrokenRun)
                kept.append(marker);
            dropped = inBrokenRun = true;
            // The next run of kept bytes starts after the dropped byte.
            runStart = ++i;
            continue;
        }
        inBrokenRun = false;
        i += length;
    }
    kept.append(utf8.data() + runStart, size - runStart);
    return dropped;
}

bool TextDecoder::appendShownCharacters(std::string_view utf8, std::string& shown)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    bool marked = false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;)
    {
        if (p[i] == 0)
        {
            ++i;
            continue;
        }
        const auto length = wholeCharacterAt(p + i, size - i);
        if (length == 0)
        {
            // One mark per byte, with its value: one mark per broken run would show "\xF0" and
            // "\xE3\x81" alike.
            marked = true;
            // U+FFFD in its UTF-8 form, followed by the byte's two hex digits.
            shown.append("\xef\xbf\xbd");
            shown.push_back(hexDigits[p[i] >> 4]);
            shown.push_back(hexDigits[p[i] & 0xf]);
            ++i;
            continue;
        }
        shown.append(utf8.data() + i, length);
        i += length;
    }
    return marked;
}

void TextDecoder::appendUtf8(std::string& out, std::uint32_t code)
{
    char bytes[4];
    // Four bytes are enough for any code point up to U+10FFFF.
    out.append(bytes, (size_t)(writeUtf8(bytes, code) - bytes));
}

std::optional<std::string_view> TextDecoder::toUtf8(std::string_view bytes, std::string& decoded)
{
    // The byte order comes from the mark: FE FF is big-endian and FF FE is little-endian. The mark
    // itself is not decoded.
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xff\xfe" || bytes.substr(0, 2) == "\xfe\xff"))
    {
        const bool decodes = bytes[0] == '\xfe' ? decodeUtf16<true>(bytes.substr(2), decoded)
                                                : decodeUtf16<false>(bytes.substr(2), decoded);
        if (!decodes)
            return std::nullopt;
        return std::string_view(decoded);
    }
    // substr clamps its length, so a text shorter than three bytes compares unequal here instead
    // of throwing.
    if (bytes.substr(0, 3) == "\xef\xbb\xbf")
        return bytes.substr(3);
    return bytes;
}
} // namespace quorin
