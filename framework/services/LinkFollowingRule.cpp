#include "framework/services/LinkFollowingRule.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <vector>

namespace quorin
{
namespace
{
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
    // A folder of another user's is theirs to fill with anything.
    if (folder.st_uid != user && folder.st_uid != 0)
        return false;
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    // In a sticky folder no one but its owner (and root) may replace the owner's entries.
    return (folder.st_mode & S_ISVTX) != 0 && link.st_uid == folder.st_uid;
}

int LinkFollowingRule::readRegularFile(int folder, const std::string& name, juce::MemoryBlock& bytes,
                                       size_t maxBytes)
{
    bytes.reset();
    const FileDescriptor fd(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return errno;
    struct stat info;
    if (::fstat(fd.get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    if (info.st_size < 0 || (size_t)info.st_size > maxBytes)
        return EFBIG;
    // One byte more than allowed tells a file that grew since fstat from one that did not.
    bytes.setSize((size_t)info.st_size + 1);
    size_t total = 0;
    while (total < bytes.getSize())
    {
        const auto n = ::read(fd.get(), static_cast<char*>(bytes.getData()) + total, bytes.getSize() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        total += (size_t)n;
    }
    if (total > maxBytes)
        return EFBIG;
    bytes.setSize(total);
    return 0;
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

/** One walk of a path, part by part, from a folder held open: `here` is the folder reached so far and
    `shown` its path as walked ("" for the file system's root), for messages only. */
class LinkFollowingRule::Walk
{
public:
    Walk(const LinkFollowingRule& ruleToUse, const std::string& targetToWalk, bool followLastLink)
        : rule(ruleToUse), target(targetToWalk), followLast(followLastLink)
    {
    }

    Resolution run()
    {
        if (target.empty() || target[0] != '/')
            return fail(ENOENT, target);
        if (!start())
            return std::move(resolution);
        while (!parts.empty())
        {
            const auto part = parts.front();
            parts.pop_front();
            const auto partPath = shown + "/" + part;
            const bool last = parts.empty();
            if (part == "." || part == "..")
            {
                if (last)
                    return fail(EISDIR, partPath);
                if (!enter(::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), partPath))
                    return fail(errno, shown);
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
                if (!follow(part, partPath, last))
                    return std::move(resolution);
                continue;
            }
            if (!last)
            {
                if (!S_ISDIR(info.st_mode))
                    return fail(ENOTDIR, partPath);
                if (!enterFolder(part, partPath))
                    return std::move(resolution);
                continue;
            }
            if (followLast && lastFromLink && !S_ISREG(info.st_mode))
            {
                refusedAsNoFile(partPath);
                return std::move(resolution);
            }
            if (followLast && S_ISDIR(info.st_mode))
                return fail(EISDIR, partPath);
            return land(part, partPath);
        }
        return fail(EISDIR, shown);
    }

private:
    // The deepest root the target lies in: its parent is opened as the system resolves it, and from
    // there on every part is the rule's, the root's own name included. Outside every root, the walk
    // starts at the file system's root.
    bool start()
    {
        // On the path's bytes: JUCE's path steps misread a name cut inside a character.
        const juce::File targetFile(RawPath::fromBytes(target));
        juce::File root;
        for (const auto& candidate : rule.roots)
            if ((candidate.getFullPathName().toStdString() == target ||
                 RawPath::isBelow(targetFile, candidate)) &&
                candidate.getFullPathName().length() > root.getFullPathName().length())
                root = candidate;
        const auto rootParent = RawPath::parentOf(root);
        const bool fromRoot = root != juce::File() && rootParent != root;
        const auto startFolder = fromRoot ? rootParent.getFullPathName() : juce::String("/");
        const auto startBytes = startFolder.getNumBytesAsUTF8();
        const auto rest = fromRoot ? target.substr(startFolder == "/" ? 1 : startBytes + 1) : target;
        for (auto& part : partsOf(rest))
            parts.push_back(std::move(part));
        return enter(openFolder(startFolder.toRawUTF8()),
                     startFolder == "/" ? std::string() : startFolder.toStdString()) ||
               failed(errno, startFolder.toStdString());
    }

    bool enter(int folder, const std::string& path)
    {
        if (folder < 0)
            return false;
        here.reset(folder);
        shown = path;
        return true;
    }

    // Never through a link: one swapped in since it was looked at is looked at again.
    bool enterFolder(const std::string& part, const std::string& partPath)
    {
        if (enter(::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                  partPath))
            return true;
        const int error = errno;
        if (error != ELOOP && error != ENOTDIR && error != ENOENT)
            return failed(error, shown);
        return lookAgain(part);
    }

    // The link itself is held, so that its owner and its text are read from the one entry.
    bool follow(const std::string& part, const std::string& partPath, bool last)
    {
        if (++links > maxLinks)
            return failed(ELOOP, shown);
        const FileDescriptor link(::openat(here.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat linkInfo, folderInfo;
        if (!link.isOpen() || ::fstat(link.get(), &linkInfo) != 0 || ::fstat(here.get(), &folderInfo) != 0)
            return failed(errno, shown);
        if (!S_ISLNK(linkInfo.st_mode))
            return lookAgain(part);
        if (!isTrusted(linkInfo, folderInfo, rule.user))
        {
            const auto why =
                linkInfo.st_uid == rule.user
                    ? TRANS("A link of yours (%1) on the way stands in a folder others can write to, where "
                            "anyone may have moved it there; a save does not follow it. Save elsewhere, or "
                            "keep the link in a folder only you can write to:")
                    : TRANS("A link on the way was made by another user (%1), in a folder others can "
                            "write to; a save does not follow it there. Save elsewhere, or "
                            "remove the link:");
            return refused(why.replace("%1", describeUser(linkInfo.st_uid)) + " " +
                               FileNameText::pathFromBytes(partPath),
                           partPath);
        }
        if (isProcessLink(here.get()))
            return followProcessLink(part, partPath, last);
        std::string text(PATH_MAX, '\0');
        const auto length = ::readlinkat(link.get(), "", text.data(), text.size());
        if (length < 0 || (size_t)length >= text.size())
            return failed(length < 0 ? errno : ENAMETOOLONG, shown);
        text.resize((size_t)length);
        if (text.empty())
            return failed(ENOENT, partPath);
        const auto linkParts = partsOf(text);
        if (linkParts.empty())
            return failed(EISDIR, "/"); // a link to the file system's root
        parts.insert(parts.begin(), linkParts.begin(), linkParts.end());
        lastFromLink = lastFromLink || last;
        return text[0] != '/' || enter(openFolder("/"), {}) || failed(errno, "/");
    }

    // The links of /proc (a process's root, cwd, open files) lead to objects, not to the text they
    // read as: only the system can follow them. A trusted one is, to a folder; never to the file.
    static bool isProcessLink(int folder)
    {
        struct statfs system;
        return ::fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
    }

    bool followProcessLink(const std::string& part, const std::string& partPath, bool last)
    {
        if (last)
            return refusedAsNoFile(partPath);
        return enter(::openat(here.get(), part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC), partPath) ||
               failed(errno, partPath);
    }

    bool lookAgain(const std::string& part)
    {
        if (++swaps > maxSwaps)
            return failed(EAGAIN, shown);
        parts.push_front(part);
        return true;
    }

    bool failed(int error, const std::string& folder)
    {
        resolution.error = error;
        resolution.errorFolder = folder.empty() ? std::string("/") : folder;
        return false;
    }

    Resolution fail(int error, const std::string& folder)
    {
        failed(error, folder);
        return std::move(resolution);
    }

    bool refused(const juce::String& why, const std::string& path)
    {
        resolution.refusal = why;
        resolution.path = path;
        return false;
    }

    bool refusedAsNoFile(const std::string& path)
    {
        return refused(TRANS("The link leads to something other than a file, and is not followed:") + " " +
                           FileNameText::pathFromBytes(target) + " -> " + FileNameText::pathFromBytes(path),
                       path);
    }

    Resolution land(const std::string& name, const std::string& path)
    {
        resolution.folder = std::move(here);
        resolution.name = name;
        resolution.path = path;
        return std::move(resolution);
    }

    const LinkFollowingRule& rule;
    const std::string& target;
    const bool followLast;
    Resolution resolution;
    FileDescriptor here;
    std::string shown;
    std::deque<std::string> parts;
    int links = 0, swaps = 0;
    // Whether the part now last came from the text of a link (the file's own name was a link).
    bool lastFromLink = false;
};

LinkFollowingRule::Resolution LinkFollowingRule::resolve(const std::string& target) const
{
    return Walk(*this, target, true).run();
}

LinkFollowingRule::Resolution LinkFollowingRule::resolveEntry(const std::string& target) const
{
    return Walk(*this, target, false).run();
}
} // namespace quorin
