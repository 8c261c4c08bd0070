#pragma once

#include "framework/controls/SteadyEditLabel.h"
#include "framework/presetbrowser/PresetsTableListener.h"

#include <optional>

namespace quorin
{
class PresetFileManager;

/** The rows of a presets table: the source paths whose preset name or bank name contains the
    filter text (case ignored), in source order. Builds the cells and turns mouse and keyboard
    events into listener calls. */
class PresetsTableModel : public juce::TableListBoxModel,
                          public juce::MouseListener,
                          public juce::Label::Listener
{
public:
    /** A cell: a label that knows its row and column. Its rename edit outlives a window manager's
        focus moves. */
    class PresetsTableLabel : public SteadyEditLabel
    {
    public:
        int row = -1;
        int columnId = 0;
        juce::String path;

        void resized() override;
    };

    PresetsTableModel(PresetsTable& table, PresetFileManager* manager, const juce::StringArray* presetPaths);
    ~PresetsTableModel() override;

    void addListener(PresetsTableListener* listener);
    void removeListener(PresetsTableListener* listener);

    void setFilterText(const juce::String& text);
    const juce::String& getFilterText() const noexcept { return filterText; }
    /** Rebuilds the rows from the source list; the table does it whenever its content updates. */
    void updateFilteredPaths();
    const juce::StringArray& getFilteredPaths() const noexcept { return filteredPaths; }
    /** Path of a row; empty out of range. */
    juce::String getPath(int row) const;
    /** Selects the row of the path (exact), or none when it is not listed. */
    void selectPreset(const juce::String& path);

    /** The row the pointer was last seen over, -1 for none. Only that row shows the hover
        highlight, and only while it is not the selected row. */
    int getHoveredRow() const noexcept { return hoveredRow; }
    /** No row shows the hover highlight any more (a menu, an alert or a change of the rows came
        between the pointer and the table). */
    void clearHover();
    /** Until the pointer moves, entering a row neither highlights it nor shows its details: a menu
        or an alert that closes leaves the pointer over some row the user did not point at. */
    void ignoreHoverUntilMoved();
    /** Tells the listeners the selected row again (presetSelected). */
    void announceSelection();

    /** The file name up to its last dot. */
    static juce::String getPresetName(const juce::String& path);
    /** The name of the file's folder. */
    static juce::String getBankName(const juce::String& path);
    /** Whether a filter text lets a path through. */
    static bool passesFilter(const juce::String& path, const juce::String& filter);

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height,
                            bool rowIsSelected) override;
    void paintCell(juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell(int rowNumber, int columnId, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;
    void cellClicked(int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;

    // juce::MouseListener
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;

    // juce::Label::Listener
    void labelTextChanged(juce::Label* label) override;

private:
    juce::TableListBox* getListBox() const;
    PresetsTableLabel* getCellLabel(const juce::MouseEvent& event) const;
    /** Selects the row unless it is selected already, handing the list box the press; true when
        it had to select. */
    bool selectRowFirst(int row, const juce::MouseEvent& event);
    void setRowHighlighted(int row, bool highlighted);
    void setCellHighlighted(int columnId, int row, bool highlighted);
    /** Moves the hover highlight to the row (-1: none), away from any other row. */
    void setHoveredRow(int row);
    bool showsHover(int row) const;
    bool isUserPreset(const juce::String& path) const;

    juce::Component::SafePointer<PresetsTable> table;
    juce::ListenerList<PresetsTableListener> listeners;
    PresetFileManager* presetManager;
    const juce::StringArray* presetPaths;
    juce::StringArray filteredPaths;
    juce::String filterText;
    int hoveredRow = -1;
    std::optional<juce::Point<float>> hoverIgnoredAt;

    JUCE_DECLARE_NON_COPYABLE(PresetsTableModel)
};
} // namespace quorin
