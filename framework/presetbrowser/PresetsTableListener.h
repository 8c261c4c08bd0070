#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
class PresetsTable;

/** What a presets table's model reports; path is the full path of the row's preset file. */
class PresetsTableListener
{
public:
    virtual ~PresetsTableListener() = default;

    virtual void presetDoubleClicked(const juce::MouseEvent& event, PresetsTable* table,
                                     const juce::String& path) = 0;
    virtual void presetClicked(const juce::MouseEvent& event, PresetsTable* table,
                               const juce::String& path) = 0;
    virtual void presetReturnKeyPressed(PresetsTable* table, const juce::String& path) = 0;
    /** An empty path when no row is selected. */
    virtual void presetSelected(PresetsTable* table, const juce::String& path) = 0;
    virtual void presetRenamed(PresetsTable* table, const juce::String& path,
                               const juce::String& newName) = 0;
    virtual void presetMouseEnter(const juce::MouseEvent& event, PresetsTable* table,
                                  const juce::String& path) = 0;
    virtual void presetMouseExit(const juce::MouseEvent& event, PresetsTable* table,
                                 const juce::String& path) = 0;
};
} // namespace quorin
