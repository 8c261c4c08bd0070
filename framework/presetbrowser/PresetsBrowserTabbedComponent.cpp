/*
 * Builds and runs the tabbed preset browser: one PresetsBrowserComponent tab for each bank root
 * that the mask allows and that holds presets, then a recent-presets tab kept last. The parallel
 * arrays bankFolders, tabNames and browsers share one index, and that index is also the tab index,
 * because bank tabs come first and recent sits after them. The pointer-to-member in each Bank
 * entry writes that index into the matching tab-index field, where -1 means no tab. Preset manager
 * callbacks refresh, re-root or add bank tabs. Recent-table callbacks drive the recent info panel,
 * and the search field filters every table.
 */
#include "framework/presetbrowser/PresetsBrowserTabbedComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/DisplayText.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presets/PresetFileManager.h"

namespace quorin
{
namespace
{
// Builds a drawable path filled with one colour; the caller drops it once setImages has taken its
// copy.
std::unique_ptr<juce::Drawable> filledIcon(const juce::Path& path, juce::Colour colour)
{
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(path);
    drawable->setFill(colour);
    return drawable;
}

/** A tab's colour; the browser's own background until a look-and-feel defines the tab's id (the
    browser is built before it gets one, and is recoloured when it does). */
juce::Colour tabColour(const juce::Component& browser, int colourId)
{
    return findOwnOrLookAndFeelColour(browser, colourId,
                                      browser.findColour(juce::TabbedComponent::backgroundColourId));
}

// True only for a non-empty folder string with the file below it, so an unset root matches
// nothing.
bool lies(const juce::File& file, const juce::String& folder)
{
    return folder.isNotEmpty() && RawPath::isBelow(file, juce::File(folder));
}
} // namespace

// Fixes banks[0], banks[1] and banks[2] as factory, designers and user; the folder and preset
// callbacks below index them directly.
const PresetsBrowserTabbedComponent::Bank PresetsBrowserTabbedComponent::banks[3] = {
    {factoryTab, quorin::ColourIds::browserFactoryTabColourId, "factory",
     &PresetsBrowserTabbedComponent::factoryTabIndex},
    {designersTab, quorin::ColourIds::browserFactoryTabColourId, "designers",
     &PresetsBrowserTabbedComponent::designersTabIndex},
    {userTab, quorin::ColourIds::browserUserTabColourId, "user",
     &PresetsBrowserTabbedComponent::userTabIndex},
};

PresetsBrowserTabbedComponent::PresetsBrowserTabbedComponent(PresetFileManager& manager, int iconStyle,
                                                             int mask)
    : presetManager(&manager), recentComponent(manager), tabsMask(mask), folderIconStyle(iconStyle)
{
    searchIcon.setPath(IconPaths::iconPath02());
    searchIcon.setFill(findColour(juce::Label::textColourId));
    addAndMakeVisible(searchIcon);
    addAndMakeVisible(searchField);
    searchField.addListener(this);
    searchField.setSelectAllWhenFocused(true);
    // What is typed or pasted to search arrives checked, and no longer than a name.
    DisplayText::boundField(searchField);
    const auto cross = IconPaths::iconPath18();
    const auto normal = filledIcon(cross, juce::Colour(0xff808080));
    const auto over = filledIcon(cross, juce::Colour(0xff555555));
    const auto down = filledIcon(cross, juce::Colour(0xff808080));
    clearSearchButton.setImages(normal.get(), over.get(), down.get());
    // The cross alone shows: a button face in the cross's own grey would hide it.
    clearSearchButton.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    clearSearchButton.setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(clearSearchButton);
    clearSearchButton.addListener(this);

    // Bank tabs are added first, in bank order, so each tab index equals its browser's index in
    // browsers; a root already shown gets -1 back from addBrowserTab and so no index.
    for (const auto& bank : banks)
        if ((tabsMask & bank.bit) != 0 && presetManager->folderContainsPresets(getRoot(bank)))
            this->*bank.index = addBrowserTab(getRoot(bank).getFullPathName(), TRANS(bank.name),
                                              tabColour(*this, bank.colourId));
    // Added after every bank tab so it starts last; passing false leaves recentComponent owned by
    // this class.
    if ((tabsMask & recentTab) != 0)
    {
        addTab(TRANS("recent"), tabColour(*this, quorin::ColourIds::browserRecentTabColourId),
               &recentComponent, false);
        recentTabIndex = getNumTabs() - 1;
    }
    // Listening starts only once every tab and index field is set, since the callbacks index
    // browsers through those fields.
    presetManagerRegistration = presetManager->addListener(this);
    recentComponent.table.getModel().addListener(this);
    // Applies each tab's colour now, falling back to the browser's background while the
    // look-and-feel defines none.
    colourChanged();
}

PresetsBrowserTabbedComponent::~PresetsBrowserTabbedComponent()
{
    // The async update and timer are cancelled first so neither fires during destruction;
    // clearTabs then detaches the tab contents before browsers and recentComponent are destroyed.
    cancelPendingUpdate();
    stopTimer();
    clearSearchButton.removeListener(this);
    searchField.removeListener(this);
    recentComponent.table.getModel().removeListener(this);
    clearTabs();
}

juce::File PresetsBrowserTabbedComponent::getRoot(const Bank& bank) const
{
    // Only bank entries reach here, so default serves userTab.
    switch (bank.bit)
    {
        case factoryTab:
            return presetManager->getFactoryFolder();
        case designersTab:
            return presetManager->getDesignersFolder();
        default:
            return presetManager->getUserFolder();
    }
}

int PresetsBrowserTabbedComponent::addBrowserTab(const juce::String& folderPath, const juce::String& tabName,
                                                 juce::Colour colour)
{
    // Folders are compared as exact path strings; a match adds nothing and leaves every array
    // unchanged.
    if (bankFolders.contains(folderPath))
        return -1;
    // bankFolders, tabNames and browsers grow together, so one index names the same bank in each.
    bankFolders.add(folderPath);
    tabNames.add(tabName);
    auto* browser = browsers.add(std::make_unique<PresetsBrowserComponent>(*presetManager, folderIconStyle));
    browser->setRootFolder(juce::File(folderPath));
    // false keeps ownership in browsers rather than in the tab component.
    addTab(tabName, colour, browser, false);
    return getNumTabs() - 1;
}

void PresetsBrowserTabbedComponent::addListener(PresetsBrowserTabbedComponentListener* listener)
{
    listeners.add(listener);
}

void PresetsBrowserTabbedComponent::removeListener(PresetsBrowserTabbedComponentListener* listener)
{
    listeners.remove(listener);
}

void PresetsBrowserTabbedComponent::setSearchText(const juce::String& text)
{
    recentComponent.table.setFilterText(text);
    for (auto* browser : browsers)
        browser->setFilterText(text);
}

void PresetsBrowserTabbedComponent::addMissingBankTab(const Bank& bank)
{
    // Nothing happens when the bank already has a tab, is masked out, or its root still holds no
    // presets.
    if (this->*bank.index != -1 || (tabsMask & bank.bit) == 0 ||
        !presetManager->folderContainsPresets(getRoot(bank)))
        return;
    addBrowserTab(getRoot(bank).getFullPathName(), TRANS(bank.name), tabColour(*this, bank.colourId));
    // The new tab was appended after recent; moving recent back to the end keeps it last. E.g.
    // factory at 0 and recent at 1: the user tab lands at 2, moveTab(1, 2) puts recent at 2 and
    // user at 1, and userTabIndex becomes browsers.size() - 1 = 1.
    if (recentTabIndex != -1)
        moveTab(getNumTabs() - 2, getNumTabs() - 1);
    this->*bank.index = browsers.size() - 1;
    recentTabIndex = recentTabIndex != -1 ? getNumTabs() - 1 : -1;
}

void PresetsBrowserTabbedComponent::bankRootChanged(const Bank& bank)
{
    // The stored tab index doubles as the browsers index because bank tabs precede recent; a bank
    // without a tab gets one if its root now holds presets.
    if (const int index = this->*bank.index; index != -1)
        browsers[index]->refreshAll();
    else
        addMissingBankTab(bank);
}

void PresetsBrowserTabbedComponent::updateBankFolder(const Bank& bank, const juce::File& folder)
{
    const int index = this->*bank.index;
    // A bank without a tab, an empty path or a folder that is not an existing directory leaves the
    // tab on its old root.
    if (index == -1 || folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;
    bankFolders.set(index, folder.getFullPathName());
    browsers[index]->setRootFolder(folder);
}

void PresetsBrowserTabbedComponent::refreshBanksContaining(const juce::File& file)
{
    // Each browser whose root holds the file is refreshed, so nested roots are all refreshed.
    for (int i = 0; i < bankFolders.size(); ++i)
        if (lies(file, bankFolders[i]))
            browsers[i]->refreshAll();
}

void PresetsBrowserTabbedComponent::showRecentInfo(const juce::String& path)
{
    // Only a non-empty absolute path becomes a file; anything else passes a default juce::File.
    showPresetFileInfo(recentComponent.info, *presetManager,
                       path.isNotEmpty() && juce::File::isAbsolutePath(path) ? juce::File(path)
                                                                             : juce::File());
}

//==================================================================================================
void PresetsBrowserTabbedComponent::lookAndFeelChanged()
{
    // Only a QuorinLookAndFeel is passed down; any other look-and-feel leaves the children with
    // what they had.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
    {
        recentComponent.setLookAndFeel(lookAndFeel);
        for (auto* browser : browsers)
            browser->setLookAndFeel(lookAndFeel);
    }
}

void PresetsBrowserTabbedComponent::colourChanged()
{
    // Tab i takes the colour of the bank whose index field equals i; a tab no bank claims, the
    // recent one, keeps the recent colour id.
    for (int i = 0; i < getNumTabs(); ++i)
    {
        int id = quorin::ColourIds::browserRecentTabColourId;
        for (const auto& bank : banks)
            if (this->*bank.index == i)
                id = bank.colourId;
        setTabBackgroundColour(i, tabColour(*this, id));
    }
    repaint();
}

void PresetsBrowserTabbedComponent::resized()
{
    // The base layout always runs; the custom layout below needs a QuorinLookAndFeel.
    juce::TabbedComponent::resized();
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel == nullptr)
        return;
    // One parts record per browser, in browsers order, each carrying its info parts plus its bank
    // tree and preset list box.
    juce::Array<PresetsBrowserPageParts> pages;
    for (auto* browser : browsers)
    {
        auto parts = browser->getInfo().getParts();
        parts.banksTree = &browser->getBanksTree().getTreeView();
        parts.presetsTable = &browser->getTable().getListBox();
        pages.add(parts);
    }
    auto recentParts = recentComponent.info.getParts();
    recentParts.presetsTable = &recentComponent.table.getListBox();
    juce::Array<PresetInfoComponent*> panels{&recentComponent.info};
    for (auto* browser : browsers)
        panels.add(&browser->getInfo());
    lookAndFeel->layoutPresetsBrowserTabs(*this, searchField, clearSearchButton, searchIcon, recentComponent,
                                          pages, recentParts);
    // Every info panel, recent's first, is told about fonts only after the look-and-feel has laid
    // them out.
    for (auto* panel : panels)
        panel->fontsChanged();
}

void PresetsBrowserTabbedComponent::currentTabChanged(int newCurrentTabIndex,
                                                      const juce::String& newCurrentTabName)
{
    listeners.call([&](auto& l) { l.tabChanged(this, newCurrentTabIndex, newCurrentTabName); });
}

void PresetsBrowserTabbedComponent::buttonClicked(juce::Button* button)
{
    // Sending the change notification routes back through textEditorTextChanged, so filters and
    // the refresh timer follow the cleared text.
    if (button == &clearSearchButton)
        searchField.setText({}, true);
}

void PresetsBrowserTabbedComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    // Other editors, if any, are ignored.
    if (&editor != &searchField)
        return;
    setSearchText(searchField.getText());
    // Banks copied in while the browser is open are searched too: the lists are brought up to date
    // as the menus bring them when they open, and a root whose list changed is read again by its
    // tab. Once typing pauses, not per key: telling that a bank is unchanged still looks at each of
    // its files, and the files of a bank just copied in are read again whole.
    startTimer(searchPauseMilliseconds);
}

