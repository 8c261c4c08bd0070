#include "framework/services/Launcher.h"

#include "framework/core/RawPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace quorin
{
namespace
{
juce::CriticalSection& launchLock()
{
    static juce::CriticalSection lock;
    return lock;
}

Launcher::LaunchFunction& launchFunction()
{
    static Launcher::LaunchFunction function;
    return function;
}
/** The launched program gets standard input, output and error only: the host's files, sockets and
    pipes would otherwise stay open for as long as the program runs (a pipe then never reports its
    end to its reader). Runs between fork and exec, so only system calls. */
void closeInheritedDescriptors(long maxDescriptor, int keep)
{
    // The kept descriptor is close-on-exec: it stays only until the program starts.
    const bool below = keep <= 3 || ::close_range(3, (unsigned)keep - 1, 0) == 0;
    if (below && ::close_range((unsigned)juce::jmax(3, keep + 1), ~0u, 0) == 0)
        return;
    for (long descriptor = 3; descriptor < maxDescriptor; ++descriptor)
        if (descriptor != keep)
            ::close((int)descriptor);
}
} // namespace

bool Launcher::open(const juce::String& pathOrAddress)
{
    if (pathOrAddress.isEmpty())
        return false;
    LaunchFunction function;
    {
        const juce::ScopedLock sl(launchLock());
        function = launchFunction();
    }
    const juce::StringArray arguments(pathOrAddress);
    return function ? function("xdg-open", arguments) : startDetached("xdg-open", arguments);
}

bool Launcher::reveal(const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || !file.exists())
        return false;
    // By bytes: JUCE's step to the parent cuts a name broken inside at the wrong place.
    return open((file.isDirectory() ? file : RawPath::parentOf(file)).getFullPathName());
}

void Launcher::setLaunchFunction(LaunchFunction function)
{
    const juce::ScopedLock sl(launchLock());
    launchFunction() = std::move(function);
}

bool Launcher::startDetached(const juce::String& program, const juce::StringArray& arguments)
{
    // Everything the child needs is built before the fork: after it, only exec and _exit.
    std::vector<std::string> texts;
    texts.emplace_back(program.toStdString());
    for (const auto& argument : arguments)
        texts.emplace_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const long maxDescriptor = ::sysconf(_SC_OPEN_MAX);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it unread.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0)
    {
        // The grandchild runs the program; the child ends at once, so init reaps the grandchild.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            closeInheritedDescriptors(maxDescriptor, report[1]);
            ::execvp(argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof(error));
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    const bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Returns at once: the grandchild either execs (end of file) or writes why it could not.
    int execError = 0;
    ssize_t got = 0;
    do
        got = ::read(report[0], &execError, sizeof(execError));
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    return forked && got == 0;
}
} // namespace quorin
