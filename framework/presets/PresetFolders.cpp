/*
 * Builds the maker, product and presets folders under the per-user and all-users data folders,
 * each level passed through ensureFolder, so asking for a deep folder first makes sure of every
 * folder above it.
 */
#include "framework/presets/PresetFolders.h"

#include "framework/services/PlatformFolders.h"

namespace quorin
{
juce::File ensureFolder(const juce::File& folder)
{
    // A file already at the path also makes exists() true, so it is returned as it is, with no
    // folder created.
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        folder.createDirectory();
    return folder;
}

juce::File getUserAppDataFolder()
{
    return PlatformFolders::getUserApplicationDataFolder();
}

juce::File getCommonMakerFolder(const juce::String& maker)
{
    return ensureFolder(PlatformFolders::getCommonApplicationDataFolder().getChildFile(maker));
}

juce::File getUserMakerFolder(const juce::String& maker)
{
    return ensureFolder(getUserAppDataFolder().getChildFile(maker));
}

juce::File getCommonProductFolder(const juce::String& maker, const juce::String& product)
{
    return ensureFolder(getCommonMakerFolder(maker).getChildFile(product));
}

juce::File getUserProductFolder(const juce::String& maker, const juce::String& product)
{
    return ensureFolder(getUserMakerFolder(maker).getChildFile(product));
}

juce::File getUserPresetsFolder(const juce::String& maker, const juce::String& product)
{
    // Here presets are placed only under the per-user tree.
    return ensureFolder(getUserProductFolder(maker, product).getChildFile("presets"));
}
} // namespace quorin
