#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/presetbrowser/PresetInfoComponent.h"
#include "framework/presetbrowser/PresetListScanner.h"
#include "framework/presetbrowser/PresetsBanksTreeComponent.h"
#include "framework/presetbrowser/PresetsTable.h"
#include "framework/presets/PresetFileManagerListener.h"

#include <memory>

namespace quorin
{
/** One bank page of the preset browser: the bank's folders on the left, the presets of the
    selected folder (with its subfolders) on the right above the details of one preset. The
    presets are listed off the message thread and arrive in batches. */
class PresetsBrowserComponent : public juce::Component,
                                public PresetsBanksTreeComponent::Listener,
                                public PresetFileManagerListener,
                                public PresetsTableListener
{
public:
    /** Stacks two components with a resizer bar between them. */
    class SmallVerticalCompHolder : public juce::Component
    {
    public:
        SmallVerticalCompHolder(juce::Component& top, juce::Component& bottom);
        ~SmallVerticalCompHolder() override;
        void resized() override;

    private:
        juce::Component& top;
        juce::Component& bottom;
        juce::StretchableLayoutManager layout;
        std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    };

    PresetsBrowserComponent(PresetFileManager& manager, int folderIconStyle);
    ~PresetsBrowserComponent() override;

    /** Appends the presets below a folder, depth first in natural order, on the calling thread. */
    void collectPresets(const juce::File& folder);
    /** Lists the selected folder again (off the message thread); the table follows as rows arrive. */
    void refreshPresets();
    /** Whether a listing is still on its way. */
    bool isScanning() const noexcept { return scanner.isScanning(); }
    void showPresetInfo(const juce::File& file);

    void setRootFolder(const juce::File& folder);
    bool selectBank(const juce::File& folder);
    juce::File getSelectedBank() const;
    void setFilterText(const juce::String& text);
    void refreshAll();
    /** Selects a listed preset's row; asks the tree for its folder when it is not listed. */
    bool selectPreset(const juce::String& path);

    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    const juce::String& getBankFolder() const noexcept { return bankFolder; }
    PresetsBanksTreeComponent& getBanksTree() noexcept { return *banksTree; }
    PresetsTable& getTable() noexcept { return table; }
    PresetInfoComponent& getInfo() noexcept { return info; }

    void resized() override;

    // PresetsBanksTreeComponent::Listener
    void bankSelected(PresetsBanksTreeComponent* tree) override;

    // PresetFileManagerListener
    void presetSaved(PresetFileManager*, const juce::File&, const juce::String&) override
    {
        refreshPresets();
    }
    void presetLoaded(PresetFileManager* manager, const juce::File& file, const juce::String& name) override;
    void presetRenamed(PresetFileManager*, const juce::File&, const juce::File&) override
    {
        refreshPresets();
    }
    void presetsChanged(PresetFileManager*, const juce::File&, const juce::String&) override
    {
        refreshPresets();
    }
    void presetDeleted(PresetFileManager*, const juce::File&, const juce::String&) override
    {
        // A row is selected in the deleted one's place once the bank is listed again.
        settleWhenListed = true;
        refreshPresets();
    }
    void bankCreated(PresetFileManager* manager, const juce::File& folder) override;

    // PresetsTableListener
    void presetDoubleClicked(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void presetClicked(const juce::MouseEvent& event, PresetsTable*, const juce::String& path) override;
    void presetReturnKeyPressed(PresetsTable*, const juce::String&) override {}
    void presetSelected(PresetsTable* table, const juce::String& path) override;
    void presetRenamed(PresetsTable*, const juce::String&, const juce::String&) override {}
    void presetMouseEnter(const juce::MouseEvent& event, PresetsTable* table,
                          const juce::String& path) override;
    void presetMouseExit(const juce::MouseEvent& event, PresetsTable* table,
                         const juce::String& path) override;

private:
    void presetsArrived(const juce::StringArray& paths, bool finished);

    PresetFileManager* presetManager;
    std::unique_ptr<PresetsBanksTreeComponent> banksTree;
    juce::String bankFolder;
    juce::String loadedPresetPath;
    // The row a right-click opened its menu on: the details keep showing it while it is selected.
    juce::String menuPresetPath;
    juce::StringArray presetPaths;
    PresetsTable table;
    PresetInfoComponent info;
    std::unique_ptr<SmallVerticalCompHolder> holder;
    juce::StretchableLayoutManager layout;
    std::unique_ptr<juce::StretchableLayoutResizerBar> resizerBar;
    juce::String selectionToKeep;
    bool replaceOnNextBatch = false;
    bool settleWhenListed = false;
    PresetListScanner scanner;
    ListenerRegistration presetManagerRegistration; // last: removed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsBrowserComponent)
};

/** The details a browser shows of a preset file: name and bank from its path, author and
    description from its XML when it is a valid preset. */
void showPresetFileInfo(PresetInfoComponent& info, PresetFileManager& manager, const juce::File& file);
/** The path of the table's selected row, empty when no row is selected. */
juce::String selectedRowPath(PresetsTable& table);
} // namespace quorin
