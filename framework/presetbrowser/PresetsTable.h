#pragma once

#include "framework/controls/ConfirmDialogComponent.h"
#include "framework/lookandfeel/PresetBrowserLookAndFeelMethods.h"
#include "framework/presetbrowser/PresetsTableModel.h"

#include <memory>

namespace quorin
{
class PresetFileManager;

/** A two-column table (bank, preset name) over a list of preset paths that its user owns and
    refreshes: filters by a search text, loads on a click or Return (undoable), renames user
    presets in place and offers a context menu (rename, delete, set as default, reveal). Delete asks
    first, over the table. */
class PresetsTable : public juce::Component,
                     public PresetsTableListener,
                     public ConfirmDialogComponent::Listener
{
public:
    using QuorinLookAndFeelMethods = PresetsTableLookAndFeelMethods;

    enum MenuItem
    {
        renameItem = 1,
        deleteItem = 2,
        setDefaultItem = 3,
        revealItem = 4
    };

    PresetsTable(PresetFileManager& manager, const juce::StringArray* presetPaths);
    ~PresetsTable() override;

    /** Rebuilds the rows and keeps the last selected preset selected while it is listed. */
    void refresh();
    void setFilterText(const juce::String& text);

    juce::TableListBox& getListBox() noexcept { return tableListBox; }
    PresetsTableModel& getModel() noexcept { return *model; }
    const juce::String& getSelectedPresetPath() const noexcept { return selectedPresetPath; }

    /** After a menu, an alert or a delete question: no row shows the hover, and the selected row
        (the last selected one's place when it is gone) is told to the listeners again, so that the
        details beside the table show it. */
    void settle();

    /** The context menu of a row, as shown (items enabled by whether the preset is the user's). */
    juce::PopupMenu createContextMenu(const juce::String& path) const;
    /** Applies a context menu result; ignored when the table is gone. Delete only asks. */
    static void contextMenuItemChosen(int result, PresetsTable* table, juce::String path);

    /** The question shown over the table before a user preset is deleted, naming it as the table
        does; hidden otherwise. Its confirm button deletes the preset. */
    ConfirmDialogComponent& getDeleteQuestion() noexcept { return deleteQuestion; }
    const juce::String& getPathToDelete() const noexcept { return pathToDelete; }
    /** Shown over the table when a typed name is refused, saying why; "rename again" reopens the
        name with the typed text. Hidden otherwise. */
    ConfirmDialogComponent& getRenameRefusal() noexcept { return renameRefusal; }
    /** Shown over the table when "Set as default" is refused (the preset's path is not whole text,
        which the settings cannot keep), saying why; its one button closes it. Hidden otherwise. */
    ConfirmDialogComponent& getDefaultRefusal() noexcept { return defaultRefusal; }
    /** Why a preset cannot be the default, naming it as the table does. */
    static juce::String describeRefusedDefault(const juce::String& path);
    /** Why a typed name was refused, or empty when it is taken (or left empty: no rename). */
    static juce::String describeRefusedName(const juce::File& preset, const juce::String& typedName);

    /** Whether a preset may be renamed to a name: the trimmed name must be a plain file name that
        fits the file system's limit with the extension and must not name another preset in the
        same folder. Returns the trimmed name, or an empty text when refused. */
    static juce::String checkNewName(const juce::File& preset, const juce::String& typedName);

    // PresetsTableListener
    void presetDoubleClicked(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void presetClicked(const juce::MouseEvent& event, PresetsTable* table, const juce::String& path) override;
    void presetReturnKeyPressed(PresetsTable* table, const juce::String& path) override;
    void presetSelected(PresetsTable* table, const juce::String& path) override;
    void presetRenamed(PresetsTable* table, const juce::String& path, const juce::String& newName) override;
    void presetMouseEnter(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}
    void presetMouseExit(const juce::MouseEvent&, PresetsTable*, const juce::String&) override {}

    // ConfirmDialogComponent::Listener
    void confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled) override;

    // juce::Component
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    static bool isTooLongForAFile(const juce::File& preset, const juce::String& name);
    void load(const juce::String& path);
    void showContextMenu(const juce::String& path);
    bool isUserPreset(const juce::String& path) const;
    void askBeforeDeleting(const juce::String& path);
    void explainRefusal(const juce::String& path, const juce::String& typedName, const juce::String& why);
    void renameAgain();
    void showOverTable(ConfirmDialogComponent& dialog);
    /** Where a question about the preset at the path goes: clear of its row where there is room. */
    juce::Rectangle<int> questionBounds(const juce::String& path);
    /** Reveals the file; when an alert says it could not, the table's window takes the focus back
        once the alert is gone (without a window manager nobody else gives it back). */
    void reveal(const juce::File& file);

    juce::TableListBox tableListBox;
    juce::PopupMenu contextMenu;
    std::unique_ptr<PresetsTableModel> model;
    PresetFileManager* presetManager;
    const juce::StringArray* presetPaths;
    juce::String selectedPresetPath;
    int lastSelectedRow = -1;
    ConfirmDialogComponent deleteQuestion;
    juce::String pathToDelete;
    ConfirmDialogComponent renameRefusal;
    juce::String refusedPath, refusedName;
    ConfirmDialogComponent defaultRefusal;
    juce::String refusedDefaultPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetsTable)
};
} // namespace quorin
