#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>

namespace quorin
{
/**
    A path taken as the bytes the file system gave, for the steps that find its folder.

    On Linux a name is any bytes. JUCE's own path steps (`getParentDirectory`, `isAChildOf`) count
    characters with one walk and cut with another that steps over as many bytes as a lead byte
    announces: on a name cut inside a character they cut at the wrong place, and `isAChildOf`
    climbs without end. Here a separator is found as the one byte it is, which no other character
    contains. Text to show goes through FileNameText.
*/
class RawPath
{
public:
    /** The bytes kept as they are, as JUCE keeps a folder's entry. */
    static juce::String fromBytes(std::string_view bytes);

    /** The folder that holds the file ("/" for a file at the root, nothing for no path). */
    static juce::File parentOf(const juce::File& file);

    /** The last part of the path, its bytes as they are: the name to rename or move the file by. */
    static juce::String nameOf(const juce::File& file);

    /** Whether the file's name starts with a dot. */
    static bool isHidden(const juce::File& file);

    /** Whether two paths are the same bytes. JUCE's comparison ends a text at a broken sequence, so
        it takes "X" + cut + "1" and "X" + cut + "2" for one path. */
    static bool same(const juce::String& a, const juce::String& b);
    static bool same(const juce::File& a, const juce::File& b)
    {
        return same(a.getFullPathName(), b.getFullPathName());
    }

    /** Whether the path starts with the bytes of the start. */
    static bool startsWith(const juce::String& path, const juce::String& start);

    /** The position of the path in the list, by its bytes; -1 when it is not there. */
    static int indexIn(const juce::StringArray& list, const juce::String& path);

    /** Whether the file lies somewhere below the folder (not the folder itself). */
    static bool isBelow(const juce::File& file, const juce::File& folder);

    /** The folder's entries whose names start with no dot, in the folder's own order, at most
        limit of them, each path made from the bytes the folder holds. JUCE's listings (its
        directory iterator, and all that walk with it) size such a name by its text up to the
        break and then copy every byte of it, past the block they sized. A folder may hold millions
        of entries: shouldStop is asked every few hundred entries read, and a stop ends the listing
        with what it read by then. */
    static juce::Array<juce::File> visibleEntriesOf(const juce::File& folder, int limit = 1 << 30,
                                                    const std::function<bool()>& shouldStop = {});

    RawPath() = delete;
};
} // namespace quorin
