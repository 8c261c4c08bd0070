#include "framework/presetbrowser/RecentPresetsTableComponent.h"

#include "framework/presets/PresetFileManager.h"

namespace quorin
{
RecentPresetsTableComponent::RecentPresetsTableComponent(PresetFileManager& manager)
    : presetManager(manager), recentPaths(manager.getRecentFiles().getAllFilenames()),
      table(manager, &recentPaths)
{
    layout.setItemLayout(0, -0.2, -0.9, -0.7);
    layout.setItemLayout(1, 8, 8, 8);
    layout.setItemLayout(2, -0.1, -0.8, -0.3);
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar>(&layout, 1, false);
    addAndMakeVisible(*resizerBar);
    addAndMakeVisible(table);
    addAndMakeVisible(info);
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
    juce::Component* parts[] = {&table, resizerBar.get(), &info};
    layout.layOutComponents(parts, 3, 0, 5, getWidth(), juce::jmax(0, getHeight() - 5), true, true);
}
} // namespace quorin
