#include "framework/services/SystemLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace quorin::SystemLauncher
{
bool open(const juce::String& addressOrPath)
{
    if (addressOrPath.isEmpty())
        return false;
    const juce::String program("xdg-open");
    std::string argument = addressOrPath.toStdString();
    char* argv[] = {const_cast<char*>(program.toRawUTF8()), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reaped in the background: xdg-open may wait for the application it starts.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
} // namespace quorin::SystemLauncher
