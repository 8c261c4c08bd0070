#pragma once

#include "framework/presetbrowser/PresetsBrowserComponent.h"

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

private:
    PresetFileManager& presetManager;
    juce::StringArray recentPaths;

public:
    PresetsTable table;
    PresetInfoComponent info;

private:
    PresetsBrowserComponent::SmallVerticalCompHolder holder{table, info};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RecentPresetsTableComponent)
};
} // namespace quorin
