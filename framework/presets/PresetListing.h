#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorin
{
/** Lists the preset files below one bank root, whole, before it returns: a host reads an instance's
    program count once, when it creates the instance, so the lists must be complete by then.

    Users fill banks with thousands of files (some damaged or huge). To keep that cheap, the files
    are tested in parallel on threads of the listing itself (the calling thread among them; no
    thread or lock is shared with another listing, so one instance's listing never holds up
    another's), and each file's outcome is kept for the process together with the file's device,
    inode, size and modification and change times: a file unchanged since a test of the same key
    last read it is not read again. A file changed within the last seconds is tested again every
    time, since a second change within the file system's clock tick would leave those times alike.

    A finished listing is kept for the process and given again, without a walk, while
    PresetFolderWatch reports no change in any folder walked (and in any file changed within the
    last seconds), each folder's path still leads to the folder walked and every file the walk found
    still has the device, inode, size and times it had: a file can change where no folder's notice
    tells (written by a name made later, or a link's path led elsewhere). */
class PresetListing
{
public:
    /** Tells whether a listed file is a preset; called on several threads at once. */
    using FileTest = std::function<bool(const juce::File&)>;

    /** The full paths of the presets below the root, in the order of comparePresetFiles: every
        file whose name ends with the extension (case as given; "*" + extension as a wildcard),
        hidden files and folders (a leading ".") left out, at any depth within the bounds of
        PresetFolderVisits, each kept when isPreset accepts it. A link to a folder is followed
        unless that folder was entered already. testKey names what isPreset's outcome depends on
        besides the file's bytes (its outcomes, and the listing, are kept under that key, so a
        kept listing is given without calling isPreset); an empty key keeps none. */
    static juce::StringArray list(const juce::File& root, const juce::String& extension,
                                  const juce::String& testKey, const FileTest& isPreset);

    /** The files list would test, in the order of comparePresetFiles. */
    static juce::Array<juce::File> findFiles(const juce::File& root, const juce::String& extension);

    /** Whether findFiles would find a file that exists (a link to one included); stops at the first. */
    static bool containsFile(const juce::File& root, const juce::String& extension);

    /** Forgets every outcome kept (to measure or test a first listing). */
    static void forgetTestedFiles();

    PresetListing() = delete;
};
} // namespace quorin
