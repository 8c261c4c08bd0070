#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// How the preset browser's components delegate their layout and part of their drawing; the same
// calling rule as the editor frame's interfaces (EditorFrameLookAndFeelMethods.h).

namespace quorin
{
class PresetsTableLookAndFeelMethods
{
public:
    virtual ~PresetsTableLookAndFeelMethods() = default;

    virtual void paintPresetsTableRowBackground(juce::TableListBoxModel& model, juce::Graphics& g,
                                                int rowNumber, int width, int height, bool rowIsSelected) = 0;
    /** Gives the header exactly the table's two columns, however often it is called. */
    virtual void layoutPresetsTable(juce::TableListBoxModel& model, juce::TableHeaderComponent& header) = 0;
};

/** A tree view whose rows all take one height, which the layouts set (the banks trees). */
class UniformRowsTreeView : public juce::TreeView
{
public:
    int getItemHeight() const noexcept { return itemHeight; }
    /** Lays the rows out again when the height changes. */
    void setItemHeight(int newHeight)
    {
        if (newHeight == itemHeight)
            return;
        itemHeight = newHeight;
        if (auto* root = getRootItem())
            root->treeHasChanged();
    }

private:
    int itemHeight = 22;
};

class BanksTreeLookAndFeelMethods
{
public:
    virtual ~BanksTreeLookAndFeelMethods() = default;

    /** One folder's row of a banks tree; the name is the folder's name as shown (FileNameText). */
    virtual void drawBanksTreeRow(juce::Graphics& g, int width, int height, const juce::String& name,
                                  bool isItemSelected, juce::Component& tree) = 0;
};

/** The parts of one browser page (a bank page or the recent page) that the tabs layout sizes. */
struct PresetsBrowserPageParts
{
    /** The page's banks tree; null for the recent page. */
    UniformRowsTreeView* banksTree = nullptr;
    /** The page's presets table; its model is passed to layoutPresetsTable again. */
    juce::TableListBox* presetsTable = nullptr;
    /** The preset information panel's titles and values, in the order Name title, Name value,
        Bank title, Bank value, Author title, Author value, Description title, Description value.
        The panel's description is a field of its own that takes the name's font (its value here
        is null). */
    std::array<juce::Label*, 4> infoTitles{};
    std::array<juce::TextEditor*, 4> infoValues{};
};

class PresetsBrowserTabbedComponentLookAndFeelMethods
{
public:
    virtual ~PresetsBrowserTabbedComponentLookAndFeelMethods() = default;

    virtual void layoutPresetsBrowserTabs(juce::Component& tabs, juce::TextEditor& searchField,
                                          juce::DrawableButton& clearButton, juce::DrawablePath& searchIcon,
                                          juce::Component& recentPage,
                                          const juce::Array<PresetsBrowserPageParts>& bankPages,
                                          const PresetsBrowserPageParts& recentPageParts) = 0;
};

class PresetInfoComponentLookAndFeelMethods
{
public:
    virtual ~PresetInfoComponentLookAndFeelMethods() = default;

    virtual void drawPresetInfo(juce::Graphics& g, juce::Component& info) = 0;
    virtual void layoutPresetInfo(juce::Component& info, juce::Label& nameTitle, juce::TextEditor& nameValue,
                                  juce::Label& bankTitle, juce::TextEditor& bankValue,
                                  juce::Label& authorTitle, juce::TextEditor& authorValue,
                                  juce::Label& descriptionTitle, juce::Component& descriptionValue) = 0;
};

class PresetsFreezerComponentLookAndFeelMethods
{
public:
    virtual ~PresetsFreezerComponentLookAndFeelMethods() = default;

    /** Returns the row height that the parameter list is to take (it is laid out again with it). */
    virtual int layoutPresetsFreezer(juce::Component& freezer, juce::Label& titleLabel,
                                     juce::Component& parameterList, juce::TextButton& saveAsDefaultButton,
                                     juce::TextButton& recallDefaultButton, juce::TextButton& clearAllButton,
                                     juce::TextButton& closeButton) = 0;
};

class PresetsManagerComponentLookAndFeelMethods
{
public:
    virtual ~PresetsManagerComponentLookAndFeelMethods() = default;

    virtual void layoutPresetsManager(juce::Component& manager, juce::Component& content,
                                      juce::Label& firstLabel, juce::Label& secondLabel,
                                      juce::Component& fourthChild) = 0;
};

class DraggableComponentLookAndFeelMethods
{
public:
    virtual ~DraggableComponentLookAndFeelMethods() = default;

    virtual juce::Rectangle<int> getDraggableHandleArea(juce::Component& component) = 0;
    virtual void drawDraggableComponent(juce::Graphics& g, juce::Component& component,
                                        juce::Rectangle<int> handleArea) = 0;
    virtual void drawDraggableComponentOutline(juce::Graphics& g, juce::Component& component) = 0;
};

class DraggableComponentsSlotLookAndFeelMethods
{
public:
    virtual ~DraggableComponentsSlotLookAndFeelMethods() = default;

    /** cells: the rectangles of the slot's grid cells, in the slot's coordinates. */
    virtual void drawDraggableComponentsSlot(juce::Graphics& g, juce::Component& slot,
                                             const juce::Array<juce::Rectangle<int>>& cells) = 0;
};
} // namespace quorin
