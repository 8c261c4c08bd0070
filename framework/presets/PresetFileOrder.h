#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** The order of every sorted list of preset files: whole paths in natural order (runs of digits
    compare as numbers, letters without case), so a bank's presets sort together by the bank's path.
    With foldersFirst, folders come before files. */
struct PresetFileOrder
{
    bool foldersFirst = false;

    /** Less-than, for std::sort and friends. */
    bool operator()(const juce::File& a, const juce::File& b) const { return compareElements(a, b) < 0; }

    /** Three-way form, for juce::Array::sort. */
    int compareElements(const juce::File& a, const juce::File& b) const;
};

/** The comparator that sorts preset lists, menus and browser folders. */
inline constexpr PresetFileOrder comparePresetFiles{};
} // namespace quorin
