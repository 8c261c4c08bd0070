#include "framework/presets/PresetListing.h"

#include "framework/presets/PresetFileOrder.h"

namespace quorin
{
// One thread for every listing of the process: listings of one instance follow each other, and
// many instances do not start many threads.
struct PresetListing::Pool
{
    juce::ThreadPool threads{1};
};

PresetListing::PresetListing(const juce::File& rootToList, const juce::String& wildcardToUse, FileTest test,
                             std::function<void()> finishedCallback)
    : juce::ThreadPoolJob("Preset listing"), root(rootToList), wildcard(wildcardToUse),
      isPreset(std::move(test)), onFinished(std::move(finishedCallback))
{
    pool->threads.addJob(this, false);
}

PresetListing::~PresetListing()
{
    // The job stops between two files; one file is read within a bounded size.
    pool->threads.removeJob(this, true, -1);
}

bool PresetListing::waitUntilFinished(int milliseconds, int minimumWork)
{
    const auto start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        const auto elapsed = (int)(juce::Time::getMillisecondCounter() - start);
        if (elapsed >= milliseconds && work.load() >= minimumWork)
            return finishedEvent.wait(0);
        if (finishedEvent.wait(juce::jlimit(1, 5, milliseconds - elapsed)))
            return true;
    }
}

bool PresetListing::isFinished() const
{
    const juce::ScopedLock sl(lock);
    return finished;
}

juce::StringArray PresetListing::getFound() const
{
    const juce::ScopedLock sl(lock);
    return found;
}

juce::Array<juce::File> PresetListing::listFiles()
{
    juce::Array<juce::File> files;
    if (root.getFullPathName().isEmpty() || !root.isDirectory())
        return files;
    for (const auto& entry : juce::RangedDirectoryIterator(
             root, true, wildcard, juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        if (shouldExit())
            return {};
        files.add(entry.getFile());
        ++work;
    }
    if (files.size() >= 2)
    {
        auto order = comparePresetFiles;
        files.sort(order, true);
    }
    return files;
}

juce::ThreadPoolJob::JobStatus PresetListing::runJob()
{
    for (const auto& file : listFiles())
    {
        if (shouldExit())
            return jobHasFinished;
        const bool preset = isPreset(file);
        work += 1 + (int)juce::jmin((juce::int64)1 << 20, file.getSize() / 65536);
        if (preset)
        {
            const juce::ScopedLock sl(lock);
            found.add(file.getFullPathName());
        }
    }
    if (shouldExit())
        return jobHasFinished;
    {
        const juce::ScopedLock sl(lock);
        finished = true;
    }
    finishedEvent.signal();
    if (onFinished)
        onFinished();
    return jobHasFinished;
}
} // namespace quorin
