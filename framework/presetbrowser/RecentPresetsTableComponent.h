#pragma once

#include "framework/presetbrowser/PresetInfoComponent.h"
#include "framework/presetbrowser/PresetsTable.h"

#include <memory>

namespace quorin
{
/** The recent tab's content: the manager's recent presets, most recent first, above the details
    of one of them. */
class RecentPresetsTableComponent : public juce::Component
{
public:
    explicit RecentPresetsTableComponent(PresetFileManager& manager);
    ~RecentPresetsTableComponent() override;

    /** Takes the manager's recent list again and refreshes the table. */
    void refresh();
    const juce::StringArray& getRecentPaths() const noexcept { return recentPaths; }

    void resized() override;

    PresetFileManager& presetManager;

private:
    juce::StringArray recentPaths;

public:
    PresetsTable table;
    PresetInfoComponent info;

private:
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RecentPresetsTableComponent)
};
} // namespace quorin
