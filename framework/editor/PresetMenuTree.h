#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorin
{
/** A bank's presets as a menu, built from the bank's list (see PresetFileManager::getPresetLists):
    no file is read, so the header's presets menu and the footer's MIDI menu show what the browser
    lists, whatever the bank holds besides. */
class PresetMenuTree
{
public:
    /** The text of an item or sub-menu from a preset's or folder's name. */
    using ItemText = std::function<juce::String(const juce::String&)>;

    /** Adds the listed presets below root (full paths, "/" separated), each folder's presets and
        sub-folders in natural order of their paths (folders not first), sub-folders as sub-menus.
        leftOut is not listed; the item of current, and the sub-menus leading to it, are ticked.
        Item ids go on from nextId; each item's path is appended to files. */
    static void add(juce::PopupMenu& menu, const juce::String& root, const juce::StringArray& listed,
                    const juce::String& leftOut, const juce::String& current, int& nextId,
                    juce::StringArray& files, const ItemText& itemText);

    PresetMenuTree() = delete;
};
} // namespace quorin
