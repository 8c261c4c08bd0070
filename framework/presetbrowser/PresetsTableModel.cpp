/*
 * Keeps the filtered list of preset paths behind a presets table and gives each cell a label, with
 * column 1 for the bank and column 2 for the preset name. Clicks, presses, double clicks, Return,
 * selection changes and renames all become calls on its PresetsTableListener list. It also tracks
 * one hovered row and highlights it by recolouring that row's labels. After a menu or alert,
 * ignoreHoverUntilMoved holds hover off until the pointer leaves its recorded screen position.
 * Rows are indexes into filteredPaths, so updateFilteredPaths must run before the list box's
 * content is updated.
 */
#include "framework/presetbrowser/PresetsTableModel.h"

#include "framework/core/FileNameText.h"
#include "framework/core/RawPath.h"
#include "framework/lookandfeel/QuorinColours.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "framework/presetbrowser/PresetsTable.h"
#include "framework/presets/PresetFileManager.h"

#include <utility>

namespace quorin
{
namespace
{
// The framework's default of an id, whatever theme the table shows: hover colours do not follow a
// theme's values.
juce::Colour defaultColour(int colourId)
{
    // Ids missing from the base table fall back to opaque black; when an id appears more than
    // once, the last match wins.
    juce::Colour colour(0xff000000);
    for (const auto& [id, value] : QuorinColours::getBaseTable())
        if (id == colourId)
            colour = value;
    return colour;
}

bool isOdd(int row)
{
    // A negative row such as -1 gives -1 here, so it counts as odd.
    return row % 2 != 0;
}
} // namespace

void PresetsTableModel::PresetsTableLabel::resized()
{
    // The font follows the cell height, so a 20 pixel row gets a 14 pixel font.
    setFont(juce::Font(0.7f * (float)getHeight()));
    // The base sizes the rename field to the cell; it opens at a token 10 x 10 until then.
    juce::Label::resized();
}

PresetsTableModel::PresetsTableModel(PresetsTable& owner, PresetFileManager* manager,
                                     const juce::StringArray* paths)
    : table(&owner), presetManager(manager), presetPaths(paths)
{
    // The columns are laid out only when the table's look-and-feel is a QuorinLookAndFeel.
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&owner.getLookAndFeel()))
        lookAndFeel->layoutPresetsTable(*this, owner.getListBox().getHeader());
}

PresetsTableModel::~PresetsTableModel() = default;

void PresetsTableModel::addListener(PresetsTableListener* listener)
{
    listeners.add(listener);
}

void PresetsTableModel::removeListener(PresetsTableListener* listener)
{
    listeners.remove(listener);
}

void PresetsTableModel::setFilterText(const juce::String& text)
{
    filterText = text;
}

juce::String PresetsTableModel::getPresetName(const juce::String& path)
{
    return FileNameText::nameWithoutExtension(path);
}

juce::String PresetsTableModel::getBankName(const juce::String& path)
{
    return FileNameText::folderName(path);
}

bool PresetsTableModel::passesFilter(const juce::String& path, const juce::String& filter)
{
    // With an empty filter every path passes; with "pad", a preset named "Warm Pad" or one in a
    // bank named "Pads" passes.
    if (filter.isEmpty())
        return true;
    // The names as the cells show them: the filter finds what the user reads.
    return getPresetName(path).containsIgnoreCase(filter) || getBankName(path).containsIgnoreCase(filter);
}

void PresetsTableModel::updateFilteredPaths()
{
    filteredPaths.clearQuick();
    // With no path list, the table shows no rows.
    if (presetPaths == nullptr)
        return;
    filteredPaths.ensureStorageAllocated(presetPaths->size());
    for (const auto& path : *presetPaths)
        if (passesFilter(path, filterText))
            filteredPaths.add(path);
}

juce::String PresetsTableModel::getPath(int row) const
{
    // StringArray returns an empty string for an index out of range, so row -1, meaning no
    // selection, gives an empty path.
    return filteredPaths[row];
}

