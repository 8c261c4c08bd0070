/*
 * Declares the tabbed preset browser, which owns one PresetsBrowserComponent per shown bank and
 * the recent-presets component, listens to the preset manager and to the recent table, and tells
 * its own listeners of tab changes. The constructor's tabsMask, built from TabBits, picks which
 * tabs may show. A bank tab appears only while its root holds presets, so it may be added after
 * construction. Typing in the search filters at once and, through the private timer, asks the
 * manager to relist roots once typing pauses; recent-list changes are handled later through the
 * private async updater.
 */
#pragma once

#include "framework/controls/CheckedTextEditor.h"
#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/AnimatedTabbedComponent.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"
#include "framework/presetbrowser/PresetsBrowserComponent.h"
#include "framework/presetbrowser/PresetsBrowserTabbedComponentListener.h"
#include "framework/presetbrowser/RecentPresetsTableComponent.h"

namespace quorin
{
/** The preset browser: one tab per bank root that holds presets (factory, designers, user, as
    the mask allows) and a tab of recent presets, always last, with a search field that filters
    every table. Follows the preset manager. */
class PresetsBrowserTabbedComponent : public AnimatedTabbedComponent,
                                      private juce::Button::Listener,
                                      private juce::TextEditor::Listener,
                                      public PresetFileManagerListener,
                                      public PresetsTableListener,
                                      private juce::AsyncUpdater,
                                      private juce::Timer
{
public:
    using QuorinLookAndFeelMethods = PresetsBrowserTabbedComponentLookAndFeelMethods;

    // Bit flags combined into tabsMask; e.g. factoryTab | userTab | recentTab is 13, allowing
    // factory, user and recent but never designers.
    enum TabBits
    {
        factoryTab = 1,
        designersTab = 2,
        userTab = 4,
        recentTab = 8
    };

    /** How long typing in the search pauses before the roots are listed again. */
    static constexpr int searchPauseMilliseconds = 300;

    // folderIconStyle is handed to each browser built; tabsMask stays fixed for the component's
    // life.
    PresetsBrowserTabbedComponent(PresetFileManager& manager, int folderIconStyle, int tabsMask);
    ~PresetsBrowserTabbedComponent() override;

    /** The new tab's index, or -1 when a tab already shows that folder. */
    int addBrowserTab(const juce::String& folderPath, const juce::String& tabName, juce::Colour colour);

    void addListener(PresetsBrowserTabbedComponentListener* listener);
    void removeListener(PresetsBrowserTabbedComponentListener* listener);

    void setSearchText(const juce::String& text);

    int getFactoryTabIndex() const noexcept { return factoryTabIndex; }
    int getDesignersTabIndex() const noexcept { return designersTabIndex; }
    int getUserTabIndex() const noexcept { return userTabIndex; }
    int getRecentTabIndex() const noexcept { return recentTabIndex; }
    // Indexes browsers, whose order matches the bank tabs; OwnedArray's operator[] yields nullptr
    // out of range.
    PresetsBrowserComponent* getBrowser(int index) const { return browsers[index]; }
    int getNumBrowsers() const noexcept { return browsers.size(); }
    const juce::StringArray& getBankFolders() const noexcept { return bankFolders; }
    RecentPresetsTableComponent& getRecentComponent() noexcept { return recentComponent; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    juce::DrawableButton& getClearSearchButton() noexcept { return clearSearchButton; }

    // juce::Component
    void lookAndFeelChanged() override;
    void colourChanged() override;
    // Draws nothing of its own; tabs and children paint themselves.
    void paint(juce::Graphics&) override {}
    void resized() override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    // PresetFileManagerListener
    void presetSaved(PresetFileManager*, const juce::File& file, const juce::String&) override;
    void presetLoaded(PresetFileManager*, const juce::File& file, const juce::String&) override;
    void factoryFolderChanged(PresetFileManager*, const juce::File& folder) override;
    void designersFolderChanged(PresetFileManager*, const juce::File& folder) override;
    void userFolderChanged(PresetFileManager*, const juce::File& folder) override;
    void factoryPresetsChanged(PresetFileManager*) override;
    void designersPresetsChanged(PresetFileManager*) override;
    void userPresetsChanged(PresetFileManager*) override;
    void presetRenamed(PresetFileManager*, const juce::File& oldFile, const juce::File&) override;
    void presetsChanged(PresetFileManager*, const juce::File& file, const juce::String&) override;
    void presetDeleted(PresetFileManager*, const juce::File& file, const juce::String&) override;
    void recentFilesChanged(PresetFileManager*, const juce::RecentlyOpenedFilesList&) override;

    // PresetsTableListener (of the recent table)
    void presetDoubleClicked(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void presetClicked(const juce::MouseEvent& event, PresetsTable*, const juce::String& path) override;
    void presetReturnKeyPressed(PresetsTable*, const juce::String&) override {}
    void presetSelected(PresetsTable*, const juce::String& path) override;
    void presetRenamed(PresetsTable*, const juce::String&, const juce::String&) override {}
    void presetMouseEnter(const juce::MouseEvent&, PresetsTable*, const juce::String& path) override;
    void presetMouseExit(const juce::MouseEvent&, PresetsTable*, const juce::String&) override;

private:
    // One row per bank: its mask bit, tab colour id, untranslated tab name, and a pointer to the
    // member holding its tab index.
    struct Bank
    {
        int bit;
        int colourId;
        const char* name;
        // Used as this->*index, so one loop reads or writes any of the three bank index fields.
        int PresetsBrowserTabbedComponent::*index;
    };
    // Factory, designers, user, in that order.
    static const Bank banks[3];

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void handleAsyncUpdate() override;
    /** Typing in the search paused: the roots are listed again. */
    void timerCallback() override;

    juce::File getRoot(const Bank& bank) const;
    void addMissingBankTab(const Bank& bank);
    /** A root's list was rebuilt: its tab reads its banks and presets again, or appears. */
    void bankRootChanged(const Bank& bank);
    void updateBankFolder(const Bank& bank, const juce::File& folder);
    void refreshBanksContaining(const juce::File& file);
    void showRecentInfo(const juce::String& path);
    void tabColoursChanged();

    juce::ListenerList<PresetsBrowserTabbedComponentListener> listeners;
    // Owns the bank browsers, which the tabs only show; index i matches bankFolders[i],
    // tabNames[i] and tab i.
    juce::OwnedArray<PresetsBrowserComponent> browsers;
    juce::DrawableButton clearSearchButton{{}, juce::DrawableButton::ImageOnButtonBackground};
    CheckedTextEditor searchField;
    juce::DrawablePath searchIcon;
    // Full root path of each bank tab; updateBankFolder rewrites an entry when a root moves.
    juce::StringArray bankFolders;
    juce::StringArray tabNames;
    // Full path of the last loaded preset, shown again when the pointer leaves a recent row.
    juce::String lastLoadedPresetPath;
    // The recent row a right-click opened its menu on, shown while it is selected.
    juce::String menuPresetPath;
    // Not owned.
    PresetFileManager* presetManager;
    // Content of the recent tab, owned here rather than by the tab component.
    RecentPresetsTableComponent recentComponent;
    const int tabsMask;
    // Each stays -1 until its tab exists; the bank ones also index browsers.
    int factoryTabIndex = -1;
    int designersTabIndex = -1;
    int userTabIndex = -1;
    int recentTabIndex = -1;
    // Passed to every browser built, including those added later.
    const int folderIconStyle;
    ListenerRegistration presetManagerRegistration; // last: removed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsBrowserTabbedComponent)
};
} // namespace quorin
