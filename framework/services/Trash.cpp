#include "framework/services/Trash.h"

#include "framework/core/RawPath.h"
#include "framework/core/SafeXml.h"
#include "framework/services/LinkFollowingRule.h"
#include "framework/services/PlatformFolders.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin
{
namespace
{
// RFC 2396 escaping of the "Path" key: unreserved characters and "/" stay, every other byte is %XX.
juce::String escapePath(const juce::String& path)
{
    static const char* unreserved = "-_.!~*'()/";
    juce::String escaped;
    for (const char* p = path.toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = (unsigned char)*p;
        const bool letterOrDigit =
            (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
        if (letterOrDigit || std::strchr(unreserved, byte) != nullptr)
            escaped << (char)byte;
        else
            escaped << "%" << juce::String::toHexString((int)byte).paddedLeft('0', 2).toUpperCase();
    }
    return escaped;
}

juce::String candidateName(const juce::File& item, int attempt)
{
    // Split on the name's bytes: JUCE's name steps misread a name cut inside a character.
    const auto name = RawPath::nameOf(item).toStdString();
    if (attempt == 0)
        return RawPath::fromBytes(name);
    const auto dot = name.rfind('.');
    const auto split = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return RawPath::fromBytes(name.substr(0, split) + "." + std::to_string(attempt + 1) + name.substr(split));
}

} // namespace

juce::File Trash::getTrashFolder()
{
    return PlatformFolders::getUserDataFolder().getChildFile("Trash");
}

juce::String Trash::createTrashInfo(const juce::File& item, juce::Time deletionTime)
{
    return "[Trash Info]\nPath=" + escapePath(item.getFullPathName()) +
           "\nDeletionDate=" + deletionTime.formatted("%Y-%m-%dT%H:%M:%S") + "\n";
}

namespace
{
/** A trash's two folders, open. */
struct TrashFolders
{
    FileDescriptor files, info;
};

/** A folder of a trash in parent, made private to the user when missing; only the user's own, which
    no one else may write to, never through a link. */
FileDescriptor openPrivateFolder(int parent, const char* name)
{
    if (parent < 0 || (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST))
        return {};
    FileDescriptor folder(::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!folder.isOpen() || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return {};
    return folder;
}

bool openTrash(int parent, const char* name, TrashFolders& trash)
{
    const auto top = openPrivateFolder(parent, name);
    trash.files = openPrivateFolder(top.get(), "files");
    trash.info = openPrivateFolder(top.get(), "info");
    return trash.files.isOpen() && trash.info.isOpen();
}

bool openHomeTrash(TrashFolders& trash)
{
    const auto data = PlatformFolders::getUserDataFolder();
    if (!data.createDirectory())
        return false;
    const FileDescriptor parent(::open(data.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return openTrash(parent.get(), Trash::getTrashFolder().getFileName().toRawUTF8(), trash);
}

/** The top folder of the file system the folder is on: where its own trash, .Trash-$uid, goes. */
FileDescriptor topOfFileSystem(int folder)
{
    FileDescriptor here(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat hereInfo;
    if (!here.isOpen() || ::fstat(here.get(), &hereInfo) != 0)
        return {};
    for (int level = 0; level < 4096; ++level)
    {
        FileDescriptor up(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat upInfo;
        if (!up.isOpen() || ::fstat(up.get(), &upInfo) != 0)
            return {};
        if (upInfo.st_dev != hereInfo.st_dev || upInfo.st_ino == hereInfo.st_ino)
            return here;
        here = std::move(up);
        hereInfo = upInfo;
    }
    return {};
}

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= (size_t)written;
    }
    return true;
}

enum class Move
{
    done,
    otherFileSystem,
    failed
};

/** Renames the entry the walk found into the trash; what arrives there must be the entry first
    looked at (a regular file or a link), else it goes back where it was. */
Move renameEntry(const LinkFollowingRule::Resolution& place, const struct stat& entry, int files,
                 const std::string& name)
{
    int renamed = ::renameat2(place.folder.get(), place.name.c_str(), files, name.c_str(), RENAME_NOREPLACE);
    // File systems without the no-replace form: the name was found free just before.
    if (renamed != 0 && errno == EINVAL)
        renamed = ::renameat(place.folder.get(), place.name.c_str(), files, name.c_str());
    if (renamed != 0)
        return errno == EXDEV ? Move::otherFileSystem : Move::failed;
    struct stat moved;
    if (::fstatat(files, name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 && sameEntry(moved, entry))
        return Move::done;
    // Whatever came in its place goes back beside it; where the name was taken again meanwhile, under
    // a free one there no one can guess beforehand, so nothing another user put in that folder stays
    // in the user's trash.
    juce::Random random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto back =
            attempt == 0 ? place.name
                         : place.name + "." + juce::String::toHexString(random.nextInt64()).toStdString();
        if (::renameat2(files, name.c_str(), place.folder.get(), back.c_str(), RENAME_NOREPLACE) == 0 ||
            errno != EEXIST)
            break;
    }
    return Move::failed;
}

/** The copy a trash on another file system gets, then the entry goes: a link as a link, a regular
    file of at most the reader's bound (what the product reads as a preset), read without blocking. */
Move copyEntry(const LinkFollowingRule::Resolution& place, const struct stat& entry, int files,
               const std::string& name)
{
    bool copied = false;
    if (S_ISLNK(entry.st_mode))
    {
        std::string text(PATH_MAX, '\0');
        const auto length = ::readlinkat(place.folder.get(), place.name.c_str(), text.data(), text.size());
        if (length <= 0 || (size_t)length >= text.size())
            return Move::failed;
        text.resize((size_t)length);
        copied = ::symlinkat(text.c_str(), files, name.c_str()) == 0;
    }
    else
    {
        juce::MemoryBlock bytes;
        if (LinkFollowingRule::readRegularFile(place.folder.get(), place.name, bytes,
                                               SafeXml::maxDocumentBytes) != 0)
            return Move::failed;
        const FileDescriptor out(
            ::openat(files, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.isOpen())
            return Move::failed;
        copied = writeAll(out.get(), static_cast<const char*>(bytes.getData()), bytes.getSize()) &&
                 ::fsync(out.get()) == 0;
    }
    struct stat now;
    if (copied && ::fstatat(place.folder.get(), place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameEntry(now, entry) && ::unlinkat(place.folder.get(), place.name.c_str(), 0) == 0)
        return Move::done;
    ::unlinkat(files, name.c_str(), 0);
    return Move::failed;
}

/** Moves (or copies) the entry into the trash under the first free name, with its record; a move
    that does not happen leaves no record. */
Move moveInto(const LinkFollowingRule::Resolution& place, const struct stat& entry, const TrashFolders& trash,
              const juce::File& item, const juce::String& contents, bool copy)
{
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = candidateName(item, attempt).toStdString();
        const auto record = name + ".trashinfo";
        // Creating the record with O_EXCL reserves the name, so two deletions never pick the same one.
        const FileDescriptor fd(::openat(trash.info.get(), record.c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isOpen())
        {
            if (errno == EEXIST)
                continue;
            return Move::failed;
        }
        struct stat taken;
        const bool nameTaken = ::fstatat(trash.files.get(), name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0;
        const auto moved =
            nameTaken || !writeAll(fd.get(), contents.toRawUTF8(), contents.getNumBytesAsUTF8())
                ? Move::failed
            : copy ? copyEntry(place, entry, trash.files.get(), name)
                   : renameEntry(place, entry, trash.files.get(), name);
        if (moved == Move::done)
            return moved;
        ::unlinkat(trash.info.get(), record.c_str(), 0);
        if (!nameTaken)
            return moved;
    }
    return Move::failed;
}
} // namespace

bool Trash::moveToTrash(const juce::File& item, const LinkFollowingRule& links)
{
    if (item.getFullPathName().isEmpty())
        return false;
    // The entry itself, in its folder as resolved through trusted links only. Only a file or a link
    // is a preset the user may delete: a folder, a FIFO or a device put at its name is not moved.
    const auto place = links.resolveEntry(item.getFullPathName().toStdString());
    struct stat entry;
    if (!place.ok() || ::fstatat(place.folder.get(), place.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(S_ISREG(entry.st_mode) || S_ISLNK(entry.st_mode)))
        return false;

    const auto contents = createTrashInfo(item, juce::Time::getCurrentTime());
    TrashFolders home;
    const bool haveHome = openHomeTrash(home);
    if (haveHome)
    {
        const auto moved = moveInto(place, entry, home, item, contents, false);
        if (moved != Move::otherFileSystem)
            return moved == Move::done;
    }
    // The trash of the item's own file system, as file managers keep it, takes it without a copy.
    TrashFolders own;
    const auto top = topOfFileSystem(place.folder.get());
    const auto ownName = ".Trash-" + std::to_string(::geteuid());
    if (openTrash(top.get(), ownName.c_str(), own))
        return moveInto(place, entry, own, item, contents, false) == Move::done;
    return haveHome && moveInto(place, entry, home, item, contents, true) == Move::done;
}
} // namespace quorin
