#include "framework/services/Trash.h"

#include "framework/services/LinkFollowingRule.h"
#include "framework/services/PlatformFolders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin
{
namespace
{
// The trash holds other people's eyes off deleted files: its folders are private to the user.
bool makePrivateFolder(const juce::File& folder)
{
    if (folder.isDirectory())
        return true;
    if (!folder.getParentDirectory().createDirectory())
        return false;
    return ::mkdir(folder.getFullPathName().toRawUTF8(), 0700) == 0 || folder.isDirectory();
}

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
    if (attempt == 0)
        return item.getFileName();
    return item.getFileNameWithoutExtension() + "." + juce::String(attempt + 1) + item.getFileExtension();
}

enum class Reservation
{
    made,
    nameTaken,
    failed
};

// Creating the record with O_EXCL reserves the name, so two deletions never pick the same one.
Reservation reserveInfoRecord(const juce::File& record, const juce::String& contents)
{
    const int fd = ::open(record.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return errno == EEXIST ? Reservation::nameTaken : Reservation::failed;
    const auto size = contents.getNumBytesAsUTF8();
    const bool written = ::write(fd, contents.toRawUTF8(), size) == (ssize_t)size;
    ::close(fd);
    if (written)
        return Reservation::made;
    record.deleteFile();
    return Reservation::failed;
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
// Moves the entry the walk found; a trash on another disk gets a copy of a file, then the entry goes.
bool moveEntry(const LinkFollowingRule::Resolution& place, const juce::File& target)
{
    const auto targetPath = target.getFullPathName().toStdString();
    if (::renameat(place.folder.get(), place.name.c_str(), AT_FDCWD, targetPath.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const FileDescriptor in(
        ::openat(place.folder.get(), place.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!in.isOpen() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const FileDescriptor out(
        ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.isOpen())
        return false;
    char buffer[65536];
    ssize_t length;
    bool copied = true;
    while ((length = ::read(in.get(), buffer, sizeof(buffer))) > 0 && copied)
        copied = ::write(out.get(), buffer, (size_t)length) == length;
    copied = copied && length == 0 && ::fsync(out.get()) == 0;
    if (!copied || ::unlinkat(place.folder.get(), place.name.c_str(), 0) != 0)
    {
        ::unlink(targetPath.c_str());
        return false;
    }
    return true;
}
} // namespace

bool Trash::moveToTrash(const juce::File& item, const LinkFollowingRule& links)
{
    if (item.getFullPathName().isEmpty() || !item.exists())
        return false;
    // The entry itself, in its folder as resolved through trusted links only.
    const auto place = links.resolveEntry(item.getFullPathName().toStdString());
    if (!place.ok())
        return false;

    const auto trash = getTrashFolder();
    const auto files = trash.getChildFile("files");
    const auto info = trash.getChildFile("info");
    if (!makePrivateFolder(trash) || !makePrivateFolder(files) || !makePrivateFolder(info))
        return false;

    const auto contents = createTrashInfo(item, juce::Time::getCurrentTime());
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = candidateName(item, attempt);
        const auto target = files.getChildFile(name);
        if (target.exists())
            continue;
        const auto record = info.getChildFile(name + ".trashinfo");
        const auto reservation = reserveInfoRecord(record, contents);
        if (reservation == Reservation::nameTaken)
            continue;
        if (reservation == Reservation::failed)
            return false;
        if (moveEntry(place, target))
            return true;
        record.deleteFile();
        return false;
    }
    return false;
}
} // namespace quorin
