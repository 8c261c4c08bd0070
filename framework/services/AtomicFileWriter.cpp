#include "framework/services/AtomicFileWriter.h"

#include "framework/core/SafeXml.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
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
        default:
            return failure(otherwise, error);
    }
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/** The path a write to the target lands on: every link followed to the file it leads to (which
    need not exist yet). Paths are joined as text and never tidied, so a ".." in a link goes
    where the system takes it. */
bool followLinks(const std::string& target, std::string& resolved, int& error)
{
    resolved = target;
    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info;
        if (::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string link(PATH_MAX, '\0');
        const auto length = ::readlink(resolved.c_str(), link.data(), link.size());
        if (length < 0 || (size_t)length >= link.size())
        {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        link.resize((size_t)length);
        resolved = link.empty() || link[0] == '/' ? link : folderOf(resolved) + "/" + link;
    }
    error = ELOOP;
    return false;
}

constexpr const char* temporarySuffix = ".part";
constexpr size_t hexDigits = 16;

/** Creates a new hidden file beside the target, never an existing one. */
int createTemporary(const std::string& folder, const juce::String& targetName, std::string& temporary,
                    int& error)
{
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto name = AtomicFileWriter::getTemporaryName(targetName, (juce::uint64)random.nextInt64());
        temporary = folder + "/" + name.toStdString();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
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
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    const auto path = folder.getFullPathName().toStdString();
    DIR* directory = ::opendir(path.c_str());
    if (directory == nullptr)
        return 0;
    int removed = 0;
    const auto now = std::time(nullptr);
    while (const auto* entry = ::readdir(directory))
    {
        const juce::String name = juce::String::fromUTF8(entry->d_name);
        if (!isTemporaryName(name, targetName))
            continue;
        const auto file = path + "/" + entry->d_name;
        struct stat info;
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            now - info.st_mtime < staleTemporarySeconds)
            continue;
        if (::unlink(file.c_str()) == 0)
            ++removed;
    }
    ::closedir(directory);
    return removed;
}

juce::Result AtomicFileWriter::write(const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail(TRANS("No file to write"));
    std::string path;
    int error = 0;
    if (!followLinks(target.getFullPathName().toStdString(), path, error))
        return failureWithCause(error, target.getFullPathName(),
                                TRANS("The link cannot be followed:") + " " + target.getFullPathName());
    const auto shownPath = juce::String::fromUTF8(path.c_str());
    struct stat old;
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return juce::Result::fail(TRANS("A folder is in the way:") + " " + shownPath);
    const auto folder = folderOf(path);
    const auto shownFolder = juce::String::fromUTF8(folder.c_str());
    const auto targetName = juce::String::fromUTF8(nameOf(path).c_str());
    if ((size_t)targetName.getNumBytesAsUTF8() > maxFileNameBytes)
        return failure(TRANS("The name is too long for the file system"), ENAMETOOLONG);

    // What an interrupted write left here goes first: on a nearly full disk it is room.
    removeStaleTemporaryFiles(juce::File(shownFolder), targetName);

    std::string temporary;
    int fd = createTemporary(folder, targetName, temporary, error);
    if (fd < 0)
        return failureWithCause(error, shownFolder, TRANS("A file cannot be created in") + " " + shownFolder);

    auto fail = [&](const juce::String& what, int errorNumber)
    {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return failureWithCause(errorNumber, shownFolder, what);
    };

    // A replaced file keeps who may read it and, where the user may give it, its group; a new one
    // gets what the umask leaves of 0666 and the user's group.
    if (replacing && S_ISREG(old.st_mode))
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
    if ((size_t)written.st_size != size)
        return fail(TRANS("The file was cut short:") + " " + shownPath, EIO);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(TRANS("The file cannot be written:") + " " + shownPath, errno);
    // rename replaces the target in one step; no copy is ever made in its place.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(TRANS("The file cannot be replaced:") + " " + shownPath, errno);
    syncFolder(folder);
    return juce::Result::ok();
}

juce::Result AtomicFileWriter::write(const juce::File& target, const juce::MemoryBlock& data)
{
    return write(target, data.getData(), data.getSize());
}

juce::Result AtomicFileWriter::writeXml(const juce::File& target, const juce::XmlElement& xml,
                                        const juce::XmlElement::TextFormat& format)
{
    return write(target, SafeXml::write(xml, format));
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
