#include "framework/services/LinkFollowingRule.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace quorin
{
namespace
{
juce::String forDisplay(const std::string& path)
{
    return juce::String::fromUTF8(path.c_str());
}

/** Closes a descriptor when it goes. */
struct Descriptor
{
    explicit Descriptor(int fdToOwn) : fd(fdToOwn) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

/** How deep a folder may lie below the folders for new files; deeper ones are taken as outside. */
constexpr int maxFolderDepth = 256;
} // namespace

std::string LinkFollowingRule::folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string LinkFollowingRule::nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

LinkFollowingRule::LinkFollowingRule(std::initializer_list<juce::File> folders, uid_t userToFollow)
    : foldersForNewFiles(folders), user(userToFollow)
{
}

LinkFollowingRule::Resolution LinkFollowingRule::resolve(const std::string& target) const
{
    Resolution resolution;
    auto path = target;
    bool followed = false;
    for (int links = 0;; ++links)
    {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        if (links == maxLinks)
        {
            resolution.error = ELOOP;
            resolution.errorFolder = folderOf(target);
            return resolution;
        }
        if (info.st_uid != user)
        {
            resolution.refusal = TRANS("Not saved: the file is a link that another user made, and a save "
                                       "follows only your own links. Save under another name, or "
                                       "remove the link:") +
                                 " " + forDisplay(path);
            return resolution;
        }
        std::string link(PATH_MAX, '\0');
        const auto length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || (size_t)length >= link.size())
        {
            resolution.error = length < 0 ? errno : ENAMETOOLONG;
            resolution.errorFolder = folderOf(path);
            return resolution;
        }
        link.resize((size_t)length);
        // Joined as text and never tidied: the system takes a ".." after the link before it.
        path = link.empty() || link[0] == '/' ? link : folderOf(path) + "/" + link;
        followed = true;
    }

    if (followed)
    {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0)
        {
            if (!S_ISREG(info.st_mode))
            {
                resolution.refusal = TRANS("Not saved: the link leads to something other than a file, and is "
                                           "not followed:") +
                                     " " + forDisplay(target) + " -> " + forDisplay(path);
                return resolution;
            }
        }
        else if (errno != ENOENT)
        {
            resolution.error = errno;
            resolution.errorFolder = folderOf(path);
            return resolution;
        }
        else
        {
            const Descriptor folder(::open(folderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (folder.fd < 0)
            {
                resolution.error = errno;
                resolution.errorFolder = folderOf(path);
                return resolution;
            }
            if (!isInsideFoldersForNewFiles(folder.fd))
            {
                resolution.refusal = TRANS("Not saved: the link leads to no file yet, outside the preset and "
                                           "settings folders, and is not followed:") +
                                     " " + forDisplay(target) + " -> " + forDisplay(path);
                return resolution;
            }
        }
    }
    resolution.path = path;
    return resolution;
}

// Walks up from the folder through "..", as the system takes it, comparing each folder by device
// and inode with the folders for new files: no text of a path is compared.
bool LinkFollowingRule::isInsideFoldersForNewFiles(int folderDescriptor) const
{
    std::vector<std::pair<dev_t, ino_t>> allowed;
    for (const auto& folder : foldersForNewFiles)
    {
        struct stat info;
        if (folder.getFullPathName().isNotEmpty() &&
            ::stat(folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode))
            allowed.emplace_back(info.st_dev, info.st_ino);
    }
    if (allowed.empty())
        return false;

    int current = ::openat(folderDescriptor, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; current >= 0 && depth < maxFolderDepth; ++depth)
    {
        const Descriptor here(current);
        struct stat info, parent;
        if (::fstat(here.fd, &info) != 0)
            return false;
        for (const auto& [device, inode] : allowed)
            if (info.st_dev == device && info.st_ino == inode)
                return true;
        current = ::openat(here.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        // The root is its own parent.
        if (current >= 0 && ::fstat(current, &parent) == 0 && parent.st_dev == info.st_dev &&
            parent.st_ino == info.st_ino)
        {
            ::close(current);
            return false;
        }
    }
    if (current >= 0)
        ::close(current);
    return false;
}
} // namespace quorin
