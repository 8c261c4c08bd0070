#include "framework/presets/PresetFolderWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>

namespace quorin
{
namespace
{
// File systems that notify every change made to them. Network and FUSE file systems are left out:
// what another machine (or a user-space server) changes sends no notice here.
bool sendsEveryNotice(const char* path)
{
    struct statfs info;
    if (::statfs(path, &info) != 0)
        return false;
    constexpr auto zfsMagic = 0x2fc12fc1;
    switch ((unsigned long)info.f_type)
    {
        case EXT4_SUPER_MAGIC: // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC:
        case zfsMagic:
            return true;
        default:
            return false;
    }
}

constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                  IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t fileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

PresetFolderWatch& PresetFolderWatch::get()
{
    static PresetFolderWatch instance;
    return instance;
}

PresetFolderWatch::PresetFolderWatch() : queue(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

PresetFolderWatch::~PresetFolderWatch()
{
    if (queue >= 0)
        ::close(queue);
}

void PresetFolderWatch::drain()
{
    if (queue < 0)
        return;
    alignas(struct inotify_event) char buffer[16384];
    for (;;)
    {
        const auto length = ::read(queue, buffer, sizeof(buffer));
        if (length <= 0)
        {
            // EAGAIN: nothing more waits. Anything else may have lost notices.
            if (length < 0 && errno == EINTR)
                continue;
            if (length == 0 || errno != EAGAIN)
                lostAt = ++moment;
            return;
        }
        for (ssize_t offset = 0; offset < length;)
        {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            offset += (ssize_t)sizeof(struct inotify_event) + (ssize_t)event->len;
            if ((event->mask & IN_Q_OVERFLOW) != 0)
            {
                lostAt = ++moment;
                continue;
            }
            // A notice for a watch nobody holds any more (released while it was queued) is dropped.
            if (const auto it = watches.find(event->wd); it != watches.end())
                it->second.changedAt = ++moment;
        }
    }
}

PresetFolderWatch::Moment PresetFolderWatch::now()
{
    const std::lock_guard<std::mutex> sl(lock);
    drain();
    return moment;
}

int PresetFolderWatch::watch(const char* path, bool folder)
{
    if (queue < 0 || !sendsEveryNotice(path))
        return -1;
    // Under the lock, so that no notice for a new watch is drained before the watch is known.
    const std::lock_guard<std::mutex> sl(lock);
    const int id = ::inotify_add_watch(queue, path, folder ? folderEvents : fileEvents);
    if (id < 0)
        return -1;
    ++watches[id].users;
    return id;
}

bool PresetFolderWatch::changedSince(const std::vector<int>& ids, Moment since)
{
    const std::lock_guard<std::mutex> sl(lock);
    drain();
    if (queue < 0 || lostAt > since)
        return true;
    for (const int id : ids)
    {
        const auto it = watches.find(id);
        if (it == watches.end() || it->second.changedAt > since)
            return true;
    }
    return false;
}

void PresetFolderWatch::release(const std::vector<int>& ids)
{
    const std::lock_guard<std::mutex> sl(lock);
    for (const int id : ids)
    {
        const auto it = watches.find(id);
        if (it == watches.end() || --it->second.users > 0)
            continue;
        ::inotify_rm_watch(queue, id);
        watches.erase(it);
    }
}
} // namespace quorin
