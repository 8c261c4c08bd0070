/*
 * Wraps a BanksTreeView of the folders below a root and reports the folders chosen in it. A folder
 * asked for by selectFolder or refresh goes to one SelectDeeplyNestedFile, which is made once and
 * given new targets afterwards. When the tree's selection then changes, selectionChanged records
 * the folder and calls bankSelected on each listener.
 */
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"

#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
PresetsBanksTreeComponent::PresetsBanksTreeComponent(const juce::File& root, int folderIconStyle)
{
    tree.setRootItemVisible(true);
    tree.setIndentSize(10);
    tree.setOpenCloseButtonsVisible(true);
    tree.setMultiSelectEnabled(false);
    tree.onSelectionChanged = [this] { selectionChanged(); };
    tree.getProperties().set("iconFolderStyle", folderIconStyle);
    addAndMakeVisible(tree);
    // With an empty or missing root both calls do nothing, and the tree has no root until
    // setRootFolder gets an existing folder.
    setRootFolder(root);
    selectFolder(root);
    colourChanged();
}

PresetsBanksTreeComponent::~PresetsBanksTreeComponent()
{
    // The selector was given the tree, and clearing the callback keeps a selection change during
    // teardown from reaching the listeners.
    nestedSelector.reset();
    tree.onSelectionChanged = nullptr;
}

void PresetsBanksTreeComponent::setRootFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        return;
    rootFolder = folder;
    tree.setRootFolder(folder);
    selectFolder(folder);
}

bool PresetsBanksTreeComponent::selectFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.exists() || !RawPath::isBelow(folder, rootFolder))
        return false;
    selectedFolder = folder;
    selectNestedFolder();
    return true;
}

void PresetsBanksTreeComponent::refresh(bool keepSelection)
{
    tree.refresh();
    // The refreshed tree is asked again for the folder last recorded.
    if (keepSelection)
        selectNestedFolder();
}

void PresetsBanksTreeComponent::selectNestedFolder()
{
    // Kept while it runs: the tree's listeners may ask for another folder from within a tick.
    if (nestedSelector != nullptr)
        nestedSelector->setTarget(selectedFolder);
    else
        nestedSelector = std::make_unique<FileTreeFileSelector::SelectDeeplyNestedFile>(tree, selectedFolder);
}

juce::File PresetsBanksTreeComponent::getSelectedFolder() const
{
    return tree.getSelectedFile(0);
}

void PresetsBanksTreeComponent::addListener(Listener* listener)
{
    listeners.add(listener);
}

void PresetsBanksTreeComponent::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void PresetsBanksTreeComponent::selectionChanged()
{
    const auto folder = tree.getSelectedFile(0);
    // No selection, or a selected folder gone from disk, leaves selectedFolder and the listeners
    // untouched.
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        return;
    selectedFolder = folder;
    listeners.call([this](auto& l) { l.bankSelected(this); });
}

void PresetsBanksTreeComponent::colourChanged()
{
    setOpaque(findColour(juce::TreeView::backgroundColourId).isOpaque());
}

void PresetsBanksTreeComponent::resized()
{
    // The one-pixel inset leaves the border drawn in paint uncovered.
    tree.setBounds(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2));
}

void PresetsBanksTreeComponent::paint(juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll(findColour(juce::TreeView::backgroundColourId));
    g.setColour(findColour(juce::TreeView::evenItemsColourId));
    g.drawRect(getLocalBounds(), 1);
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    // With high-resolution drawing, a half-pixel line in the background colour is drawn over the
    // outer edge of the border.
    if (isOpaque() && lookAndFeel != nullptr && lookAndFeel->hiResDrawing)
    {
        g.setColour(findColour(juce::TreeView::backgroundColourId));
        g.drawRect(getLocalBounds().toFloat(), 0.5f);
    }
}
} // namespace quorin
