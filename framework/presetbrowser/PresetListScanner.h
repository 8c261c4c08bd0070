#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace quorin
{
class PresetFolderVisits;

/** Lists the preset files below a folder on its own thread, depth first in natural order of the
    full paths (a subfolder's presets stand where the subfolder sorts), and hands the paths to the
    message thread in batches as they are found. Starting a new scan abandons the running one. */
class PresetListScanner : private juce::Thread, private juce::AsyncUpdater
{
public:
    /** Tells whether a file is a preset; called on the scanning thread. */
    using FileTest = std::function<bool(const juce::File&)>;
    /** On the message thread: the next paths of the running scan, and whether it has finished. */
    using BatchCallback = std::function<void(const juce::StringArray& paths, bool finished)>;

    PresetListScanner(FileTest isPreset, BatchCallback onBatch);
    ~PresetListScanner() override;

    /** Abandons any running scan and starts listing the folder (an empty path lists nothing). */
    void scan(const juce::File& folder);
    /** Abandons the running scan; no batch of it arrives afterwards. */
    void cancel();
    bool isScanning() const noexcept { return scanning; }

    /** The listing itself, on the calling thread; false when stopped early by shouldStop. Folders
        are entered within the bounds of PresetFolderVisits (a link loop is entered once). */
    static bool collect(const juce::File& folder, const FileTest& isPreset, juce::StringArray& paths,
                        const std::function<bool()>& shouldStop = {},
                        const std::function<void()>& afterEachFile = {});

private:
    static bool collect(const juce::File& folder, int depth, PresetFolderVisits& visits,
                        const FileTest& isPreset, juce::StringArray& paths,
                        const std::function<bool()>& shouldStop, const std::function<void()>& afterEachFile);
    void run() override;
    void handleAsyncUpdate() override;
    void publish(bool finished);

    const FileTest isPreset;
    const BatchCallback onBatch;

    juce::CriticalSection lock;
    juce::File folderToScan;        // guarded by lock
    juce::StringArray pendingPaths; // guarded by lock
    bool pendingFinished = false;   // guarded by lock
    juce::uint32 generation = 0;    // guarded by lock: the scan that pending belongs to
    juce::uint32 requested = 0;     // guarded by lock: the scan wanted
    bool scanning = false;          // message thread

    juce::uint32 lastPublishMs = 0;
};
} // namespace quorin
