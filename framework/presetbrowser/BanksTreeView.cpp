/*
 * Shows a folder hierarchy as a tree filled on demand: each FolderItem lists its subfolders only
 * when opened, and every listing adds to the view's listings count. setRootFolder discards the old
 * items and makes a new, opened root. setSelectedFile walks from the target up to the root, then
 * opens items downward, listing a parent once more when a folder made since its listing is not
 * found. Selection changes reach the owner through onSelectionChanged, and rows are drawn by the
 * look-and-feel when it offers drawBanksTreeRow.
 */
#include "framework/presetbrowser/BanksTreeView.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/presets/PresetFileOrder.h"
#include "framework/presets/PresetFolderVisits.h"

#include <vector>

namespace quorin
{
namespace
{
// Only directories are kept, sorted with comparePresetFiles; the entries read are bounded by
// PresetFolderVisits::maxEntries before the files are removed.
juce::Array<juce::File> subfoldersOf(const juce::File& folder)
{
    auto entries = RawPath::visibleEntriesOf(folder, PresetFolderVisits::maxEntries);
    entries.removeIf([](const juce::File& entry) { return !entry.isDirectory(); });
    auto order = comparePresetFiles;
    entries.sort(order, true);
    return entries;
}
} // namespace

class BanksTreeView::FolderItem final : public juce::TreeViewItem
{
public:
    FolderItem(BanksTreeView& tree, const juce::File& folderToShow)
        : folder(folderToShow), owner(tree), shownName(FileNameText::name(folder))
    {
    }

    /** Lists the folder's subfolders again, each item closed. */
    void list()
    {
        // clearSubItems deletes the old children, so FolderItem pointers taken before a listing
        // are no longer valid after it.
        ++owner.listings;
        clearSubItems();
        for (const auto& subfolder : subfoldersOf(folder))
            addSubItem(new FolderItem(owner, subfolder));
    }

    FolderItem* findSubItem(const juce::File& subfolder) const
    {
        for (int i = 0; i < getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<FolderItem*>(getSubItem(i));
                item != nullptr && RawPath::same(item->folder, subfolder))
                return item;
        return nullptr;
    }

    // Always true, so every folder shows an open control until opening lists it, even an empty
    // one.
    bool mightContainSubItems() override { return true; }
    // The shown path: text whatever the bytes, and told apart as the bytes are.
    juce::String getUniqueName() const override { return FileNameText::path(folder.getFullPathName()); }
    int getItemHeight() const override { return owner.getItemHeight(); }
    juce::String getAccessibilityName() override { return shownName; }

    void itemOpennessChanged(bool isNowOpen) override
    {
        if (isNowOpen)
            list();
    }

    void itemSelectionChanged(bool) override
    {
        if (owner.onSelectionChanged)
            owner.onSelectionChanged();
    }

    void paintItem(juce::Graphics& g, int width, int height) override
    {
        if (auto* lookAndFeel = dynamic_cast<BanksTreeLookAndFeelMethods*>(&owner.getLookAndFeel()))
        {
            lookAndFeel->drawBanksTreeRow(g, width, height, shownName, isSelected(), owner);
            return;
        }
        g.setColour(owner.findColour(juce::DirectoryContentsDisplayComponent::textColourId));
        g.setFont(0.5f * (float)height);
        g.drawFittedText(shownName, 4, 0, width - 4, height, juce::Justification::centredLeft, 1);
    }

    const juce::File folder;

private:
    BanksTreeView& owner;
    const juce::String shownName;
};

BanksTreeView::BanksTreeView() = default;

BanksTreeView::~BanksTreeView()
{
    // Detaches the root before the unique_ptr member destroys it, so the tree never holds a
    // deleted root.
    setRootItem(nullptr);
}

void BanksTreeView::setRootFolder(const juce::File& folder)
{
    setRootItem(nullptr);
    rootItem.reset();
    rootFolder = folder;
    // An empty path leaves the view with no items and rootItem null, which the other methods
    // check.
    if (folder.getFullPathName().isEmpty())
        return;
    rootItem = std::make_unique<FolderItem>(*this, folder);
    setRootItem(rootItem.get());
    // Opening the root lists its subfolders at once, through itemOpennessChanged.
    rootItem->setOpen(true);
}

bool BanksTreeView::isListedBelowRoot(const juce::File& folder) const
{
    return rootItem != nullptr && rootItem->findSubItem(folder) != nullptr;
}

void BanksTreeView::setSelectedFile(const juce::File& target)
{
    if (rootItem == nullptr || (!RawPath::same(target, rootFolder) && !RawPath::isBelow(target, rootFolder)))
        return;
    std::vector<juce::File> way;
    // Collects the folders from the target up to, but not including, the root: with root /a and
    // target /a/b/c, way becomes [/a/b/c, /a/b] and is walked in reverse.
    for (auto folder = target; !RawPath::same(folder, rootFolder); folder = RawPath::parentOf(folder))
    {
        // Reaching a filesystem root, whose parent is itself, means the target never met
        // rootFolder, so the walk stops instead of looping.
        if (RawPath::same(RawPath::parentOf(folder), folder))
            return;
        way.push_back(folder);
    }
    FolderItem* item = rootItem.get();
    for (auto step = way.rbegin(); step != way.rend(); ++step)
    {
        if (!item->isOpen())
            item->setOpen(true);
        auto* next = item->findSubItem(*step);
        if (next == nullptr)
        {
            // Made since its folder was listed; one that is not there (removed while a selection
            // waits for it) costs no listing, and the items the user opened stay as they are.
            if (!step->isDirectory())
                return;
            item->list();
            next = item->findSubItem(*step);
        }
        if (next == nullptr)
            return;
        item = next;
    }
    // With an empty way (the target is the root), the root itself is selected, and the other items
    // are deselected first.
    item->setSelected(true, true);
}

juce::File BanksTreeView::getSelectedFile(int index) const
{
    if (auto* item = dynamic_cast<const FolderItem*>(getSelectedItem(index)))
        return item->folder;
    return {};
}
} // namespace quorin
