#pragma once

#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"

#include <functional>
#include <memory>

namespace quorin
{
/** A tree of the folders below a root folder, the root the one item at the top. A folder's
    subfolders are listed from its bytes (RawPath) when it is opened, hidden ones left out, in the
    order of the presets' lists, and each name is shown through FileNameText: no name on disk passes
    through JUCE's listings. */
class BanksTreeView : public UniformRowsTreeView
{
public:
    BanksTreeView();
    ~BanksTreeView() override;

    /** Lists the folder's subfolders again from the top, every item closed but the root, and no
        item selected; an empty path shows no item. */
    void setRootFolder(const juce::File& folder);
    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    /** Lists the root again (setRootFolder with the same folder). */
    void refresh() { setRootFolder(rootFolder); }

    /** Opens the items down to the folder (the root or one below it) and selects it; a folder on
        the way that is not listed (made since the parent was listed) gets its parent listed once
        more. Nothing changes where the folder is not there. */
    void setSelectedFile(const juce::File& folder);
    /** How many times a folder was listed: what opening and selecting cost, counted. */
    int getNumListings() const noexcept { return listings; }
    /** The folder of the selected item; an empty file when none is selected. */
    juce::File getSelectedFile(int index = 0) const;
    /** Whether the root's listing holds a folder of exactly that path. */
    bool isListedBelowRoot(const juce::File& folder) const;

    /** Called after the selection changed. */
    std::function<void()> onSelectionChanged;

private:
    class FolderItem;
    friend class FolderItem;

    juce::File rootFolder;
    std::unique_ptr<FolderItem> rootItem;
    int listings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BanksTreeView)
};
} // namespace quorin
