#pragma once

#include "framework/presetbrowser/FileTreeFileSelector.h"

#include <memory>

namespace quorin
{
/** A tree of the folders (banks) below a root folder, listed from their bytes (BanksTreeView); a
    folder deep inside is selected from a timer, after the call that asks for it. */
class PresetsBanksTreeComponent : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The user (or selectFolder) selected an existing folder. */
        virtual void bankSelected(PresetsBanksTreeComponent* tree) = 0;
    };

    PresetsBanksTreeComponent(const juce::File& root, int folderIconStyle);
    ~PresetsBanksTreeComponent() override;

    /** Ignored for an empty path or a missing folder. */
    void setRootFolder(const juce::File& folder);
    /** Starts selecting a folder strictly inside the root; false (and nothing changes) otherwise. */
    bool selectFolder(const juce::File& folder);
    /** Lists the folders again; with keepSelection the last selected folder is selected again. */
    void refresh(bool keepSelection);
    /** The tree's selected folder; an empty file when nothing is selected. */
    juce::File getSelectedFolder() const;

    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    BanksTreeView& getTreeView() noexcept { return tree; }
    /** Whether a deep selection is still on its way. */
    bool isSelecting() const { return nestedSelector != nullptr && nestedSelector->isTimerRunning(); }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void colourChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void selectionChanged();
    void selectNestedFolder();

    juce::ListenerList<Listener> listeners;
    juce::File selectedFolder;
    juce::File rootFolder;
    BanksTreeView tree;
    std::unique_ptr<FileTreeFileSelector::SelectDeeplyNestedFile> nestedSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsBanksTreeComponent)
};
} // namespace quorin
