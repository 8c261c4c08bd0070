#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace quorin::test
{
/** A small tmpfs, as a nearly full disk: a helper process mounts it in a mount namespace of its own
    (so nothing of the machine's mounts changes) and holds it until this object goes; the test reaches
    it through /proc/<helper>/root. Needs the right to create mount namespaces (root, as in CI):
    ready() says whether it was given, whyNot() why not. */
class SmallFileSystem
{
public:
    SmallFileSystem(const juce::File& mountPoint, int kilobytes)
    {
        if (!mountPoint.createDirectory())
        {
            reason = "cannot create " + mountPoint.getFullPathName();
            return;
        }
        const std::string path = mountPoint.getFullPathName().toStdString();
        const std::string size = "size=" + std::to_string(kilobytes) + "k";
        int readyPipe[2], holdPipe[2];
        if (::pipe2(readyPipe, O_CLOEXEC) != 0 || ::pipe2(holdPipe, O_CLOEXEC) != 0)
        {
            reason = "no pipe";
            return;
        }
        helper = ::fork();
        if (helper == 0)
        {
            // Only system calls from here: the test process has other threads.
            // Nothing of the test process stays open here but the two pipe ends it needs.
            ::close(readyPipe[0]);
            ::close(holdPipe[1]);
            const long long low = std::min(readyPipe[1], holdPipe[0]);
            const long long high = std::max(readyPipe[1], holdPipe[0]);
            for (const auto& [first, last] :
                 {std::pair{3LL, low - 1}, {low + 1, high - 1}, {high + 1, 0xffffffffLL}})
                if (std::max(first, 3LL) <= last)
                    ::close_range((unsigned)std::max(first, 3LL), (unsigned)last, 0);
            char status = 0;
            if (::unshare(CLONE_NEWNS) != 0)
                status = 1;
            else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                status = 2;
            else if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0)
                status = 3;
            [[maybe_unused]] auto written = ::write(readyPipe[1], &status, 1);
            char byte;
            while (::read(holdPipe[0], &byte, 1) < 0 && errno == EINTR)
            {
            }
            ::_exit(0);
        }
        ::close(readyPipe[1]);
        ::close(holdPipe[0]);
        hold = holdPipe[1];
        char status = 9;
        ssize_t got;
        do
            got = ::read(readyPipe[0], &status, 1);
        while (got < 0 && errno == EINTR);
        ::close(readyPipe[0]);
        if (helper < 0 || got != 1 || status != 0)
        {
            reason = helper < 0    ? "no fork"
                     : status == 1 ? "no mount namespace (needs root)"
                                   : "the tmpfs could not be mounted";
            return;
        }
        folder = juce::File("/proc/" + juce::String(helper) + "/root" + mountPoint.getFullPathName());
    }

    ~SmallFileSystem()
    {
        if (hold >= 0)
            ::close(hold);
        if (helper > 0)
            ::waitpid(helper, nullptr, 0);
    }

    bool ready() const { return folder != juce::File(); }
    const juce::String& whyNot() const { return reason; }

    /** The file system's root as this process reaches it. */
    const juce::File& root() const { return folder; }

    /** Fills the file system with one file, then gives back all but the given number of bytes (whole
        pages), so what is written next finds exactly that much room. */
    bool leaveFree(int bytes)
    {
        const auto path = filler().getFullPathName();
        const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        char block[4096] = {};
        off_t size = 0;
        for (;;)
        {
            const ssize_t written = ::write(fd, block, sizeof(block));
            if (written <= 0)
                break;
            size += written;
        }
        const bool ok = errno == ENOSPC && size >= bytes && ::ftruncate(fd, size - bytes) == 0;
        ::close(fd);
        return ok;
    }

    /** Removes the filling. */
    void makeRoom() { filler().deleteFile(); }

private:
    juce::File filler() const { return folder.getChildFile(".filler"); }

    pid_t helper = -1;
    int hold = -1;
    juce::File folder;
    juce::String reason;
};
} // namespace quorin::test
