#include "framework/services/LinkFollowingRule.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <vector>

namespace quorin
{
namespace
{
juce::String forDisplay(const std::string& path)
{
    return juce::String::fromUTF8(path.c_str());
}

/** The non-empty parts of a path, in order. */
std::vector<std::string> partsOf(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int openFolder(const char* path)
{
    return ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

/** A folder met in place of a part that was a link when first looked at (or the other way round):
    looked at again, so many times at most before the write gives up. */
constexpr int maxSwaps = 1000;
} // namespace

LinkFollowingRule::LinkFollowingRule(std::initializer_list<juce::File> rootsToUse, uid_t userToFollow)
    : roots(rootsToUse), user(userToFollow)
{
}

bool LinkFollowingRule::isTrusted(const struct stat& link, const struct stat& folder, uid_t user) noexcept
{
    if (link.st_uid == user)
        return true;
    // A folder of another user's is theirs to fill with anything.
    if (folder.st_uid != user && folder.st_uid != 0)
        return false;
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    // In a sticky folder no one but its owner (and root) may replace the owner's entries.
    return (folder.st_mode & S_ISVTX) != 0 && link.st_uid == folder.st_uid;
}

juce::String LinkFollowingRule::describeUser(uid_t uid)
{
    struct passwd entry, *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != 0)
        return juce::String::fromUTF8(found->pw_name);
    return "uid " + juce::String((juce::int64)uid);
}

LinkFollowingRule::Resolution LinkFollowingRule::resolve(const std::string& target) const
{
    return walk(target, true);
}

LinkFollowingRule::Resolution LinkFollowingRule::resolveEntry(const std::string& target) const
{
    return walk(target, false);
}

LinkFollowingRule::Resolution LinkFollowingRule::walk(const std::string& target, bool followLast) const
{
    Resolution resolution;
    const auto fail = [&resolution](int error, const std::string& folder)
    {
        resolution.error = error;
        resolution.errorFolder = folder.empty() ? std::string("/") : folder;
        resolution.folder.reset();
        return std::move(resolution);
    };
    if (target.empty() || target[0] != '/')
        return fail(ENOENT, target);
    FileDescriptor here;
    const auto land = [&resolution, &here](const std::string& name, const std::string& path)
    {
        resolution.folder = std::move(here);
        resolution.name = name;
        resolution.path = path;
        return std::move(resolution);
    };

    // The deepest root the target lies in; its parent is opened as the system resolves it, and
    // from there on every part is the rule's, the root's own name included.
    const juce::File targetFile(forDisplay(target));
    juce::File root;
    for (const auto& candidate : roots)
        if ((targetFile == candidate || targetFile.isAChildOf(candidate)) &&
            candidate.getFullPathName().length() > root.getFullPathName().length())
            root = candidate;

    std::string shown; // the folder of `here` as walked, "" for the file system's root
    std::deque<std::string> parts;
    const auto rootParent = root.getParentDirectory();
    if (root != juce::File() && rootParent != root)
    {
        shown = rootParent.getFullPathName().toStdString();
        here.reset(openFolder(shown.c_str()));
        const auto relative = targetFile.getRelativePathFrom(rootParent).toStdString();
        for (auto& part : partsOf(relative))
            parts.push_back(std::move(part));
    }
    else
    {
        here.reset(openFolder("/"));
        for (auto& part : partsOf(target))
            parts.push_back(std::move(part));
    }
    if (!here.isOpen())
        return fail(errno, shown);
    if (parts.empty())
        return fail(EISDIR, shown);

    int links = 0, swaps = 0;
    // Whether the part now last came from the text of a link (the file's own name was a link).
    bool lastFromLink = false;
    while (!parts.empty())
    {
        const auto part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        const auto partPath = shown + "/" + part;

        if (part == "." || part == "..")
        {
            if (last)
            {
                resolution.path = partPath;
                return fail(EISDIR, partPath);
            }
            here.reset(::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!here.isOpen())
                return fail(errno, shown);
            shown = partPath;
            continue;
        }

        struct stat info;
        if (::fstatat(here.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT && last)
                return land(part, partPath); // a file not made yet
            return fail(errno, errno == ENOENT ? partPath : shown);
        }

        if (S_ISLNK(info.st_mode) && (followLast || !last))
        {
            if (++links > maxLinks)
                return fail(ELOOP, shown);
            // The link itself, held: its owner and its text are read from the one entry.
            const FileDescriptor link(::openat(here.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat linkInfo, folderInfo;
            if (!link.isOpen() || ::fstat(link.get(), &linkInfo) != 0 ||
                ::fstat(here.get(), &folderInfo) != 0)
                return fail(errno, shown);
            if (!S_ISLNK(linkInfo.st_mode))
            {
                if (++swaps > maxSwaps)
                    return fail(EAGAIN, shown);
                parts.push_front(part);
                continue;
            }
            if (!isTrusted(linkInfo, folderInfo, user))
            {
                resolution.refusal =
                    TRANS(
                        "Not saved: a link on the way was made by another user (%1), in a folder others can "
                        "write to; a save follows only your own links there. Save elsewhere, or remove the "
                        "link:")
                        .replace("%1", describeUser(linkInfo.st_uid)) +
                    " " + forDisplay(partPath);
                resolution.path = partPath;
                resolution.folder.reset();
                return resolution;
            }
            std::string text(PATH_MAX, '\0');
            const auto length = ::readlinkat(link.get(), "", text.data(), text.size());
            if (length < 0 || (size_t)length >= text.size())
                return fail(length < 0 ? errno : ENAMETOOLONG, shown);
            text.resize((size_t)length);
            if (text.empty())
                return fail(ENOENT, partPath);
            const auto linkParts = partsOf(text);
            parts.insert(parts.begin(), linkParts.begin(), linkParts.end());
            if (last)
                lastFromLink = true;
            if (text[0] == '/')
            {
                here.reset(openFolder("/"));
                shown.clear();
                if (!here.isOpen())
                    return fail(errno, "/");
            }
            if (parts.empty())
                return fail(EISDIR, "/"); // a link to "/"
            continue;
        }

        if (!last)
        {
            if (!S_ISDIR(info.st_mode))
                return fail(ENOTDIR, partPath);
            // Never through a link: one swapped in since the look above is looked at again.
            const int next =
                ::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0)
            {
                if ((errno != ELOOP && errno != ENOTDIR && errno != ENOENT) || ++swaps > maxSwaps)
                    return fail(errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? EAGAIN : errno,
                                shown);
                parts.push_front(part);
                continue;
            }
            here.reset(next);
            shown = partPath;
            continue;
        }

        // The last part, there already.
        resolution.path = partPath;
        if (followLast && lastFromLink && !S_ISREG(info.st_mode))
        {
            resolution.refusal = TRANS("Not saved: the link leads to something other than a file, and is "
                                       "not followed:") +
                                 " " + forDisplay(target) + " -> " + forDisplay(partPath);
            resolution.folder.reset();
            return resolution;
        }
        if (followLast && S_ISDIR(info.st_mode))
            return fail(EISDIR, partPath);
        return land(part, partPath);
    }
    return fail(EISDIR, shown);
}
} // namespace quorin
