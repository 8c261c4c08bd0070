/*
 * Resolves freedesktop base directories from HOME and the XDG variables, with fixed fallbacks, and
 * creates none of them. A variable counts only when, after trimming, it starts with '/', so
 * relative values fall back exactly like unset ones.
 */
#include "framework/services/PlatformFolders.h"

#include <cstdlib>

namespace quorin
{
namespace
{
bool isAbsolute(const juce::String& path)
{
    // Only a leading slash counts, so "~/data" and "data" are rejected.
    return path.startsWithChar('/');
}

// The base-directory variables only count when they hold an absolute path.
juce::String absolutePathFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return {};
    // Trimming lets " /home/u " pass as "/home/u".
    const juce::String path = juce::String::fromUTF8(value).trim();
    return isAbsolute(path) ? path : juce::String();
}
} // namespace

juce::File PlatformFolders::getHomeFolder()
{
    const auto home = absolutePathFromEnvironment("HOME");
    // JUCE's own home lookup is used only when HOME is unset or not absolute.
    return home.isNotEmpty() ? juce::File(home)
                             : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::File PlatformFolders::getUserApplicationDataFolder()
{
    const auto configHome = absolutePathFromEnvironment("XDG_CONFIG_HOME");
    return configHome.isNotEmpty() ? juce::File(configHome) : getHomeFolder().getChildFile(".config");
}

juce::File PlatformFolders::getCommonApplicationDataFolder()
{
    const char* value = std::getenv("XDG_DATA_DIRS");
    if (value != nullptr)
    {
        // Only the first entry is used: "/opt/share:/usr/share" gives "/opt/share". A relative
        // first entry falls back without trying the later ones.
        const auto first = juce::String::fromUTF8(value).upToFirstOccurrenceOf(":", false, false).trim();
        if (isAbsolute(first))
            return juce::File(first);
    }
    return juce::File("/usr/local/share");
}

juce::File PlatformFolders::getUserDataFolder()
{
    const auto dataHome = absolutePathFromEnvironment("XDG_DATA_HOME");
    return dataHome.isNotEmpty() ? juce::File(dataHome) : getHomeFolder().getChildFile(".local/share");
}
} // namespace quorin
