/*
 * Lists preset files on a background thread and passes them to the message thread in batches. scan
 * and cancel raise the requested counter under lock and wake the thread. run takes the newest
 * request, walks the folder with collect and moves the paths it finds into pendingPaths.
 * handleAsyncUpdate swaps those out on the message thread and hands them to onBatch. A raised
 * counter stops the running walk and makes its later flushes publish nothing.
 */
#include "framework/presetbrowser/PresetListScanner.h"

#include "framework/core/RawPath.h"
#include "framework/core/ThreadStop.h"
#include "framework/presets/PresetFileOrder.h"
#include "framework/presets/PresetFolderVisits.h"

#include <string>

namespace quorin
{
namespace
{
// A batch goes out at least this often while a scan runs, so the first rows show early.
constexpr juce::uint32 batchMilliseconds = 30;
} // namespace

PresetListScanner::PresetListScanner(FileTest test, BatchCallback callback)
    : juce::Thread("Presets list scanner"), isPreset(std::move(test)), onBatch(std::move(callback))
{
    // The thread starts idle: requested and generation are both zero, so run finds no request and
    // waits for scan or cancel.
    startThread();
}

PresetListScanner::~PresetListScanner()
{
    // Woken from its wait, or ending after the entry it is reading: never killed.
    ThreadStop::stopAndWait(*this);
    // Cancelled only after the thread has stopped, so no flush can trigger another update
    // afterwards.
    cancelPendingUpdate();
}

void PresetListScanner::scan(const juce::File& folder)
{
    {
        const juce::ScopedLock sl(lock);
        folderToScan = folder;
        // The walk in progress sees the new number through its stale check and stops; the paths
        // still pending were its own.
        ++requested;
        pendingPaths.clear();
        pendingFinished = false;
    }
    scanning = true;
    notify();
}

void PresetListScanner::cancel()
{
    {
        const juce::ScopedLock sl(lock);
        // The cancel is still a request: run walks the empty path, finds nothing and flushes a
        // finished empty batch, which handleAsyncUpdate drops because scanning is false.
        folderToScan = juce::File();
        ++requested;
        pendingPaths.clear();
        pendingFinished = false;
    }
    scanning = false;
    notify();
}

bool PresetListScanner::collect(const juce::File& folder, const FileTest& isPreset, juce::StringArray& paths,
                                const std::function<bool()>& shouldStop,
                                const std::function<void()>& afterEachFile)
{
    PresetFolderVisits visits;
    // An empty path, or a folder the visits refuse, counts as a complete listing of nothing, so
    // the caller gets true.
    if (folder.getFullPathName().isEmpty() || !visits.enter(folder, 0))
        return true;
    return collect(folder, 0, visits, isPreset, paths, shouldStop, afterEachFile);
}

bool PresetListScanner::collect(const juce::File& folder, int depth, PresetFolderVisits& visits,
                                const FileTest& isPreset, juce::StringArray& paths,
                                const std::function<bool()>& shouldStop,
                                const std::function<void()>& afterEachFile)
{
    // Only what the walk may still read is read, and a stop cuts the reading short: a folder of
    // millions of entries would otherwise be read and sorted whole before a stop is looked at.
    auto entries = RawPath::visibleEntriesOf(folder, visits.entriesLeft(), shouldStop);
    // Checked after reading, since a stop may have cut the read short and those partial entries
    // must not be listed.
    if (shouldStop && shouldStop())
        return false;
    if (entries.size() >= 2)
    {
        auto order = comparePresetFiles;
        entries.sort(order, true);
    }
    for (const auto& entry : entries)
    {
        if (shouldStop && shouldStop())
            return false;
        // A spent entry budget makes this level return true, as for a complete listing, so the
        // paths found so far are kept and published as finished.
        if (!visits.countEntry())
            return true;
        if (entry.isDirectory())
        {
            // A link to a folder entered before (a link loop) or a tree too deep is left out.
            if (visits.enter(entry, depth + 1) &&
                !collect(entry, depth + 1, visits, isPreset, paths, shouldStop, afterEachFile))
                return false;
        }
        else if (isPreset(entry))
        {
            paths.add(entry.getFullPathName());
            if (afterEachFile)
                afterEachFile();
        }
    }
    return true;
}

void PresetListScanner::run()
{
    while (!threadShouldExit())
    {
        juce::File folder;
        juce::uint32 scanId = 0;
        {
            const juce::ScopedLock sl(lock);
            // Several requests before the thread wakes collapse into one walk of the last folder,
            // as only the newest number is taken.
            if (generation != requested)
            {
                generation = requested;
                scanId = requested;
                folder = folderToScan;
            }
        }
        if (scanId == 0)
        {
            wait(-1);
            continue;
        }

        juce::StringArray found;
        auto stale = [this, scanId]
        {
            const juce::ScopedLock sl(lock);
            return threadShouldExit() || requested != scanId;
        };
        auto flush = [&](bool finished)
        {
            const juce::ScopedLock sl(lock);
            if (requested != scanId)
                return;
            pendingPaths.addArray(found);
            pendingFinished = finished;
            found.clearQuick();
            // Flushes made before the message thread runs merge into one update carrying all
            // pendingPaths and the latest finished flag.
            triggerAsyncUpdate();
        };
        lastPublishMs = juce::Time::getMillisecondCounter();
        const bool completed = collect(folder, isPreset, found, stale,
                                       [&]
                                       {
                                           const auto now = juce::Time::getMillisecondCounter();
                                           // Unsigned subtraction stays right when the millisecond
                                           // counter wraps. The time is checked only after a
                                           // preset is found, so a long stretch without presets
                                           // sends nothing.
                                           if (now - lastPublishMs >= batchMilliseconds)
                                           {
                                               lastPublishMs = now;
                                               flush(false);
                                           }
                                       });
        if (completed)
            flush(true);
    }
}

void PresetListScanner::handleAsyncUpdate()
{
    juce::StringArray paths;
    bool finished = false;
    {
        const juce::ScopedLock sl(lock);
        if (generation != requested)
            return;
        paths.swapWith(pendingPaths);
        finished = pendingFinished;
        pendingFinished = false;
    }
    // Empty unfinished batches are skipped, but an empty finished one still reaches onBatch: a
    // folder with no presets gives one call with no paths and finished true.
    if (!scanning || (paths.isEmpty() && !finished))
        return;
    if (finished)
        scanning = false;
    if (onBatch)
        onBatch(paths, finished);
}
} // namespace quorin
