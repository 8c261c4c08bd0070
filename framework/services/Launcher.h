#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorin
{
/** Opens files, folders and web addresses with the desktop's default application through
    "xdg-open". The target travels as one argument of a process started without a shell, so no
    character in a folder name can run a command. Tests replace the launch with their own. */
class Launcher
{
public:
    /** Starts a program with its arguments; true when it could be started. */
    using LaunchFunction =
        std::function<bool(const juce::String& program, const juce::StringArray& arguments)>;

    /** Opens a file, folder or address with its default application. False when "xdg-open" could
        not be started (not installed, say): nothing opens then, and the caller should tell the
        user. */
    static bool open(const juce::String& pathOrAddress);

    /** Shows a file in the file manager: its folder is opened (a folder is opened itself). False
        for a file that does not exist, or as open. */
    static bool reveal(const juce::File& file);

    /** Replaces how programs are started (an empty function restores the real start). */
    static void setLaunchFunction(LaunchFunction function);

    /** fork + execvp of the program with the arguments, detached so that no child is left to reap.
        True once the program runs; false when it could not be started (the exec failed). */
    static bool startDetached(const juce::String& program, const juce::StringArray& arguments);
};
} // namespace quorin
