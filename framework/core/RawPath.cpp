/*
 * Treats paths as raw UTF-8 bytes. Each helper finds '/' by a byte search and cuts or compares
 * byte ranges, so names with broken sequences are handled byte for byte. visibleEntriesOf lists a
 * folder through POSIX opendir and readdir, and builds each entry's path from those same bytes.
 */
#include "framework/core/RawPath.h"

#include <dirent.h>

#include <cstring>
#include <string>

namespace quorin
{
namespace
{
std::string_view bytesOf(const juce::String& path)
{
    // The length comes from strlen, so the view ends at the first zero byte.
    const char* raw = path.toRawUTF8();
    return {raw, std::strlen(raw)};
}

std::string_view bytesOf(const juce::File& file)
{
    return bytesOf(file.getFullPathName());
}
} // namespace

juce::String RawPath::fromBytes(std::string_view bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes.data()),
                        juce::CharPointer_UTF8(bytes.data() + bytes.size()));
}

juce::File RawPath::parentOf(const juce::File& file)
{
    const auto path = bytesOf(file);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return file;
    // A path without a slash returns the file itself; "/a" gives "/", and "/a/b" gives "/a".
    return juce::File::createFileWithoutCheckingPath(fromBytes(path.substr(0, slash == 0 ? 1 : slash)));
}

juce::String RawPath::nameOf(const juce::File& file)
{
    const auto path = bytesOf(file);
    const auto slash = path.rfind('/');
    // "/a/b" gives "b"; a path ending in a slash gives an empty name.
    return fromBytes(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool RawPath::isHidden(const juce::File& file)
{
    const auto path = bytesOf(file);
    const auto slash = path.rfind('/');
    // A path without a slash is never hidden; "/a/.x" is hidden.
    return slash != std::string_view::npos && slash + 1 < path.size() && path[slash + 1] == '.';
}

bool RawPath::same(const juce::String& a, const juce::String& b)
{
    return bytesOf(a) == bytesOf(b);
}

bool RawPath::startsWith(const juce::String& path, const juce::String& start)
{
    // substr stops at the path's length, so a start longer than the path never matches.
    return bytesOf(path).substr(0, bytesOf(start).size()) == bytesOf(start);
}

int RawPath::indexIn(const juce::StringArray& list, const juce::String& path)
{
    const auto bytes = bytesOf(path);
    for (int i = 0; i < list.size(); ++i)
        if (bytesOf(list.getReference(i)) == bytes)
            return i;
    return -1;
}

bool RawPath::isBelow(const juce::File& file, const juce::File& folder)
{
    const auto path = bytesOf(file);
    auto root = bytesOf(folder);
    if (root.empty())
        return false;
    if (root.back() == '/')
        root.remove_suffix(1);
    // For folder "/a" or "/a/", the path "/a/b" is below, but "/a", "/a/" and "/ab" are not.
    return path.size() > root.size() + 1 && path.substr(0, root.size()) == root && path[root.size()] == '/';
}

juce::Array<juce::File> RawPath::visibleEntriesOf(const juce::File& folder, int limit,
                                                  const std::function<bool()>& shouldStop)
{
    constexpr unsigned entriesPerStopCheck = 256;
    juce::Array<juce::File> entries;
    const std::string path(bytesOf(folder));
    // An empty path, or a folder that cannot be opened, gives an empty list.
    DIR* listing = path.empty() ? nullptr : ::opendir(path.c_str());
    if (listing == nullptr)
        return entries;
    const std::string prefix = path.back() == '/' ? path : path + "/";
    for (unsigned read = 1; entries.size() < limit; ++read)
    {
        // Because read starts at 1, shouldStop is first asked just before the 256th entry is read.
        if (read % entriesPerStopCheck == 0 && shouldStop && shouldStop())
            break;
        const auto* entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        // Names starting with a dot, "." and ".." among them, are left out and do not count toward
        // the limit.
        if (entry->d_name[0] != '.')
            entries.add(juce::File::createFileWithoutCheckingPath(fromBytes(prefix + entry->d_name)));
    }
    ::closedir(listing);
    return entries;
}
} // namespace quorin
