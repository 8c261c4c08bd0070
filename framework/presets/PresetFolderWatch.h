#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace quorin
{
/** Tells whether watched folders and files may have changed since a moment, from the kernel's change
    notices (inotify), so that a bank nothing changed in need not be walked and stat'ed file by file
    again. A watch on a folder reports every entry added, removed, renamed, written or touched in it;
    a watch on a file reports writes to it by any name.

    Only file systems that report every change made to them are watched (local disks, tmpfs, the
    overlay of a container); a folder on a network share or a FUSE mount cannot be, since another
    machine's changes send no notice here. One notice queue serves the process; its lock is held for
    one short system call at a time, never for a walk. */
class PresetFolderWatch
{
public:
    using Moment = juce::uint64;

    /** The one watch of the process. */
    static PresetFolderWatch& get();

    /** The moment to pass to changedSince later: changes made before this call returned are
        reported at or before it, later ones after it. */
    Moment now();

    /** Starts watching a folder or a file from now on, before it is read: its id, or -1 when it
        cannot be watched (a file system without notices, the system's limit of watches, no such
        folder). Every id returned is released once. */
    int watch(const char* path, bool folder);

    /** Whether any of the watches may have seen a change after the moment: a change notice for one
        of them, notices lost (the queue overflowed), or no notices at all. */
    bool changedSince(const std::vector<int>& watches, Moment moment);

    /** Ends the watches that watch() gave (a watch several callers took ends with its last). */
    void release(const std::vector<int>& watches);

    PresetFolderWatch(const PresetFolderWatch&) = delete;
    PresetFolderWatch& operator=(const PresetFolderWatch&) = delete;

private:
    PresetFolderWatch();
    ~PresetFolderWatch();

    // Reads every notice waiting; the caller holds lock.
    void drain();

    std::mutex lock;
    int queue = -1;
    Moment moment = 0;
    Moment lostAt = 0;
    struct Watch
    {
        int users = 0;
        Moment changedAt = 0;
    };
    std::unordered_map<int, Watch> watches;
};
} // namespace quorin
