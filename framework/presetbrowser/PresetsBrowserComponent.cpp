/*
 * Builds one bank page from a folder tree, a presets table and a details panel. A folder chosen in
 * the tree reaches bankSelected, which stores bankFolder and starts the scanner. Each batch comes
 * back in presetsArrived, which fills presetPaths (the table was given a pointer to them),
 * refreshes the table and selects a row again. Preset manager events list the folder again or
 * record the loaded preset, and the table's click, hover and selection events decide which preset
 * the details panel shows.
 */
#include "framework/presetbrowser/PresetsBrowserComponent.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/presets/PresetFileManager.h"

#include <utility>

namespace quorin
{
juce::String selectedRowPath(PresetsTable& table)
{
    // With no selection the row is -1, for which StringArray's [] gives an empty string, and an
    // empty string is not absolute.
    const auto path = table.getModel().getFilteredPaths()[table.getListBox().getSelectedRow()];
    return juce::File::isAbsolutePath(path) ? path : juce::String();
}

void showPresetFileInfo(PresetInfoComponent& info, PresetFileManager& manager, const juce::File& file)
{
    const bool hasPath = file.getFullPathName().isNotEmpty();
    // An empty file gives an empty name and bank, which the panel shows as its placeholders.
    info.setPresetName(hasPath ? FileNameText::nameWithoutExtension(file) : juce::String());
    info.setBankName(hasPath ? FileNameText::folderName(file) : juce::String());
    // One reading of the file for both, kept for the next time the same file is shown.
    const auto details = manager.getPresetFileDetails(file);
    info.setAuthor(details.author);
    info.setDescription(details.description);
}

//==================================================================================================
PresetsBrowserComponent::SmallVerticalCompHolder::SmallVerticalCompHolder(juce::Component& topComponent,
                                                                          juce::Component& bottomComponent)
    : top(topComponent), bottom(bottomComponent)
{
    // Negative sizes are proportions of the height: the top part takes 20% to 90%, preferring 70%,
    // the bar 8 pixels, and the bottom part 10% to 80%, preferring 30%.
    layout.setItemLayout(0, -0.2, -0.9, -0.7);
    layout.setItemLayout(1, 8, 8, 8);
    layout.setItemLayout(2, -0.1, -0.8, -0.3);
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar>(&layout, 1, false);
    addAndMakeVisible(*resizerBar);
    addAndMakeVisible(top);
    addAndMakeVisible(bottom);
}

PresetsBrowserComponent::SmallVerticalCompHolder::~SmallVerticalCompHolder()
{
    resizerBar.reset();
}

void PresetsBrowserComponent::SmallVerticalCompHolder::resized()
{
    juce::Component* parts[] = {&top, resizerBar.get(), &bottom};
    layout.layOutComponents(parts, 3, 0, 0, getWidth(), getHeight(), true, true);
}

//==================================================================================================
PresetsBrowserComponent::PresetsBrowserComponent(PresetFileManager& manager, int folderIconStyle)
    : presetManager(&manager), table(manager, &presetPaths),
      // The manager reads only what it fixed at construction to test a file, so the test may run
      // on the scanning thread.
      scanner([&manager](const juce::File& file) { return manager.isValidPresetFile(file); },
              [this](const juce::StringArray& paths, bool finished) { presetsArrived(paths, finished); })
{
    setBufferedToImage(true);
    banksTree = std::make_unique<PresetsBanksTreeComponent>(juce::File(), folderIconStyle);
    addAndMakeVisible(*banksTree);
    banksTree->addListener(this);
    layout.setItemLayout(0, -0.2, -0.5, -0.25);
    layout.setItemLayout(1, 8, 8, 8);
    layout.setItemLayout(2, -0.5, -0.8, -0.75);
    // true makes a vertical bar, dragged sideways between the tree (20% to 50% of the width,
    // preferring 25%) and the holder.
    resizerBar = std::make_unique<juce::StretchableLayoutResizerBar>(&layout, 1, true);
    addAndMakeVisible(*resizerBar);
    holder = std::make_unique<SmallVerticalCompHolder>(table, info);
    addAndMakeVisible(*holder);
    presetManagerRegistration = presetManager->addListener(this);
    table.getModel().addListener(this);
}

PresetsBrowserComponent::~PresetsBrowserComponent()
{
    // Once the scan is cancelled, a batch still on its way is dropped by the scanner instead of
    // reaching presetsArrived while the page is taken apart.
    scanner.cancel();
    holder.reset();
    table.getModel().removeListener(this);
    banksTree->removeListener(this);
    resizerBar.reset();
}

void PresetsBrowserComponent::collectPresets(const juce::File& folder)
{
    // Appends on this thread and does not refresh the table.
    PresetListScanner::collect(
        folder, [this](const juce::File& file) { return presetManager->isValidPresetFile(file); },
        presetPaths);
}

void PresetsBrowserComponent::refreshPresets()
{
    // With no folder there is nothing to wait for: the scan is cancelled and the table is emptied
    // at once.
    if (bankFolder.isEmpty())
    {
        scanner.cancel();
        presetPaths.clear();
        table.refresh();
        return;
    }
    // The old rows stay until the first new ones arrive, so the list does not flash empty.
    selectionToKeep = table.getSelectedPresetPath();
    // The first batch replaces presetPaths whole and later ones append; even a folder without
    // presets replaces them, since its empty finished batch still arrives.
    replaceOnNextBatch = true;
    scanner.scan(juce::File(bankFolder));
}

void PresetsBrowserComponent::presetsArrived(const juce::StringArray& paths, bool finished)
{
    if (replaceOnNextBatch)
        presetPaths = paths;
    else
        presetPaths.addArray(paths);
    replaceOnNextBatch = false;
    table.refresh();

    // The loaded preset is selected when listed, else the row selected before the refresh.
    const auto& rows = table.getModel().getFilteredPaths();
    // Example: if the loaded preset is no longer listed and the kept row is third after filtering,
    // row 2 is selected; a preset hidden by the filter gives -1, and no row is selected.
    const auto wanted = presetPaths.contains(loadedPresetPath) ? loadedPresetPath : selectionToKeep;
    const int row = rows.indexOf(wanted);
    if (row >= 0 && table.getListBox().getSelectedRow() != row)
        table.getListBox().selectRow(row);
    if (finished)
    {
        selectionToKeep.clear();
        // settle runs once per deletion, after the whole folder has been listed.
        if (std::exchange(settleWhenListed, false))
            table.settle();
    }
}

void PresetsBrowserComponent::showPresetInfo(const juce::File& file)
{
    showPresetFileInfo(info, *presetManager, file);
}

void PresetsBrowserComponent::setRootFolder(const juce::File& folder)
{
    banksTree->setRootFolder(folder);
}

bool PresetsBrowserComponent::selectBank(const juce::File& folder)
{
    return banksTree->selectFolder(folder);
}

juce::File PresetsBrowserComponent::getSelectedBank() const
{
    return banksTree->getSelectedFolder();
}

void PresetsBrowserComponent::setFilterText(const juce::String& text)
{
    table.setFilterText(text);
}

void PresetsBrowserComponent::refreshAll()
{
    banksTree->refresh(true);
    refreshPresets();
}

bool PresetsBrowserComponent::selectPreset(const juce::String& path)
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).exists())
        return false;
    if (!presetPaths.contains(path))
        if (!banksTree->selectFolder(RawPath::parentOf(juce::File(path))) || !presetPaths.contains(path))
            return false;
    const int row = table.getModel().getFilteredPaths().indexOf(path);
    // A listed preset hidden by the filter has no row.
    if (row < 0)
        return false;
    table.getListBox().selectRow(row);
    return true;
}

