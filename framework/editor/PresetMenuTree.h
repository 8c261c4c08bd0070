#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A bank's presets as a menu, built from the bank's list (see PresetFileManager::getPresetLists):
    no file is read, so the header's presets menu and the footer's MIDI menu show what the browser
    lists, whatever the bank holds besides. */
class PresetMenuTree
{
public:
    /** A name as the menus list it: a long one is cut short, so that a menu keeps to a reasonable
        width however long the names in a bank are. */
    static juce::String itemText(const juce::String& name);

    /** Adds the listed presets below root (full paths, "/" separated), each folder's presets and
        sub-folders in natural order of their paths (folders not first), sub-folders as sub-menus.
        leftOut is not listed; the item of current, and the sub-menus leading to it, are ticked.
        Item ids go on from nextId; each item's path is appended to files. */
    static void add(juce::PopupMenu& menu, const juce::String& root, const juce::StringArray& listed,
                    const juce::String& leftOut, const juce::String& current, int& nextId,
                    juce::StringArray& files);

    PresetMenuTree() = delete;
};
} // namespace quorin
