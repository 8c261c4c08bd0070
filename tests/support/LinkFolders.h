#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace quorin::test
{
/** An empty folder of that name in the test's home, for files and links a test plants. */
inline juce::File emptyTestFolder(const char* name)
{
    const auto folder = testHome().getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** Whether the file is a symbolic link itself (whatever it leads to, or nothing). */
inline bool isLinkItself(const juce::File& file)
{
    struct stat status;
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK(status.st_mode);
}

/** Every name in the folder, hidden ones included, sorted. */
inline juce::StringArray namesInFolder(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}
} // namespace quorin::test
