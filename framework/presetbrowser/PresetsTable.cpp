/*
 * Shows the filtered preset list in a table with a one-pixel frame and three dialogs laid over it:
 * a delete question, a rename refusal and a default refusal. The model turns clicks, Return,
 * selection and renames into listener calls, and this table is one of those listeners. It loads,
 * renames or opens the context menu from them. Menu choices come back through a static callback.
 * Each dialog's path field records which row it concerns, so resized can keep the dialog clear of
 * that row and confirmDialogClosed knows what to act on. settle runs after every menu, alert or
 * dialog so that hover and selection look right again.
 */
#include "framework/presetbrowser/PresetsTable.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/LaunchFailureAlert.h"
#include "framework/controls/MenuPlacement.h"
#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/AlertFocusReturn.h"
#include "framework/presets/PresetFileManager.h"

#include <utility>

namespace quorin
{
PresetsTable::PresetsTable(PresetFileManager& manager, const juce::StringArray* paths)
    : presetManager(&manager), presetPaths(paths),
      deleteQuestion({}, TRANS("cancel"), TRANS("Delete Preset")),
      renameRefusal({}, TRANS("close"), TRANS("rename again")), defaultRefusal({}, TRANS("close"), {})
{
    // The model must exist before the list box is given it; the three dialogs are added hidden and
    // only showOverTable makes one visible.
    model = std::make_unique<PresetsTableModel>(*this, presetManager, presetPaths);
    tableListBox.setModel(model.get());
    tableListBox.getHeader().setPopupMenuActive(false);
    tableListBox.setAutoSizeMenuOptionShown(false);
    addAndMakeVisible(tableListBox);
    // The table listens to its own model, so clicks, renames and selection reach the methods
    // below.
    model->addListener(this);
    addChildComponent(deleteQuestion);
    deleteQuestion.addListener(this);
    addChildComponent(renameRefusal);
    renameRefusal.addListener(this);
    // A statement, not a question: its one button closes it (the other, without text, is hidden).
    defaultRefusal.getOkButton().setVisible(false);
    addChildComponent(defaultRefusal);
    defaultRefusal.addListener(this);
    // Sets opacity and the list's background, then lays out through resized; it runs last because
    // it needs every child in place.
    colourChanged();
}

PresetsTable::~PresetsTable()
{
    defaultRefusal.removeListener(this);
    renameRefusal.removeListener(this);
    deleteQuestion.removeListener(this);
    model->removeListener(this);
    // Members are destroyed in reverse order, so model goes before tableListBox; detaching it
    // first stops the list box from keeping a pointer to a deleted model.
    tableListBox.setModel(nullptr);
}

void PresetsTable::refresh()
{
    model->updateFilteredPaths();
    tableListBox.updateContent();
    // The selection follows the preset's path, not its row number, since filtering moves rows; a
    // path no longer listed clears the selection.
    const int row = model->getFilteredPaths().indexOf(selectedPresetPath);
    if (row >= 0)
        tableListBox.selectRow(row);
    else
        tableListBox.deselectAllRows();
    tableListBox.repaint();
    if (tableListBox.getHeader().isStretchToFitActive())
    {
        // Giving the list the whole area and then the inset one from resized makes its stretched
        // columns lay out again for the new rows.
        tableListBox.setBounds(getLocalBounds());
        resized();
    }
}

void PresetsTable::setFilterText(const juce::String& text)
{
    model->setFilterText(text);
    refresh();
}

bool PresetsTable::isUserPreset(const juce::String& path) const
{
    const juce::File file(path);
    // A preset counts as the user's when RawPath::isBelow places it under neither the factory
    // folder nor the designers folder; only those presets get Rename and Delete.
    return !RawPath::isBelow(file, presetManager->getFactoryFolder()) &&
           !RawPath::isBelow(file, presetManager->getDesignersFolder());
}

void PresetsTable::load(const juce::String& path)
{
    // Empty or relative paths are ignored, and the load goes through the manager's undo manager.
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path))
        presetManager->loadPresetFile(juce::File(path), presetManager->getUndoManager());
}

//==================================================================================================
void PresetsTable::presetClicked(const juce::MouseEvent& event, PresetsTable*, const juce::String& path)
{
    // A right press opens the menu for the row; the model has already selected that row, so a
    // later Rename finds it.
    if (event.mods.isRightButtonDown())
        showContextMenu(path);
    else
        load(path);
}

void PresetsTable::presetReturnKeyPressed(PresetsTable*, const juce::String& path)
{
    load(path);
}

