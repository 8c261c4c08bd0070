#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace quorin
{
/**
    The one way a file's or a folder's name becomes text to show or to edit.

    On Linux a name is any bytes, and JUCE keeps them as they came in the strings it builds from a
    folder's entries; many of its walks over a string then step over as many bytes as a lead byte
    announces, so a name cut inside its last character makes them read past the end of the text.
    Here the parts of a path are found in its bytes; the whole, well-formed characters of a part
    show as they are, and each other byte as U+FFFD and its value in hex (TextDecoder), so two
    names that differ never show alike. The path itself stays as it is, for opening, renaming and
    deleting the file.
*/
class FileNameText
{
public:
    /** The last part of the path: the file's or the folder's own name. */
    static juce::String name(const juce::String& path);
    static juce::String name(const juce::File& file) { return name(file.getFullPathName()); }

    /** The name up to its last dot, where the dot follows the name's first byte; a name that
        starts with its dot shows whole. */
    static juce::String nameWithoutExtension(const juce::String& path);
    static juce::String nameWithoutExtension(const juce::File& file)
    {
        return nameWithoutExtension(file.getFullPathName());
    }

    /** The name of the folder that holds the path. */
    static juce::String folderName(const juce::String& path);
    static juce::String folderName(const juce::File& file) { return folderName(file.getFullPathName()); }

    /** The part of the path below the folder, its separators kept ("Bank/Preset.ext"); empty when
        the path is not below it. */
    static juce::String pathBelow(const juce::String& path, const juce::String& folder);

    /** A whole path as text to show (a message that names a file or a folder). */
    static juce::String pathFromBytes(std::string_view bytes);
    static juce::String path(const juce::String& path);

    /** Whether every byte of the path belongs to a whole character: only such a path can be
        written as text (a settings file, a state) and read back as the same path. */
    static bool isWholeText(const juce::String& path);

    FileNameText() = delete;
};
} // namespace quorin
