/*
 * Turns paths into text to show by working on their UTF-8 bytes: the separators and dots that
 * split a path into parts are found byte by byte, and only the chosen part goes through
 * TextDecoder on its way back to a juce::String.
 */
#include "framework/core/FileNameText.h"

#include "framework/core/TextDecoder.h"

#include <cstring>
#include <string>
#include <string_view>

namespace quorin
{
namespace
{
std::string_view bytesOf(const juce::String& text)
{
    // The view ends at the first zero byte, so anything the string holds after one is not seen.
    const char* raw = text.toRawUTF8();
    return {raw, std::strlen(raw)};
}

/** The path without a closing separator ("/" stays whole). */
std::string_view withoutClosingSeparator(std::string_view path)
{
    // Trailing separators are dropped one by one, so "/a/b//" becomes "/a/b" and "//" stays as
    // "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

/** The last part of the bytes. A separator is one byte that no other character contains. */
std::string_view lastPart(std::string_view path)
{
    path = withoutClosingSeparator(path);
    const auto slash = path.rfind('/');
    // After the closing separators go, "/a/b/" gives "b", and "/" gives an empty part.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

juce::String checked(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    TextDecoder::appendShownCharacters(bytes, shown);
    return juce::String::fromUTF8(shown.data(), (int)shown.size());
}
} // namespace

juce::String FileNameText::name(const juce::String& path)
{
    return checked(lastPart(bytesOf(path)));
}

juce::String FileNameText::nameWithoutExtension(const juce::String& path)
{
    const auto whole = lastPart(bytesOf(path));
    const auto dot = whole.rfind('.');
    // A dot at index 0 keeps the name whole, so ".config" stays as it is and "a.tar.gz" gives
    // "a.tar".
    return checked(dot == std::string_view::npos || dot == 0 ? whole : whole.substr(0, dot));
}

juce::String FileNameText::folderName(const juce::String& path)
{
    const auto bytes = withoutClosingSeparator(bytesOf(path));
    const auto slash = bytes.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // For "/a/b" the slash is at 2 and "/a" gives "a". For "/b" the slash is at 0 and the part is
    // "/", which gives an empty name.
    return checked(lastPart(bytes.substr(0, slash == 0 ? 1 : slash)));
}

juce::String FileNameText::pathFromBytes(std::string_view bytes)
{
    return checked(bytes);
}

juce::String FileNameText::path(const juce::String& path)
{
    return checked(bytesOf(path));
}

bool FileNameText::isWholeText(const juce::String& path)
{
    std::string kept;
    // A true return from appendWholeCharacters counts as a path that is not whole.
    return !TextDecoder::appendWholeCharacters(bytesOf(path), kept);
}

juce::String FileNameText::pathBelow(const juce::String& path, const juce::String& folder)
{
    const auto bytes = bytesOf(path);
    auto root = bytesOf(folder);
    if (root.empty())
        return {};
    // A folder "/x/" is matched as "/x". A folder "/" becomes empty here, so any path starting
    // with "/" is below it.
    if (root.back() == '/')
        root.remove_suffix(1);
    // The path must go on past the folder and a separator: "/x/a" gives "a", but "/x", "/x/" and
    // "/xy/a" all give empty.
    if (bytes.size() <= root.size() + 1 || bytes.substr(0, root.size()) != root || bytes[root.size()] != '/')
        return {};
    return checked(bytes.substr(root.size() + 1));
}
} // namespace quorin