void PresetsTable::presetSelected(PresetsTable*, const juce::String& path)
{
    selectedPresetPath = path;
    // An empty path means no row is selected; lastSelectedRow keeps the last real row so settle
    // can select near it afterwards.
    if (path.isNotEmpty())
        lastSelectedRow = tableListBox.getSelectedRow();
}

void PresetsTable::settle()
{
    model->clearHover();
    model->ignoreHoverUntilMoved();
    const int rows = model->getFilteredPaths().size();
    // When the selection is gone but rows remain, the old place is selected again. For example, if
    // row 7 was selected and 5 rows remain, row 4 is selected, and that selection reports itself.
    // Otherwise the current selection is reported again so the details beside the table match it.
    if (tableListBox.getSelectedRow() < 0 && rows > 0 && lastSelectedRow >= 0)
        tableListBox.selectRow(juce::jmin(lastSelectedRow, rows - 1));
    else
        model->announceSelection();
}

void PresetsTable::reveal(const juce::File& file)
{
    // A true result ends here; on false, focus is returned only when the failure alert is the
    // current modal component.
    if (LaunchFailureAlert::reveal(file, this))
        return;
    // The alert took the focus: the browser's window takes it back, with the row settled.
    if (dynamic_cast<LaunchFailureAlert*>(juce::Component::getCurrentlyModalComponent()) != nullptr)
        AlertFocusReturn::afterCurrentAlert(*this, [this] { settle(); });
}

bool PresetsTable::isTooLongForAFile(const juce::File& preset, const juce::String& name)
{
    // The name is too long when fitting it to a file name with the preset's extension changes it.
    return PresetFileManager::fitToFileName(name, preset.getFileExtension()) != name;
}

juce::String PresetsTable::checkNewName(const juce::File& preset, const juce::String& typedName)
{
    // Surrounding spaces are dropped first; every test below and the returned name use the trimmed
    // text.
    const auto name = typedName.trim();
    if (!PresetFileManager::isValidPresetName(name) || name.containsChar('/') || name.containsChar('\\') ||
        isTooLongForAFile(preset, name))
        return {};
    const auto folder = RawPath::parentOf(preset);
    const auto target = folder.getChildFile(name + preset.getFileExtension());
    // The file must land directly in the preset's folder and must not be hidden.
    if (RawPath::parentOf(target) != folder || target.isHidden())
        return {};
    // Another preset of that name is never replaced from the table.
    if (target.exists() && target != preset)
        return {};
    return name;
}

void PresetsTable::presetRenamed(PresetsTable*, const juce::String& path, const juce::String& newName)
{
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path))
    {
        const juce::File preset(path);
        const auto name = checkNewName(preset, newName);
        // A valid name equal to the current one does nothing. An empty result is explained through
        // describeRefusedName, which stays silent when nothing was typed.
        if (name.isNotEmpty() && name != FileNameText::nameWithoutExtension(preset))
        {
            // The manager may still fail, for example on a file system error, so its result gets
            // its own message.
            if (!presetManager->renamePreset(preset, name))
                explainRefusal(path, newName, TRANS("The preset could not be renamed!"));
        }
        else if (name.isEmpty())
            explainRefusal(path, newName, describeRefusedName(preset, newName));
    }
    // A refused name leaves the cell showing what was typed: show the list as it is.
    refresh();
}

//==================================================================================================
juce::PopupMenu PresetsTable::createContextMenu(const juce::String& path) const
{
    const bool userPreset = isUserPreset(path);
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    // Only the user's presets can be renamed or deleted; the other items are always enabled.
    menu.addItem(renameItem, TRANS("Rename"), userPreset);
    menu.addItem(deleteItem, TRANS("Delete Preset"), userPreset);
    menu.addSeparator();
    menu.addItem(setDefaultItem, TRANS("Set as default Preset"), true);
    menu.addSeparator();
    menu.addItem(revealItem, TRANS("Reveal in the explorer"), true);
    return menu;
}

void PresetsTable::showContextMenu(const juce::String& path)
{
    // Stored in a member so that lookAndFeelChanged can pass a new look-and-feel to a menu that is
    // still open.
    contextMenu = createContextMenu(path);
    const auto options = juce::PopupMenu::Options().withMousePosition().withStandardItemHeight(
        juce::roundToInt(0.75f * (float)tableListBox.getRowHeight()));
    contextMenu.showMenuAsync(insideTopLevelComponent(*this, options),
                              juce::ModalCallbackFunction::forComponent(contextMenuItemChosen, this, path));
}