void PresetsBrowserTabbedComponent::timerCallback()
{
    // Stopping first makes the timer one-shot: since each key restarts it, one relisting runs 300
    // ms after the last key.
    stopTimer();
    presetManager->refreshPresetLists();
}

void PresetsBrowserTabbedComponent::handleAsyncUpdate()
{
    // Runs once for any burst of recentFilesChanged calls, then selects the first row when the
    // list has any.
    recentComponent.refresh();
    if (recentComponent.table.getModel().getNumRows() > 0)
        recentComponent.table.getListBox().selectRow(0);
}

//==================================================================================================
void PresetsBrowserTabbedComponent::presetSaved(PresetFileManager*, const juce::File& file,
                                                const juce::String&)
{
    // Every bank tab whose root holds the saved file reads its lists again.
    refreshBanksContaining(file);
}

void PresetsBrowserTabbedComponent::presetLoaded(PresetFileManager*, const juce::File& file,
                                                 const juce::String&)
{
    // The loaded path is kept for presetMouseExit, and any row remembered from a right-click menu
    // is forgotten.
    lastLoadedPresetPath = file.getFullPathName();
    menuPresetPath.clear();
    showRecentInfo(lastLoadedPresetPath);
    // While the recent tab is showing, the browser stays there instead of jumping to the bank.
    if (getCurrentTabIndex() == recentTabIndex && recentTabIndex != -1)
        return;
    // Each bank root holding the file selects its folder and preset and becomes current; with
    // nested roots the last match wins.
    for (int i = 0; i < bankFolders.size(); ++i)
    {
        if (!lies(file, bankFolders[i]))
            continue;
        auto* browser = browsers[i];
        const auto selected = browser->getSelectedBank();
        // The bank tree moves only when the file lies outside the bank already selected.
        if (!RawPath::isBelow(file, selected))
            browser->selectBank(RawPath::parentOf(file));
        // The preset row is selected only if the file still exists on disk.
        if (file.existsAsFile())
            browser->selectPreset(lastLoadedPresetPath);
        getTabbedButtonBar().setCurrentTabIndex(i);
    }
}

