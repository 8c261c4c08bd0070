#include "framework/presetbrowser/PresetsBanksTreeComponent.h"

#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
PresetsBanksTreeComponent::PresetsBanksTreeComponent(const juce::File& root, int folderIconStyle)
{
    fileTree = std::make_unique<juce::FileTreeComponent>(folderList);
    scanThread.startThread();
    fileTree->setRootItemVisible(true);
    // Folders open one at a time: JUCE reads the first entries of an opened folder on the message
    // thread, which for a bank of hundreds of folders opened at once blocks it for long.
    fileTree->setDefaultOpenness(false);
    fileTree->setIndentSize(10);
    fileTree->setOpenCloseButtonsVisible(true);
    fileTree->setMultiSelectEnabled(false);
    fileTree->addListener(this);
    fileTree->getProperties().set("iconFolderStyle", folderIconStyle);
    addAndMakeVisible(*fileTree);
    setRootFolder(root);
    selectFolder(root);
    colourChanged();
}

PresetsBanksTreeComponent::~PresetsBanksTreeComponent()
{
    scanThread.stopThread(1000);
    fileTree->removeListener(this);
    nestedSelector.reset();
    fileTree.reset();
}

void PresetsBanksTreeComponent::setRootFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        return;
    rootFolder = folder;
    folderList.setDirectory(folder, true, false);
    folderList.refresh();
    rebuildTree();
    selectFolder(folder);
}

bool PresetsBanksTreeComponent::isListed(const juce::File& folder)
{
    // By bytes: JUCE's comparison ends a name at a broken sequence. The list holds the root's
    // own folders, and guards its entries itself while its thread fills them.
    if (!RawPath::same(RawPath::parentOf(folder), rootFolder))
        return false;
    const auto name = RawPath::nameOf(folder);
    for (int i = folderList.getNumFiles(); --i >= 0;)
        if (RawPath::same(RawPath::nameOf(folderList.getFile(i)), name))
            return true;
    return false;
}

bool PresetsBanksTreeComponent::selectFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || !folder.exists() || !RawPath::isBelow(folder, rootFolder))
        return false;
    if (folder != rootFolder && !isListed(folder))
    {
        folderList.refresh();
        rebuildTree();
    }
    selectedFolder = folder;
    selectNestedFolder();
    return true;
}

void PresetsBanksTreeComponent::rebuildTree()
{
    fileTree->refresh();
    if (auto* root = fileTree->getRootItem())
        root->setOpen(true);
}

void PresetsBanksTreeComponent::refresh(bool keepSelection)
{
    folderList.refresh();
    rebuildTree();
    if (keepSelection)
        selectNestedFolder();
}

void PresetsBanksTreeComponent::selectNestedFolder()
{
    nestedSelector.reset();
    nestedSelector =
        std::make_unique<FileTreeFileSelector::SelectDeeplyNestedFile>(*fileTree, selectedFolder);
}

juce::File PresetsBanksTreeComponent::getSelectedFolder() const
{
    return fileTree->getSelectedFile(0);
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
    const auto folder = fileTree->getSelectedFile(0);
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
    fileTree->setBounds(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2));
}

void PresetsBanksTreeComponent::paint(juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll(findColour(juce::TreeView::backgroundColourId));
    g.setColour(findColour(juce::TreeView::evenItemsColourId));
    g.drawRect(getLocalBounds(), 1);
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (isOpaque() && lookAndFeel != nullptr && lookAndFeel->hiResDrawing)
    {
        g.setColour(findColour(juce::TreeView::backgroundColourId));
        g.drawRect(getLocalBounds().toFloat(), 0.5f);
    }
}
} // namespace quorin