void PresetsTable::contextMenuItemChosen(int result, PresetsTable* table, juce::String path)
{
    if (table == nullptr)
        return;
    // Whatever the choice, the pointer went to the menu: the row it left keeps no hover.
    table->settle();
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return;
    const juce::File file(path);
    auto& manager = *table->presetManager;
    switch (result)
    {
        case renameItem:
            // Column 2 is the name column, and the right press already selected the row, so its
            // label opens the rename field.
            if (auto* label = dynamic_cast<juce::Label*>(
                    table->tableListBox.getCellComponent(2, table->tableListBox.getSelectedRow())))
                label->showEditor();
            break;
        case deleteItem:
            // Checked again because the menu's enabled state is not proof when the result arrives.
            if (table->isUserPreset(path))
                table->askBeforeDeleting(path);
            break;
        case setDefaultItem:
            if (!manager.setDefaultPreset(file))
            {
                // Recorded so that questionBounds keeps the refusal clear of this preset's row.
                table->refusedDefaultPath = path;
                table->defaultRefusal.getMessageLabel().setText(describeRefusedDefault(path),
                                                                juce::dontSendNotification);
                table->showOverTable(table->defaultRefusal);
            }
            break;
        case revealItem:
            table->reveal(file);
            break;
        default:
            break;
    }
}

juce::String PresetsTable::describeRefusedName(const juce::File& preset, const juce::String& typedName)
{
    const auto name = typedName.trim();
    // Empty when the name was left empty or would in fact be accepted; the messages below are
    // tried in order.
    if (name.isEmpty() || checkNewName(preset, typedName).isNotEmpty())
        return {};
    const auto target = RawPath::parentOf(preset).getChildFile(name + preset.getFileExtension());
    if (PresetFileManager::isValidPresetName(name) &&
        RawPath::parentOf(target) == RawPath::parentOf(preset) && target.exists())
        return TRANS("A preset with this name already exists!");
    if (PresetFileManager::isValidPresetName(name) && isTooLongForAFile(preset, name))
        return TRANS("This name is too long for a file name: please type a shorter one.");
    return TRANS("This name cannot be used for a preset file!");
}

juce::String PresetsTable::describeRefusedDefault(const juce::String& path)
{
    return TRANS("The default preset stays as it was: the name of <name> or of its folder is not all "
                 "text, and the settings keep only text.")
        .replace("<name>", PresetsTableModel::getPresetName(path));
}

void PresetsTable::explainRefusal(const juce::String& path, const juce::String& typedName,
                                  const juce::String& why)
{
    // An emptied name only gives up the rename.
    if (why.isEmpty())
        return;
    // Kept so that "rename again" can find the row and put back the typed text after the list
    // refreshes.
    refusedPath = path;
    refusedName = typedName;
    renameRefusal.getMessageLabel().setText(why, juce::dontSendNotification);
    showOverTable(renameRefusal);
}

void PresetsTable::renameAgain()
{
    // The refused preset may have been filtered out or removed by now; then nothing reopens.
    const int row = model->getFilteredPaths().indexOf(refusedPath);
    if (row < 0)
        return;
    tableListBox.selectRow(row);
    if (auto* label = dynamic_cast<juce::Label*>(tableListBox.getCellComponent(2, row)))
    {
        label->showEditor();
        if (auto* editor = label->getCurrentTextEditor())
        {
            // Puts back the refused text fully selected, so typing replaces it.
            editor->setText(refusedName, false);
            editor->selectAll();
        }
    }
}

void PresetsTable::showOverTable(ConfirmDialogComponent& dialog)
{
    // Lays the dialog out first, using the path just recorded, then raises it above the list
    // without taking focus.
    resized();
    dialog.setVisible(true);
    dialog.toFront(false);
}

void PresetsTable::askBeforeDeleting(const juce::String& path)
{
    pathToDelete = path;
    // The name as the name column shows it.
    const auto name = PresetsTableModel::getPresetName(path);
    deleteQuestion.getMessageLabel().setText(TRANS("Delete the preset <name>?").replace("<name>", name),
                                             juce::dontSendNotification);
    showOverTable(deleteQuestion);
}

