#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** Selection helpers of a file tree whose items are listed asynchronously. */
class FileTreeFileSelector
{
public:
    /** Selects a folder deep inside a file tree one level per tick: each tick asks the tree to
        select the target and opens the item reached so far, so that its subfolders are listed
        next. Gets one tick per part of the target's path. */
    class SelectDeeplyNestedFile : public juce::Timer
    {
    public:
        static constexpr int tickMilliseconds = 10;
        /** While the target is not reached, the ticks go on up to this many in all: on a busy
            machine the folders may be listed later than one tick per path part allows. */
        static constexpr int maximumTicks = 200;

        SelectDeeplyNestedFile(juce::FileTreeComponent& fileTree, const juce::File& target);
        ~SelectDeeplyNestedFile() override;

        /** The number of parts of a path (the root counts as none): "/a/b" has two. */
        static int countPathParts(const juce::File& file);

        const juce::File& getTarget() const noexcept { return targetFile; }
        int getRemainingTicks() const noexcept { return remainingTicks; }

        void timerCallback() override;

    private:
        juce::Component::SafePointer<juce::FileTreeComponent> fileTree;
        const juce::File targetFile;
        int remainingTicks = 0;
        int ticksDone = 0;
    };
};
} // namespace quorin