void PresetsBrowserComponent::resized()
{
    juce::Component* parts[] = {banksTree.get(), resizerBar.get(), holder.get()};
    layout.layOutComponents(parts, 3, 0, 5, getWidth(), juce::jmax(0, getHeight() - 5), false, true);
}

//==================================================================================================
void PresetsBrowserComponent::bankSelected(PresetsBanksTreeComponent*)
{
    const auto folder = banksTree->getSelectedFolder();
    // A selection that is not an existing folder leaves the listing as it is.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;
    bankFolder = folder.getFullPathName();
    refreshPresets();
}

void PresetsBrowserComponent::presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&)
{
    loadedPresetPath = file.getFullPathName();
    // Loading ends any menu row's hold on the details panel.
    menuPresetPath.clear();
    showPresetInfo(file);
}

void PresetsBrowserComponent::bankCreated(PresetFileManager*, const juce::File&)
{
    banksTree->refresh(true);
}

void PresetsBrowserComponent::presetClicked(const juce::MouseEvent& event, PresetsTable*,
                                            const juce::String& path)
{
    // A left click loads the row, which then is the preset shown when the mouse leaves.
    menuPresetPath = event.mods.isPopupMenu() ? path : juce::String();
}

void PresetsBrowserComponent::presetSelected(PresetsTable*, const juce::String& path)
{
    // A relative or empty path is shown as an empty file, so the name and bank show their
    // placeholders.
    showPresetInfo(path.isNotEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File());
}

void PresetsBrowserComponent::presetMouseEnter(const juce::MouseEvent&, PresetsTable* t,
                                               const juce::String& path)
{
    presetSelected(t, path);
}

void PresetsBrowserComponent::presetMouseExit(const juce::MouseEvent&, PresetsTable*, const juce::String&)
{
    // The details fall back in order: the menu row while it is still selected, then the loaded
    // preset if this bank lists it, then the placeholders.
    if (menuPresetPath.isNotEmpty() && selectedRowPath(table) == menuPresetPath)
        showPresetInfo(juce::File(menuPresetPath));
    else if (presetPaths.contains(loadedPresetPath))
        showPresetInfo(juce::File(loadedPresetPath));
    else
        info.showPlaceholders();
}
} // namespace quorin
