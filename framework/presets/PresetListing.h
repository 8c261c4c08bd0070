#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace quorin
{
/** Lists the preset files below one bank root on a background thread shared by every listing of
    the process: files matching the wildcard, recursively, hidden ones left out, in the order of
    comparePresetFiles, each kept when the test accepts it. Reading a bank that users fill (10,000
    files, some damaged or huge) takes seconds, which the thread that creates an instance or shows
    a list cannot wait for: it waits a little, takes what was found so far (a prefix of the whole
    list, in order) and hears from onFinished when the rest is there. */
class PresetListing final : private juce::ThreadPoolJob
{
public:
    /** Tells whether a listed file is a preset; called on the listing thread. */
    using FileTest = std::function<bool(const juce::File&)>;

    /** Starts listing at once. onFinished is called on the listing thread when the listing ends,
        unless it was cancelled; it must only hand over (trigger an update), not wait. */
    PresetListing(const juce::File& root, const juce::String& wildcard, FileTest isPreset,
                  std::function<void()> onFinished);
    /** Cancels the listing and returns once its thread has let go of it. */
    ~PresetListing() override;

    /** Waits until the listing has ended (true), or until the time given has passed and the
        listing has done at least minimumWork (false): one unit per entry listed and per file
        tested, plus one per 64 kB of a tested file. So a small bank is always listed whole,
        however busy the machine, and a large one holds the caller up for about the time given. */
    bool waitUntilFinished(int milliseconds, int minimumWork);
    bool isFinished() const;
    /** The full paths of the presets found so far, in order. */
    juce::StringArray getFound() const;

private:
    JobStatus runJob() override;
    juce::Array<juce::File> listFiles();

    struct Pool;
    juce::SharedResourcePointer<Pool> pool;
    const juce::File root;
    const juce::String wildcard;
    const FileTest isPreset;
    const std::function<void()> onFinished;

    juce::CriticalSection lock;
    juce::StringArray found; // guarded by lock
    bool finished = false;   // guarded by lock
    juce::WaitableEvent finishedEvent{true};
    std::atomic<int> work{0};

    JUCE_DECLARE_NON_COPYABLE(PresetListing)
};
} // namespace quorin
