#include "framework/processor/HostProgramList.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"

namespace quorin
{
namespace
{
/** The program of a path: the same bytes first, else the same whole text ignoring case. JUCE's
    comparison ends a text at a broken sequence, so it is asked about whole texts only. */
int programOf(const juce::StringArray& paths, const juce::String& path)
{
    const int exact = RawPath::indexIn(paths, path);
    if (exact >= 0 || path.isEmpty() || !FileNameText::isWholeText(path))
        return exact;
    for (int i = 0; i < paths.size(); ++i)
        if (paths[i].equalsIgnoreCase(path) && FileNameText::isWholeText(paths[i]))
            return i;
    return -1;
}
} // namespace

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
    current.store(programOf(paths, currentPath));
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
    return programOf(paths, path);
}

// Until a host asks, changes need no following: the list taken then has them.
void HostProgramList::presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&)
{
    const std::lock_guard<std::mutex> guard(lock);
    currentPath = file.getFullPathName();
    if (isListed())
        current.store(programOf(paths, currentPath));
}

void HostProgramList::presetRenamed(PresetFileManager*, const juce::File& oldFile, const juce::File& newFile)
{
    const std::lock_guard<std::mutex> guard(lock);
    const int index = isListed() ? RawPath::indexIn(paths, oldFile.getFullPathName()) : -1;
    if (index >= 0)
        paths.set(index, newFile.getFullPathName());
    // When it was the current preset the manager loads the renamed file, which it reports.
}

void HostProgramList::presetDeleted(PresetFileManager*, const juce::File& file, const juce::String&)
{
    const std::lock_guard<std::mutex> guard(lock);
    if (!currentPath.isEmpty() && programOf(juce::StringArray(currentPath), file.getFullPathName()) == 0)
    {
        currentPath.clear();
        current.store(-1);
    }
}
} // namespace quorin
