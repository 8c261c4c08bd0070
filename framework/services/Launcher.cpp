#include "framework/services/Launcher.h"

#include <cerrno>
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
void closeInheritedDescriptors(long maxDescriptor)
{
    if (::close_range(3, ~0u, 0) == 0)
        return;
    for (long descriptor = 3; descriptor < maxDescriptor; ++descriptor)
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
    return open((file.isDirectory() ? file : file.getParentDirectory()).getFullPathName());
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

    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        // The grandchild runs the program; the child ends at once, so init reaps the grandchild.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            closeInheritedDescriptors(maxDescriptor);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace quorin
