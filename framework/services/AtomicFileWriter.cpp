#include "framework/services/AtomicFileWriter.h"

#include "framework/core/FileNameText.h"
#include "framework/core/SafeXml.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin
{
namespace
{
juce::String errorText(int error)
{
    return juce::String(std::strerror(error));
}

/** What a failed step means to the user, then the system's own words. */
juce::Result failure(const juce::String& what, int error)
{
    return juce::Result::fail(what + " (" + errorText(error) + ")");
}

juce::Result failureWithCause(int error, const juce::String& folder, const juce::String& otherwise)
{
    switch (error)
    {
        case EACCES:
        case EPERM:
        case EROFS:
            return failure(TRANS("The folder cannot be written to:") + " " + folder, error);
        case ENOSPC:
        case EDQUOT:
            return failure(TRANS("The disk is full"), error);
        case ENAMETOOLONG:
            return failure(TRANS("The name is too long for the file system"), error);
        case ENOENT:
        case ENOTDIR:
            return failure(TRANS("The folder does not exist:") + " " + folder, error);
        case ELOOP:
            return failure(TRANS("A link leads round in a loop"), error);
        case EAGAIN:
            return failure(TRANS("A folder on the way keeps being replaced:") + " " + folder, error);
        default:
            return failure(otherwise, error);
    }
}

/** The folder part of a path as text, without tidying. */
std::string folderText(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

constexpr const char* temporarySuffix = ".part";
constexpr size_t hexDigits = 16;

/** Creates a new hidden file beside the target, never an existing one, and holds its lock. */
int createTemporary(int folder, const juce::String& targetName, std::string& temporary, int& error)
{
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary =
            AtomicFileWriter::getTemporaryName(targetName, (juce::uint64)random.nextInt64()).toStdString();
        const int fd =
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
        {
            // Held until the file is closed: a clean-up sees a write under way, however long it stalls.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
        {
            error = errno;
            return fd;
        }
    }
    error = EEXIST;
    return -1;
}

/** False with errno set when not every byte could be written; a call that writes nothing (a full
    disk may report so) counts as no space. */
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
        {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= (size_t)written;
    }
    return true;
}

/** Makes the rename itself durable; the file is already in place, so a failure here is not one of
    the write. */
void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

juce::String AtomicFileWriter::getTemporaryName(const juce::String& targetName, juce::uint64 random)
{
    const auto hex = juce::String::toHexString((juce::int64)random).paddedLeft('0', (int)hexDigits);
    const size_t fixedBytes = 1 + 1 + hexDigits + std::strlen(temporarySuffix);
    auto name = targetName;
    if ((size_t)name.getNumBytesAsUTF8() + fixedBytes > maxFileNameBytes)
    {
        // The extension stays, so the name still tells what kind of file it stands for.
        const auto dot = name.lastIndexOfChar('.');
        const auto extension = dot > 0 ? name.substring(dot) : juce::String();
        const auto stem = dot > 0 ? name.substring(0, dot) : name;
        const auto room = maxFileNameBytes - fixedBytes -
                          juce::jmin(maxFileNameBytes - fixedBytes, (size_t)extension.getNumBytesAsUTF8());
        name = cutToBytes(stem, room) + extension;
    }
    return "." + name + "." + hex + temporarySuffix;
}

bool AtomicFileWriter::isTemporaryName(const juce::String& name, const juce::String& targetName)
{
    if (!name.startsWithChar('.') || !name.endsWith(temporarySuffix))
        return false;
    const auto withoutSuffix = name.dropLastCharacters((int)std::strlen(temporarySuffix));
    const auto dot = withoutSuffix.lastIndexOfChar('.');
    const auto hex = withoutSuffix.substring(dot + 1);
    // Earlier versions wrote the random part without leading zeros.
    if (dot < 1 || hex.isEmpty() || hex.length() > (int)hexDigits || !hex.containsOnly("0123456789abcdef"))
        return false;
    const auto stood = withoutSuffix.substring(1, dot);
    const auto extensionDot = targetName.lastIndexOfChar('.');
    if (extensionDot <= 0)
        return stood == targetName;
    const auto extension = targetName.substring(extensionDot);
    return stood.length() > extension.length() && stood.endsWith(extension);
}

int AtomicFileWriter::removeStaleTemporaryFiles(const juce::File& folder, const juce::String& targetName)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int removed = removeStaleTemporaryFilesIn(fd, targetName);
    ::close(fd);
    return removed;
}

int AtomicFileWriter::removeStaleTemporaryFilesIn(int folder, const juce::String& targetName)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (directory == nullptr)
    {
        if (listing >= 0)
            ::close(listing);
        return 0;
    }
    int removed = 0;
    const auto now = std::time(nullptr);
    while (const auto* entry = ::readdir(directory))
    {
        const juce::String name = juce::String::fromUTF8(entry->d_name);
        if (!isTemporaryName(name, targetName))
            continue;
        struct stat info;
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || now - info.st_mtime < staleTemporarySeconds)
            continue;
        // A write that has stalled for an hour still holds its file's lock: only one that ended
        // without renaming it (a crash) has let go.
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            opened.st_ino == info.st_ino && opened.st_dev == info.st_dev &&
            ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(directory);
    return removed;
}

juce::Result AtomicFileWriter::write(const juce::File& target, const void* data, size_t size,
                                     const LinkFollowingRule& links)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail(TRANS("No file to write"));
    return writeInto(links.resolve(target.getFullPathName().toStdString()), data, size);
}