void PresetsBrowserTabbedComponent::factoryFolderChanged(PresetFileManager*, const juce::File& folder)
{
    // banks[0] is the factory bank; the two handlers below use banks[1] and banks[2] the same way.
    updateBankFolder(banks[0], folder);
}

void PresetsBrowserTabbedComponent::designersFolderChanged(PresetFileManager*, const juce::File& folder)
{
    updateBankFolder(banks[1], folder);
}

void PresetsBrowserTabbedComponent::userFolderChanged(PresetFileManager*, const juce::File& folder)
{
    updateBankFolder(banks[2], folder);
}

void PresetsBrowserTabbedComponent::factoryPresetsChanged(PresetFileManager*)
{
    // A rebuilt factory list refreshes its tab, or adds the tab if the root now holds presets.
    bankRootChanged(banks[0]);
}

void PresetsBrowserTabbedComponent::designersPresetsChanged(PresetFileManager*)
{
    bankRootChanged(banks[1]);
}

void PresetsBrowserTabbedComponent::userPresetsChanged(PresetFileManager*)
{
    bankRootChanged(banks[2]);
}

void PresetsBrowserTabbedComponent::presetRenamed(PresetFileManager*, const juce::File& oldFile,
                                                  const juce::File&)
{
    // Banks holding the old path are refreshed, and the recent list is reread as well.
    refreshBanksContaining(oldFile);
    recentComponent.refresh();
}

