/*
 * Implements the three-way preset file comparison used for every sorted preset list.
 */
#include "framework/presets/PresetFileOrder.h"

namespace quorin
{
int PresetFileOrder::compareElements(const juce::File& a, const juce::File& b) const
{
    if (foldersFirst)
    {
        const bool aIsFolder = a.isDirectory();
        // A folder and a file are ordered here; two of the same kind fall through.
        if (aIsFolder != b.isDirectory())
            return aIsFolder ? -1 : 1;
    }
    return a.getFullPathName().compareNatural(b.getFullPathName(), false);
}
} // namespace quorin
