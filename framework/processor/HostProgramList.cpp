#include "framework/processor/HostProgramList.h"

namespace quorin
{
void HostProgramList::attach(PresetFileManager& managerToFollow)
{
    manager = &managerToFollow;
    // Reports the current preset at once, when there is one.
    registration = managerToFollow.addListener(this);
}

void HostProgramList::list() const
{
    if (numPrograms.load(std::memory_order_acquire) >= 0)
        return;
    const std::lock_guard<std::mutex> guard(lock);
    if (numPrograms.load() >= 0 || manager == nullptr)
        return;
    paths = manager->getProgramList();
    current.store(paths.indexOf(currentPath, true));
    numPrograms.store(paths.size(), std::memory_order_release);
}

bool HostProgramList::isListed() const noexcept
{
    return numPrograms.load(std::memory_order_acquire) >= 0;
}

int HostProgramList::size() const
{
    list();
    return juce::jmax(0, numPrograms.load(std::memory_order_acquire));
}

juce::String HostProgramList::getPath(int index) const
{
    list();
    const std::lock_guard<std::mutex> guard(lock);
    return paths[index];
}

int HostProgramList::indexOf(const juce::String& path) const
{
    list();
    const std::lock_guard<std::mutex> guard(lock);
    return paths.indexOf(path, true);
}

// Until a host asks, changes need no following: the list taken then has them.
void HostProgramList::presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&)
{
    const std::lock_guard<std::mutex> guard(lock);
    currentPath = file.getFullPathName();
    if (isListed())
        current.store(paths.indexOf(currentPath, true));
}

void HostProgramList::presetRenamed(PresetFileManager*, const juce::File& oldFile, const juce::File& newFile)
{
    const std::lock_guard<std::mutex> guard(lock);
    const int index = isListed() ? paths.indexOf(oldFile.getFullPathName()) : -1;
    if (index >= 0)
        paths.set(index, newFile.getFullPathName());
    // When it was the current preset the manager loads the renamed file, which it reports.
}

void HostProgramList::presetDeleted(PresetFileManager*, const juce::File& file, const juce::String&)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (file.getFullPathName().equalsIgnoreCase(currentPath))
    {
        currentPath.clear();
        current.store(-1);
    }
}
} // namespace quorin
