#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorin
{
/** Turns the bytes of a text from outside (a preset, MIDI-mapping or settings file) into UTF-8: the
    one place where such bytes are decoded. Another editor may have saved the file as UTF-16 with a
    byte-order mark; every character, those outside the basic plane included, reads as its UTF-8
    form does. */
class TextDecoder
{
public:
    /** The text of the bytes as UTF-8: with a UTF-16 byte-order mark (either byte order) decoded
        into decoded, with a UTF-8 mark without it, otherwise the bytes as they are (the reader
        checks them as UTF-8). Nothing for UTF-16 that no writer wrote: an odd number of bytes or
        a surrogate without its other half. */
    static std::optional<std::string_view> toUtf8(std::string_view bytes, std::string& decoded);

    /** Appends the whole, well-formed characters of UTF-8 bytes to kept: every sequence that is not
        a whole, shortest-form character (not a surrogate, at most U+10FFFF), and every zero byte,
        is dropped, never read past. True when anything was dropped. */
    static bool appendWholeCharacters(std::string_view utf8, std::string& kept);

    /** The same, with the marker appended in place of each run of dropped bytes. */
    static bool appendMarkingBroken(std::string_view utf8, std::string& kept, std::string_view marker);

    /** Appends UTF-8 bytes as text to show: the whole, well-formed characters as they are, and each
        other byte as U+FFFD followed by the byte's value in two hex digits ("\xF0" shows as
        "\uFFFDF0"), so that texts that differ in broken bytes never show alike. Zero bytes are
        dropped. True when any byte was marked. */
    static bool appendShownCharacters(std::string_view utf8, std::string& shown);

    /** Appends the UTF-8 form of a code point (not a surrogate, at most 0x10ffff). */
    static void appendUtf8(std::string& out, std::uint32_t code);

    TextDecoder() = delete;
};
} // namespace quorin
