/*
 * Retries selecting a target folder in a banks tree every tickMilliseconds, until the selection
 * matches it or maximumTicks have run, then scrolls it into view if it was reached.
 */
#include "framework/presetbrowser/FileTreeFileSelector.h"

#include "framework/core/RawPath.h"

namespace quorin
{
FileTreeFileSelector::SelectDeeplyNestedFile::SelectDeeplyNestedFile(BanksTreeView& treeToSelectIn,
                                                                     const juce::File& target)
    : tree(&treeToSelectIn), targetFile(target)
{
    startTimer(tickMilliseconds);
}

FileTreeFileSelector::SelectDeeplyNestedFile::~SelectDeeplyNestedFile()
{
    stopTimer();
}

void FileTreeFileSelector::SelectDeeplyNestedFile::setTarget(const juce::File& target)
{
    targetFile = target;
    // A new target restarts the count, giving it the full number of ticks.
    ticksDone = 0;
    startTimer(tickMilliseconds);
}

void FileTreeFileSelector::SelectDeeplyNestedFile::timerCallback()
{
    // The tree is held through a SafePointer; once the tree is deleted, the timer just stops.
    if (tree == nullptr)
    {
        stopTimer();
        return;
    }
    tree->setSelectedFile(targetFile);
    ++ticksDone;
    const bool reached = RawPath::same(tree->getSelectedFile(0), targetFile);
    if (!reached && ticksDone < maximumTicks)
        return;
    stopTimer();
    if (auto* item = tree->getSelectedItem(0); reached && item != nullptr)
        tree->scrollToKeepItemVisible(item);
}
} // namespace quorin