void PresetsTableModel::selectPreset(const juce::String& path)
{
    if (auto* listBox = getListBox())
    {
        const int row = filteredPaths.indexOf(path);
        if (row >= 0)
            listBox->selectRow(row);
        else
            listBox->deselectAllRows();
    }
}

juce::TableListBox* PresetsTableModel::getListBox() const
{
    return table != nullptr ? &table->getListBox() : nullptr;
}

bool PresetsTableModel::isUserPreset(const juce::String& path) const
{
    // Without a manager, every preset counts as the user's and can be renamed.
    if (presetManager == nullptr)
        return true;
    const juce::File file(path);
    return !RawPath::isBelow(file, presetManager->getFactoryFolder()) &&
           !RawPath::isBelow(file, presetManager->getDesignersFolder());
}

//==================================================================================================
int PresetsTableModel::getNumRows()
{
    return filteredPaths.size();
}

void PresetsTableModel::paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height,
                                           bool rowIsSelected)
{
    if (table == nullptr)
        return;
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&table->getLookAndFeel()))
        lookAndFeel->paintPresetsTableRowBackground(*this, g, rowNumber, width, height, rowIsSelected);
}

juce::Component* PresetsTableModel::refreshComponentForCell(int rowNumber, int columnId, bool,
                                                            juce::Component* existing)
{
    // Only columns 1 and 2 get a label; any other column's component is deleted.
    if (columnId != 1 && columnId != 2)
    {
        delete existing;
        return nullptr;
    }
    auto* label = dynamic_cast<PresetsTableLabel*>(existing);
    // A reused cell that is not one of these labels is replaced. Listeners are added only when a
    // label is created, so a reused label is never registered twice.
    if (label == nullptr)
    {
        delete existing;
        label = new PresetsTableLabel();
        label->addMouseListener(this, false);
        if (columnId == 2)
            label->addListener(this);
    }
    const auto path = getPath(rowNumber);
    // A refresh of the list (a scan's batch, a folder change) keeps a rename in progress on the same
    // preset: setting the text would drop the edit and send the keys still typed to the table.
    const bool renaming = label->isBeingEdited() && label->columnId == columnId && label->path == path;
    label->row = rowNumber;
    label->columnId = columnId;
    label->path = path;
    if (columnId == 2)
    {
        if (!renaming)
        {
            label->setText(getPresetName(path), juce::dontSendNotification);
            // Only the user's presets are editable, and only by double click; losing focus
            // discards the edit.
            label->setEditable(false, isUserPreset(path), true);
        }
    }
    else
    {
        label->setText(getBankName(path), juce::dontSendNotification);
        label->setEditable(false, false, false);
    }
    if (table != nullptr)
        label->setColour(juce::Label::textColourId,
                         table->findColour(isOdd(rowNumber) ? ColourIds::presetsTableOddColumnTextColourId
                                                            : ColourIds::presetsTableEvenColumnTextColourId));
    // A reused cell may have shown another row's hover.
    label->setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
    // The hover text colour comes from the framework default, while the background follows the
    // table's colour.
    if (showsHover(rowNumber) && table != nullptr)
    {
        label->setColour(juce::Label::backgroundColourId,
                         table->findColour(ColourIds::presetsTableSelectedCellColourId));
        label->setColour(juce::Label::textColourId,
                         defaultColour(isOdd(rowNumber)
                                           ? ColourIds::presetsTableSelectedOddColumnTextColourId
                                           : ColourIds::presetsTableSelectedEvenColumnTextColourId));
    }
    return label;
}

void PresetsTableModel::cellClicked(int rowNumber, int, const juce::MouseEvent& event)
{
    const auto path = getPath(rowNumber);
    // table is a component pointer, so listeners receive null once the table is gone.
    listeners.call([&](auto& l) { l.presetClicked(event, table.getComponent(), path); });
}

