#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Where per-user and all-users data live on this platform (freedesktop base directories).
    Tests move every folder by pointing HOME and the XDG variables elsewhere. */
class PlatformFolders
{
public:
    /** Per-user application data: $XDG_CONFIG_HOME, else ~/.config. Not created here. */
    static juce::File getUserApplicationDataFolder();

    /** Application data shared by all users: the first folder of $XDG_DATA_DIRS, else
        /usr/local/share. Not created here. */
    static juce::File getCommonApplicationDataFolder();

    /** Per-user data files: $XDG_DATA_HOME, else ~/.local/share. Not created here. */
    static juce::File getUserDataFolder();

    /** The user's home folder ($HOME). */
    static juce::File getHomeFolder();
};
} // namespace quorin
