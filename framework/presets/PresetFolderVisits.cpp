/*
 * Resolves a folder to its device and inode, then admits it once per walk within its bounds.
 */
#include "framework/presets/PresetFolderVisits.h"

#include <sys/stat.h>

namespace quorin
{
bool PresetFolderVisits::enter(const juce::File& folder, int depth)
{
    struct stat info;
    const auto path = folder.getFullPathName();
    // Unreadable or non-folder paths are refused and left unmarked.
    if (path.isEmpty() || ::stat(path.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return enter((juce::uint64)info.st_dev, (juce::uint64)info.st_ino, depth);
}

bool PresetFolderVisits::enter(juce::uint64 device, juce::uint64 inode, int depth)
{
    // Refused before marking, so a folder that is too deep can still be entered later through a
    // shallower link.
    if (depth > maxDepth || isExhausted())
        return false;
    return visited.insert({device, inode}).second;
}
} // namespace quorin
