/*
 * Tests moving files to the trash folder: the trash's folders are created when missing, each moved
 * file gets a .trashinfo record of its escaped origin path and deletion date, same-named items are
 * numbered rather than replaced, and missing files are refused. A final test races another thread
 * that swaps a folder in at the item's name.
 */
#include "framework/services/Trash.h"
#include "framework/services/PlatformFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Deletes and recreates the named folder under the test home, so each test starts from an empty
// folder of its own.
juce::File freshFolder(const juce::String& name)
{
    auto folder = quorin::test::testHome().getChildFile("trash-test").getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace

TEST(Trash, CreatesTheTrashFoldersWhenMissingAndRecordsWhereTheFileCameFrom)
{
    // Removing the whole trash first makes moveToTrash create its folders itself.
    quorin::Trash::getTrashFolder().deleteRecursively();
    auto file = freshFolder("first").getChildFile("My Preset.bvpreset");
    ASSERT_TRUE(file.replaceWithText("x"));

    ASSERT_TRUE(quorin::Trash::moveToTrash(file));

    EXPECT_FALSE(file.exists());
    const auto trash = quorin::Trash::getTrashFolder();
    EXPECT_EQ(trash, quorin::PlatformFolders::getUserDataFolder().getChildFile("Trash"));
    EXPECT_EQ(trash.getChildFile("files/My Preset.bvpreset").loadFileAsString(), "x");
    const auto info = trash.getChildFile("info/My Preset.bvpreset.trashinfo").loadFileAsString();
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=/"));
    // The record's path is absolute and percent-escaped: the space in "My Preset" becomes %20.
    EXPECT_TRUE(info.contains("/My%20Preset.bvpreset\nDeletionDate="));
}

TEST(Trash, KeepsEarlierItemsOfTheSameName)
{
    auto folder = freshFolder("same-name");
    for (auto text : {"one", "two"})
    {
        auto file = folder.getChildFile("Same.bvpreset");
        ASSERT_TRUE(file.replaceWithText(text));
        ASSERT_TRUE(quorin::Trash::moveToTrash(file));
    }
    const auto files = quorin::Trash::getTrashFolder().getChildFile("files");
    EXPECT_EQ(files.getChildFile("Same.bvpreset").loadFileAsString(), "one");
    // The second item of the same name gets ".2" before its extension, and its record follows that
    // name, so the first item stays untouched.
    EXPECT_EQ(files.getChildFile("Same.2.bvpreset").loadFileAsString(), "two");
    EXPECT_TRUE(
        quorin::Trash::getTrashFolder().getChildFile("info/Same.2.bvpreset.trashinfo").existsAsFile());
}

TEST(Trash, RefusesWhatDoesNotExist)
{
    // Both a default-constructed File and a path that was never created return false.
    EXPECT_FALSE(quorin::Trash::moveToTrash(juce::File()));
    EXPECT_FALSE(quorin::Trash::moveToTrash(freshFolder("missing").getChildFile("nothing.bvpreset")));
}

TEST(Trash, EscapesThePathOfTheRecord)
{
    // juce::Time counts months from zero, so month 0 is January and is written as 2024-01-02. The
    // space becomes %20, the percent sign %25, and the two UTF-8 bytes of é become %C3%A9.
    const auto info = quorin::Trash::createTrashInfo(
        juce::File(juce::CharPointer_UTF8("/tmp/a b/%\xc3\xa9.x")), juce::Time(2024, 0, 2, 3, 4, 5));
    EXPECT_EQ(info, "[Trash Info]\nPath=/tmp/a%20b/%25%C3%A9.x\nDeletionDate=2024-01-02T03:04:05\n");
}

// Another member of a shared folder puts a folder at the item's name between the look and the
// move, then takes the name back before the folder can return: the folder goes back beside the
// item, never stays in the user's private trash.
TEST(Trash, AFolderSwappedInNeverStaysInTheTrash)
{
    const auto folder = freshFolder("swapped");
    const auto item = folder.getChildFile("Lead.bvpreset");
    const auto path = item.getFullPathName().toStdString();
    const auto aside = folder.getChildFile("aside").getFullPathName().toStdString();
    const auto theirs = folder.getChildFile("theirs").getFullPathName().toStdString();
    std::atomic<bool> running{true};
    std::thread member(
        [&]
        {
            // Each round moves the item aside and puts a folder at its name. RENAME_NOREPLACE only
            // takes the name back once it is free. A folder still left at the name is moved back
            // to "theirs" for the next round.
            while (running)
            {
                ::mkdir(theirs.c_str(), 0755);
                if (::rename(path.c_str(), aside.c_str()) != 0)
                    continue;
                ::rename(theirs.c_str(), path.c_str());
                // The name, once free, is taken back at once.
                for (int spin = 0; spin < 2000 && running; ++spin)
                    if (::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
                        break;
                struct stat info;
                if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                    ::rename(path.c_str(), theirs.c_str());
            }
        });
    const auto files = quorin::Trash::getTrashFolder().getChildFile("files");
    int foldersInTrash = 0;
    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
        quorin::Trash::moveToTrash(item);
        // The files folder is counted and then emptied on each attempt, so every folder that lands
        // in the trash is counted exactly once.
        foldersInTrash += files.getNumberOfChildFiles(juce::File::findDirectories);
        for (const auto& entry : files.findChildFiles(juce::File::findFilesAndDirectories, false))
            entry.deleteRecursively();
    }
    running = false;
    member.join();
    EXPECT_EQ(foldersInTrash, 0);
}