void PresetsTable::confirmDialogClosed(ConfirmDialogComponent* dialog, bool cancelled)
{
    // The default refusal has only a close button, so either way it hides and forgets its path.
    if (dialog == &defaultRefusal)
    {
        defaultRefusal.setVisible(false);
        refusedDefaultPath.clear();
        settle();
        return;
    }
    if (dialog == &renameRefusal)
    {
        renameRefusal.setVisible(false);
        // Not cancelled means the "rename again" button was pressed.
        if (!cancelled)
            renameAgain();
        return;
    }
    if (dialog != &deleteQuestion)
        return;
    deleteQuestion.setVisible(false);
    // Clearing the path also lets resized stop placing the question relative to its row.
    const auto path = std::exchange(pathToDelete, {});
    if (!cancelled && juce::File::isAbsolutePath(path))
        presetManager->deletePreset(juce::File(path));
    // The list may be refreshed later (its user lists the bank again); a row is selected then.
    settle();
}

//==================================================================================================
void PresetsTable::lookAndFeelChanged()
{
    // A menu that is still showing draws with the new look-and-feel.
    contextMenu.setLookAndFeel(&getLookAndFeel());
    // Its colours come from the look-and-feel the table now has.
    deleteQuestion.colourChanged();
    renameRefusal.colourChanged();
    defaultRefusal.colourChanged();
}

void PresetsTable::colourChanged()
{
    // Until a look-and-feel defines the table's background, the list shows its own and the frame
    // paints none.
    const auto background = findOwnOrLookAndFeelColour(*this, ColourIds::presetsTableBackgroundColourId, {});
    // The frame counts as opaque only when both the background and the outline are opaque; resized
    // then insets the list by one pixel so the outline shows.
    setOpaque(background.isOpaque() && findColour(juce::ListBox::outlineColourId).isOpaque());
    passOwnOrLookAndFeelColour(*this, ColourIds::presetsTableBackgroundColourId, tableListBox,
                               juce::ListBox::backgroundColourId);
    resized();
}

void PresetsTable::resized()
{
    // With an inset of 1 in a 200 by 100 table, the list gets (1, 1, 198, 98).
    const int inset = isOpaque() ? 1 : 0;
    tableListBox.setBounds(inset, inset, juce::jmax(0, getWidth() - 2 * inset),
                           juce::jmax(0, getHeight() - 2 * inset));
    // Each dialog is placed relative to its own preset's row; an empty path centres it.
    deleteQuestion.setBounds(questionBounds(pathToDelete));
    renameRefusal.setBounds(questionBounds(refusedPath));
    defaultRefusal.setBounds(questionBounds(refusedDefaultPath));
}

juce::Rectangle<int> PresetsTable::questionBounds(const juce::String& path)
{
    // The question keeps the proportions of the frame's confirmation window, centred, unless it
    // would hide the row it asks about: then below that row, or above it.
    const int questionWidth = juce::jmin(getWidth(), 320);
    const auto centred = getLocalBounds().withSizeKeepingCentre(
        questionWidth, juce::jmin(getHeight(), juce::roundToInt(0.3125f * (float)questionWidth)));
    const int row = path.isEmpty() ? -1 : model->getFilteredPaths().indexOf(path);
    if (row < 0)
        return centred;
    const auto rowBounds = tableListBox.getRowPosition(row, true) + tableListBox.getPosition();
    if (!rowBounds.intersects(centred))
        return centred;
    const int height = centred.getHeight();
    if (getHeight() - rowBounds.getBottom() >= height)
        return centred.withY(rowBounds.getBottom());
    if (rowBounds.getY() >= height)
        return centred.withY(rowBounds.getY() - height);
    // When neither side fits the question, it goes to the edge with more room.
    return getHeight() - rowBounds.getBottom() >= rowBounds.getY() ? centred.withY(getHeight() - height)
                                                                   : centred.withY(0);
}

void PresetsTable::paint(juce::Graphics& g)
{
    const auto outline = findColour(juce::ListBox::outlineColourId);
    if (isOpaque())
        g.fillAll(findColour(ColourIds::presetsTableBackgroundColourId));
    g.setColour(outline);
    g.drawRect(getLocalBounds(), 1);
    auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel());
    if (lookAndFeel != nullptr && lookAndFeel->hiResDrawing)
    {
        auto lighter = [](juce::uint8 c)
        { return (juce::uint8)(int)(255.0f - (255.0f - (float)c) * 0.5263158f); };
        g.setColour(juce::Colour(lighter(outline.getRed()), lighter(outline.getGreen()),
                                 lighter(outline.getBlue()), outline.getAlpha()));
        g.drawRect(getLocalBounds().toFloat(), 0.5f);
    }
}
} // namespace quorin