void PresetsBrowserTabbedComponent::presetsChanged(PresetFileManager*, const juce::File& file,
                                                   const juce::String&)
{
    refreshBanksContaining(file);
    recentComponent.refresh();
}

void PresetsBrowserTabbedComponent::presetDeleted(PresetFileManager*, const juce::File& file,
                                                  const juce::String&)
{
    refreshBanksContaining(file);
    recentComponent.refresh();
}

void PresetsBrowserTabbedComponent::recentFilesChanged(PresetFileManager*,
                                                       const juce::RecentlyOpenedFilesList&)
{
    // Deferred to handleAsyncUpdate so several list changes lead to one refresh.
    triggerAsyncUpdate();
}

void PresetsBrowserTabbedComponent::presetClicked(const juce::MouseEvent& event, PresetsTable*,
                                                  const juce::String& path)
{
    // A popup-menu click remembers its row; any other click forgets it.
    menuPresetPath = event.mods.isPopupMenu() ? path : juce::String();
}

void PresetsBrowserTabbedComponent::presetSelected(PresetsTable*, const juce::String& path)
{
    showRecentInfo(path);
}

void PresetsBrowserTabbedComponent::presetMouseEnter(const juce::MouseEvent&, PresetsTable*,
                                                     const juce::String& path)
{
    showRecentInfo(path);
}

void PresetsBrowserTabbedComponent::presetMouseExit(const juce::MouseEvent&, PresetsTable*,
                                                    const juce::String&)
{
    // When the pointer leaves a row, the info panel falls back to the right-clicked row while it
    // is still selected, then to the last loaded preset if recent lists it, else to placeholders.
    if (menuPresetPath.isNotEmpty() && selectedRowPath(recentComponent.table) == menuPresetPath)
        showRecentInfo(menuPresetPath);
    else if (recentComponent.getRecentPaths().contains(lastLoadedPresetPath))
        showRecentInfo(lastLoadedPresetPath);
    else
        recentComponent.info.showPlaceholders();
}
} // namespace quorin
