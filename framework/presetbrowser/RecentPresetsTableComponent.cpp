/*
 * Shows the manager's recent preset paths in a table above a details panel; the table reads this
 * component's own copy of the list by pointer, so refresh replaces that copy before refreshing the
 * table.
 */
#include "framework/presetbrowser/RecentPresetsTableComponent.h"

#include "framework/presets/PresetFileManager.h"

namespace quorin
{
RecentPresetsTableComponent::RecentPresetsTableComponent(PresetFileManager& manager)
    : presetManager(manager), recentPaths(manager.getRecentFiles().getAllFilenames()),
      table(manager, &recentPaths)
{
    addAndMakeVisible(holder);
    table.refresh();
}

RecentPresetsTableComponent::~RecentPresetsTableComponent() = default;

void RecentPresetsTableComponent::refresh()
{
    recentPaths = presetManager.getRecentFiles().getAllFilenames();
    table.refresh();
}

void RecentPresetsTableComponent::resized()
{
    // Leaves a 5-pixel gap at the top, and jmax keeps the height at zero rather than negative when
    // the component is shorter than 5 pixels.
    holder.setBounds(0, 5, getWidth(), juce::jmax(0, getHeight() - 5));
}
} // namespace quorin
