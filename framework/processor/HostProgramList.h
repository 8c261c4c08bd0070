#pragma once

#include "framework/presets/PresetFileManager.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace quorin
{
/** The programs a host sees: the preset file manager's program list (user, factory, designers) as
    it was when a host first asked for it. Hosts read the count and the names once, when they create
    the instance, and not again; so a program index keeps naming the preset file it named then: a
    preset renamed in the browser stays that program under its new path, a deleted preset's program
    loads nothing, and presets added later are no host programs of this instance.

    Hosts ask on their own threads: once listed, the count and the current program are read without
    a lock (the current program is kept as the manager reports loads), paths under this list's lock. */
class HostProgramList : private PresetFileManagerListener
{
public:
    HostProgramList() = default;

    /** Follows the manager's loads, renames and deletes from now on. Once, on the message thread;
        the manager must outlive this list. */
    void attach(PresetFileManager& manager);

    int size() const;
    /** The preset file of a program; empty outside the list. */
    juce::String getPath(int index) const;
    /** The host program of a file (compared ignoring case), -1 when it has none. */
    int indexOf(const juce::String& path) const;
    /** The host program of the manager's current preset, -1 when it has none. */
    int getCurrent() const noexcept { return current.load(); }

private:
    /** Takes the manager's list on the first question. */
    void list() const;
    bool isListed() const noexcept;

    void presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&) override;
    void presetRenamed(PresetFileManager*, const juce::File& oldFile, const juce::File& newFile) override;
    void presetDeleted(PresetFileManager*, const juce::File& file, const juce::String&) override;

    PresetFileManager* manager = nullptr;
    mutable std::mutex lock;
    mutable juce::StringArray paths;
    mutable std::atomic<int> numPrograms{-1}; // -1 until listed
    mutable juce::String currentPath;         // until listed
    mutable std::atomic<int> current{-1};
    ListenerRegistration registration; // last: goes first

    JUCE_DECLARE_NON_COPYABLE(HostProgramList)
};
} // namespace quorin
