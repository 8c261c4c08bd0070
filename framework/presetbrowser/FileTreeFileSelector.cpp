#include "framework/presetbrowser/FileTreeFileSelector.h"

#include "framework/core/RawPath.h"

namespace quorin
{
FileTreeFileSelector::SelectDeeplyNestedFile::SelectDeeplyNestedFile(juce::FileTreeComponent& tree,
                                                                     const juce::File& target)
    : fileTree(&tree), targetFile(target), remainingTicks(countPathParts(target))
{
    startTimer(tickMilliseconds);
}

FileTreeFileSelector::SelectDeeplyNestedFile::~SelectDeeplyNestedFile()
{
    stopTimer();
}

int FileTreeFileSelector::SelectDeeplyNestedFile::countPathParts(const juce::File& file)
{
    int parts = 0;
    for (auto f = file; f.getFullPathName().isNotEmpty() && RawPath::parentOf(f) != f;
         f = RawPath::parentOf(f))
        ++parts;
    return parts;
}

void FileTreeFileSelector::SelectDeeplyNestedFile::timerCallback()
{
    if (fileTree == nullptr)
    {
        stopTimer();
        return;
    }
    fileTree->setSelectedFile(targetFile);
    auto* item = fileTree->getSelectedItem(0);
    if (item != nullptr)
        item->setOpen(true);
    ++ticksDone;
    const bool reached = item != nullptr && fileTree->getSelectedFile(0) == targetFile;
    if (--remainingTicks > 0 || (!reached && ticksDone < maximumTicks))
        return;
    if (item != nullptr)
        fileTree->scrollToKeepItemVisible(item);
    stopTimer();
}
} // namespace quorin