juce::Result AtomicFileWriter::describeRefusal(const LinkFollowingRule::Resolution& place)
{
    if (place.refusal.isNotEmpty())
        return juce::Result::fail(place.refusal);
    if (place.error == EISDIR)
        return juce::Result::fail(TRANS("A folder is in the way:") + " " +
                                  FileNameText::pathFromBytes(place.errorFolder));
    const auto folder = FileNameText::pathFromBytes(place.errorFolder);
    return failureWithCause(place.error, folder, TRANS("The link cannot be followed:") + " " + folder);
}

juce::Result AtomicFileWriter::writeInto(const LinkFollowingRule::Resolution& place, const void* data,
                                         size_t size)
{
    if (!place.ok())
        return describeRefusal(place);
    const auto shownPath = FileNameText::pathFromBytes(place.path);
    const auto shownFolder = FileNameText::pathFromBytes(folderText(place.path));
    const auto targetName = juce::String::fromUTF8(place.name.c_str());
    if ((size_t)targetName.getNumBytesAsUTF8() > maxFileNameBytes)
        return failure(TRANS("The name is too long for the file system"), ENAMETOOLONG);
    // The folder as the walk resolved it, once: the temporary file, the clean-up and the rename all
    // work in that one folder, whatever its path says as text.
    return writeIn(place.folder.get(), place.name, shownPath, shownFolder, data, size);
}

juce::Result AtomicFileWriter::writeIn(int folder, const std::string& name, const juce::String& shownPath,
                                       const juce::String& shownFolder, const void* data, size_t size)
{
    struct stat old;
    // Not through a link swapped in at the name since: the rename replaces the entry itself.
    const bool replacing = ::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return juce::Result::fail(TRANS("A folder is in the way:") + " " + shownPath);
    const auto targetName = juce::String::fromUTF8(name.c_str());

    // What an interrupted write left here goes first: on a nearly full disk it is room.
    removeStaleTemporaryFilesIn(folder, targetName);

    std::string temporary;
    int error = 0;
    int fd = createTemporary(folder, targetName, temporary, error);
    if (fd < 0)
        return failureWithCause(error, shownFolder, TRANS("A file cannot be created in") + " " + shownFolder);

    auto fail = [&](const juce::String& what, int errorNumber)
    {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(folder, temporary.c_str(), 0);
        return failureWithCause(errorNumber, shownFolder, what);
    };
    // The system says only that a name is missing: the folder still being there tells that it was
    // the file being written, removed by another program (a clean-up that does not look for locks).
    const auto vanished = [&]() -> juce::Result
    {
        if (fd >= 0)
            ::close(fd);
        struct stat folderInfo;
        if (::fstat(folder, &folderInfo) == 0 && folderInfo.st_nlink == 0)
            return failure(TRANS("The folder does not exist:") + " " + shownFolder, ENOENT);
        return juce::Result::fail(TRANS("Another program removed the file being written before "
                                        "it could replace") +
                                  " " + shownPath);
    };

    // A replaced file of the user's keeps who may read it and, where the user may give it, its
    // group. Any other file is written anew, as the umask leaves 0666 and with the user's group:
    // another user's file may have set-id or world-writable bits the user never chose.
    if (replacing && S_ISREG(old.st_mode) && old.st_uid == ::geteuid())
    {
        // Refused for a group the user is not in: the file then takes the user's own.
        if (old.st_gid != ::getegid() && ::fchown(fd, (uid_t)-1, old.st_gid) != 0)
        {
            DBG("Group of " << shownPath << " not kept: " << errorText(errno));
        }
        ::fchmod(fd, old.st_mode & 07777);
    }

    if (!writeAll(fd, static_cast<const char*>(data), size))
        return fail(TRANS("The file cannot be written:") + " " + shownPath, errno);
    if (::fsync(fd) != 0)
        return fail(TRANS("The file cannot be written:") + " " + shownPath, errno);
    struct stat written;
    if (::fstat(fd, &written) != 0)
        return fail(TRANS("The file cannot be written:") + " " + shownPath, errno);
    if (written.st_nlink == 0)
        return vanished();
    if ((size_t)written.st_size != size)
        return fail(TRANS("The file was cut short:") + " " + shownPath, EIO);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(TRANS("The file cannot be written:") + " " + shownPath, errno);
    // rename replaces the target in one step; no copy is ever made in its place.
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    {
        const int renameError = errno;
        struct stat temporaryInfo;
        if (renameError == ENOENT &&
            ::fstatat(folder, temporary.c_str(), &temporaryInfo, AT_SYMLINK_NOFOLLOW) != 0)
            return vanished();
        return fail(TRANS("The file cannot be replaced:") + " " + shownPath, renameError);
    }
    syncFolder(folder);
    return juce::Result::ok();
}

juce::Result AtomicFileWriter::write(const juce::File& target, const juce::MemoryBlock& data,
                                     const LinkFollowingRule& links)
{
    return write(target, data.getData(), data.getSize(), links);
}

juce::Result AtomicFileWriter::writeXml(const juce::File& target, const juce::XmlElement& xml,
                                        const juce::XmlElement::TextFormat& format,
                                        const LinkFollowingRule& links)
{
    return write(target, SafeXml::write(xml, format), links);
}

juce::String AtomicFileWriter::cutToBytes(const juce::String& text, size_t maxBytes)
{
    auto end = text.getCharPointer();
    const auto start = end;
    for (;;)
    {
        auto next = end;
        if (next.isEmpty())
            break;
        next.getAndAdvance();
        if ((size_t)(next.getAddress() - start.getAddress()) > maxBytes)
            break;
        end = next;
    }
    return juce::String(start, end);
}

} // namespace quorin
