#pragma once

#include "framework/presetbrowser/FileTreeFileSelector.h"

#include <memory>

namespace quorin
{
/** A tree of the folders (banks) below a root folder. The folders are listed on the tree's own
    thread; a folder deep inside is selected level by level as its parents get listed. */
class PresetsBanksTreeComponent : public juce::Component, private juce::FileBrowserListener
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
    /** Rescans the folders; with keepSelection the last selected folder is selected again. */
    void refresh(bool keepSelection);
    /** The tree's selected folder; an empty file when nothing is selected. */
    juce::File getSelectedFolder() const;

    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    juce::FileTreeComponent& getFileTree() noexcept { return *fileTree; }
    /** Whether a deep selection is still on its way. */
    bool isSelecting() const { return nestedSelector != nullptr && nestedSelector->isTimerRunning(); }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void colourChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void selectionChanged() override;
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File&) override {}
    void selectNestedFolder();
    /** Rebuilds the items from the folder list with the root open. */
    void rebuildTree();
    bool isListed(const juce::File& folder);

    juce::ListenerList<Listener> listeners;
    juce::WildcardFileFilter folderFilter{{}, "*", "folders only"};
    juce::TimeSliceThread scanThread{"Presets Navigator thread"};
    juce::DirectoryContentsList folderList{&folderFilter, scanThread};
    juce::File selectedFolder;
    juce::File rootFolder;
    std::unique_ptr<juce::FileTreeComponent> fileTree;
    std::unique_ptr<FileTreeFileSelector::SelectDeeplyNestedFile> nestedSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsBanksTreeComponent)
};
} // namespace quorin
