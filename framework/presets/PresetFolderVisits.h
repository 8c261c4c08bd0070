#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <utility>

namespace quorin
{
/** The bounds of one walk through a bank's folders. Users keep links in their banks (to a shared
    drive, to another machine's bank), and a link may lead back up the tree or into a huge one (a
    link to /usr, which holds /usr/bin/X11 -> .): a folder is entered only when it was not entered
    before in this walk (by device and inode, so every link to it counts as the same folder), when
    it lies at most maxDepth levels below the root, and while fewer than maxEntries entries have been
    read. A walk that hits a bound lists what it found within it. */
class PresetFolderVisits
{
public:
    /** Folder levels below a root that are still entered. */
    static constexpr int maxDepth = 16;
    /** Directory entries (files and folders) that one walk reads at most. */
    static constexpr int maxEntries = 100000;

    /** Whether to enter the folder at this depth (the root is at depth 0); marks it as visited. */
    bool enter(const juce::File& folder, int depth);
    /** The same for a folder whose stat the caller has (st_dev and st_ino). */
    bool enter(juce::uint64 device, juce::uint64 inode, int depth);
    /** Counts one entry read; false once the walk has read maxEntries. */
    bool countEntry() noexcept { return ++entries <= maxEntries; }
    bool isExhausted() const noexcept { return entries >= maxEntries; }
    /** The entries this walk may still read. */
    int entriesLeft() const noexcept { return entries >= maxEntries ? 0 : maxEntries - entries; }

private:
    std::set<std::pair<juce::uint64, juce::uint64>> visited;
    int entries = 0;
};
} // namespace quorin