void PresetsTableModel::cellDoubleClicked(int rowNumber, int, const juce::MouseEvent& event)
{
    const auto path = getPath(rowNumber);
    listeners.call([&](auto& l) { l.presetDoubleClicked(event, table.getComponent(), path); });
}

void PresetsTableModel::selectedRowsChanged(int lastRowSelected)
{
    // The selected row shows the selection, not the hover.
    setHoveredRow(hoveredRow);
    const auto path = getPath(lastRowSelected);
    listeners.call([&](auto& l) { l.presetSelected(table.getComponent(), path); });
}

void PresetsTableModel::returnKeyPressed(int lastRowSelected)
{
    const auto path = getPath(lastRowSelected);
    listeners.call([&](auto& l) { l.presetReturnKeyPressed(table.getComponent(), path); });
}

//==================================================================================================
PresetsTableModel::PresetsTableLabel* PresetsTableModel::getCellLabel(const juce::MouseEvent& event) const
{
    auto* label = dynamic_cast<PresetsTableLabel*>(event.eventComponent);
    if (label == nullptr || label->findParentComponentOfClass<juce::TableListBox>() == nullptr)
        return nullptr;
    return label;
}

void PresetsTableModel::mouseEnter(const juce::MouseEvent& event)
{
    if (auto* label = getCellLabel(event))
    {
        if (hoverIgnoredAt.has_value())
        {
            // A pointer that has not moved since the menu or alert closed does not hover a row
            // again.
            if (event.getScreenPosition().toFloat() == *hoverIgnoredAt)
                return;
            hoverIgnoredAt.reset();
        }
        const int row = label->row;
        listeners.call([&](auto& l) { l.presetMouseEnter(event, table.getComponent(), getPath(row)); });
        setHoveredRow(row);
    }
}

void PresetsTableModel::mouseExit(const juce::MouseEvent& event)
{
    if (auto* label = getCellLabel(event))
    {
        const int row = label->row;
        // Its entry was not told either.
        if (hoverIgnoredAt.has_value())
            return;
        listeners.call([&](auto& l) { l.presetMouseExit(event, table.getComponent(), getPath(row)); });
        // Leaving a cell of another row only clears that row's colours and keeps the hover state.
        if (row == hoveredRow)
            setHoveredRow(-1);
        else
            setRowHighlighted(row, false);
    }
}

bool PresetsTableModel::selectRowFirst(int row, const juce::MouseEvent& event)
{
    auto* listBox = getListBox();
    // Returns false for the row that is already selected, so callers can tell whether this press
    // changed the selection.
    if (listBox == nullptr || row == listBox->getSelectedRow())
        return false;
    listBox->selectRow(row);
    // The press is passed on to the list box, relative to it, as if it had reached the list
    // directly.
    listBox->mouseDown(event.getEventRelativeTo(listBox));
    return true;
}

void PresetsTableModel::mouseDown(const juce::MouseEvent& event)
{
    if (auto* label = getCellLabel(event))
    {
        const int row = label->row;
        // Selecting first means the clicked row is the selected one when listeners act on the
        // click, for example when the table opens its context menu.
        selectRowFirst(row, event);
        const auto path = getPath(row);
        listeners.call([&](auto& l) { l.presetClicked(event, table.getComponent(), path); });
    }
}

void PresetsTableModel::mouseMove(const juce::MouseEvent& event)
{
    // The pointer moved after a menu or an alert: the row under it is hovered again.
    if (hoverIgnoredAt.has_value() && event.getScreenPosition().toFloat() != *hoverIgnoredAt)
        mouseEnter(event);
}

// A double click on a row that is not yet selected only selects it.
void PresetsTableModel::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (auto* label = getCellLabel(event))
    {
        const int row = label->row;
        if (selectRowFirst(row, event))
            return;
        const auto path = getPath(row);
        listeners.call([&](auto& l) { l.presetDoubleClicked(event, table.getComponent(), path); });
    }
}

