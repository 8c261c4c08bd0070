#include "framework/services/AtomicFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin
{
namespace
{
juce::Result failure(const juce::String& what, const juce::File& file, int error)
{
    return juce::Result::fail(what + " " + file.getFullPathName() + ": " +
                              juce::String(std::strerror(error)));
}

/** Creates a new hidden file beside the target, never an existing one. */
int createTemporary(const juce::File& target, juce::File& temporary, int& error)
{
    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = target.getSiblingFile("." + target.getFileName() + "." +
                                          juce::String::toHexString(random.nextInt64()) + ".part");
        const int fd = ::open(temporary.getFullPathName().toRawUTF8(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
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
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

juce::Result AtomicFileWriter::write(const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail("No file to write");
    if (target.isDirectory())
        return juce::Result::fail("A folder is in the way: " + target.getFullPathName());
    const auto folder = target.getParentDirectory();

    juce::File temporary;
    int error = 0;
    int fd = createTemporary(target, temporary, error);
    if (fd < 0)
        return failure("Cannot create a file in", folder, error);

    auto fail = [&](const juce::String& what, int errorNumber)
    {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.getFullPathName().toRawUTF8());
        return failure(what, target, errorNumber);
    };

    // A replaced file keeps who may read it; a new one gets what the umask leaves of 0666.
    struct stat old;
    if (::stat(target.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    if (!writeAll(fd, static_cast<const char*>(data), size))
        return fail("Cannot write", errno);
    if (::fsync(fd) != 0)
        return fail("Cannot sync", errno);
    struct stat written;
    if (::fstat(fd, &written) != 0)
        return fail("Cannot check", errno);
    if ((size_t)written.st_size != size)
        return fail("Cut short", EIO);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail("Cannot close", errno);
    // rename replaces the target in one step; no copy is ever made in its place.
    if (::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail("Cannot replace", errno);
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
    juce::MemoryOutputStream text;
    xml.writeTo(text, format);
    return write(target, text.getData(), text.getDataSize());
}
} // namespace quorin
