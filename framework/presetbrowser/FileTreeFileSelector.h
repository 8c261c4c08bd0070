#pragma once

#include "framework/presetbrowser/BanksTreeView.h"

namespace quorin
{
/** Selection helpers of a banks tree. */
class FileTreeFileSelector
{
public:
    /** Selects a folder deep inside a banks tree from a timer, after the call that asked for it
        returns (the tree's listeners hear of it as of a user's choice): each tick opens the items
        down to the target and selects it, until it is reached or the ticks run out (the folder
        may be made a moment later). */
    class SelectDeeplyNestedFile : public juce::Timer
    {
    public:
        static constexpr int tickMilliseconds = 10;
        /** While the target is not reached, the ticks go on up to this many in all. */
        static constexpr int maximumTicks = 200;

        SelectDeeplyNestedFile(BanksTreeView& tree, const juce::File& target);
        ~SelectDeeplyNestedFile() override;

        const juce::File& getTarget() const noexcept { return targetFile; }
        /** Selects another folder from the next tick on; safe from within the tree's listeners
            while a tick selects (the selector is never deleted there). */
        void setTarget(const juce::File& target);

        void timerCallback() override;

    private:
        juce::Component::SafePointer<BanksTreeView> tree;
        juce::File targetFile;
        int ticksDone = 0;
    };
};
} // namespace quorin