void PresetsTableModel::labelTextChanged(juce::Label* label)
{
    if (auto* cell = dynamic_cast<PresetsTableLabel*>(label))
    {
        // The path comes from the row the label last showed, and the text is whatever was typed,
        // untrimmed.
        const auto path = getPath(cell->row);
        const auto newName = cell->getText();
        listeners.call([&](auto& l) { l.presetRenamed(table.getComponent(), path, newName); });
    }
}

//==================================================================================================
bool PresetsTableModel::showsHover(int row) const
{
    auto* listBox = getListBox();
    // A row shows hover only while the pointer is on it and it is not the selected row.
    return row >= 0 && row == hoveredRow && (listBox == nullptr || row != listBox->getSelectedRow());
}

void PresetsTableModel::setHoveredRow(int row)
{
    // For example, moving from row 3 to row 5 clears row 3, then colours row 5 unless it is
    // selected.
    const int previous = std::exchange(hoveredRow, row);
    if (previous >= 0 && previous != row)
        setRowHighlighted(previous, false);
    if (row >= 0)
        setRowHighlighted(row, showsHover(row));
}

void PresetsTableModel::clearHover()
{
    hoveredRow = -1;
    auto* listBox = getListBox();
    if (listBox == nullptr)
        return;
    // The rows in view; a row scrolled into view later gets its cells refreshed.
    auto* viewport = listBox->getViewport();
    const int rowHeight = juce::jmax(1, listBox->getRowHeight());
    // For example, with the view scrolled to y 95, 20 pixel rows and a 100 pixel view, rows 4 to
    // 10 are cleared, limited to the row count.
    const int first = viewport != nullptr ? viewport->getViewPositionY() / rowHeight : 0;
    const int inView =
        viewport != nullptr ? viewport->getViewHeight() / rowHeight + 2 : listBox->getNumRows();
    for (int row = first; row < juce::jmin(listBox->getNumRows(), first + inView); ++row)
        setRowHighlighted(row, false);
}

void PresetsTableModel::ignoreHoverUntilMoved()
{
    // The pointer's current screen position is recorded; mouseEnter and mouseMove compare against
    // it.
    hoverIgnoredAt = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
}

void PresetsTableModel::announceSelection()
{
    if (auto* listBox = getListBox())
        selectedRowsChanged(listBox->getSelectedRow());
}

void PresetsTableModel::setRowHighlighted(int row, bool highlighted)
{
    if (auto* listBox = getListBox())
        for (int columnId = 1; columnId <= listBox->getHeader().getNumColumns(true); ++columnId)
            setCellHighlighted(columnId, row, highlighted);
}

void PresetsTableModel::setCellHighlighted(int columnId, int row, bool highlighted)
{
    auto* listBox = getListBox();
    if (listBox == nullptr)
        return;
    // Cells without a PresetsTableLabel, such as rows out of view, are left as they are.
    if (auto* label = dynamic_cast<PresetsTableLabel*>(listBox->getCellComponent(columnId, row)))
    {
        label->setColour(juce::Label::backgroundColourId,
                         highlighted && table != nullptr
                             ? table->findColour(ColourIds::presetsTableSelectedCellColourId)
                             : juce::Colour(0x00000000));
        const int textId = highlighted ? (isOdd(row) ? ColourIds::presetsTableSelectedOddColumnTextColourId
                                                     : ColourIds::presetsTableSelectedEvenColumnTextColourId)
                                       : (isOdd(row) ? ColourIds::presetsTableOddColumnTextColourId
                                                     : ColourIds::presetsTableEvenColumnTextColourId);
        // Both the highlighted and the plain text colours are framework defaults, so they do not
        // follow the theme.
        label->setColour(juce::Label::textColourId, defaultColour(textId));
    }
}
} // namespace quorin
