#include "framework/services/AtomicFileWriter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorin::test
{
TEST(AtomicFileWriter, ReplacesAFileWholeKeepingItsPermissionsAndLeavingNothingElse)
{
    const auto folder = testHome().getChildFile("atomic-writer");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("preset.bvpreset");
    ASSERT_TRUE(file.replaceWithText("old"));
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);

    juce::XmlElement xml("sorvel");
    xml.setAttribute("a", "1");
    ASSERT_TRUE(AtomicFileWriter::writeXml(file, xml).wasOk());
    EXPECT_EQ(file.loadFileAsString(), xml.toString()) << "as JUCE writes XML to a file";
    struct stat status;
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // Refused, and nothing made: a folder in the way, a missing folder, no file at all.
    const auto inTheWay = folder.getChildFile("folder");
    ASSERT_TRUE(inTheWay.createDirectory());
    for (const auto& target : {inTheWay, folder.getChildFile("missing/x.bvpreset"), juce::File()})
    {
        SCOPED_TRACE(target.getFullPathName());
        const auto result = AtomicFileWriter::write(target, "x", 1);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
    }
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE(inTheWay.isDirectory());
}
} // namespace quorin::test

namespace quorin::test
{
namespace
{
juce::File freshAtomicFolder(const char* name)
{
    const auto folder = testHome().getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

bool isLink(const juce::File& file)
{
    struct stat status;
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK(status.st_mode);
}

/** Every name in the folder, hidden ones included. */
juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}
} // namespace

TEST(AtomicFileWriter, WritesThroughLinksToTheFileTheyLeadTo)
{
    const auto folder = freshAtomicFolder("atomic-links");
    const auto shared = folder.getChildFile("shared/Lead.bvpreset");
    const auto bank = folder.getChildFile("bank");
    ASSERT_TRUE(shared.getParentDirectory().createDirectory() && bank.createDirectory());
    ASSERT_TRUE(shared.replaceWithText("old"));
    const auto relative = bank.getChildFile("Lead.bvpreset");
    const auto chained = bank.getChildFile("Chained.bvpreset");
    const auto dangling = bank.getChildFile("Dangling.bvpreset");
    ASSERT_EQ(::symlink("../shared/Lead.bvpreset", relative.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink(relative.getFullPathName().toRawUTF8(), chained.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("../shared/New.bvpreset", dangling.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE(AtomicFileWriter::write(relative, "first", 5).wasOk());
    EXPECT_TRUE(isLink(relative)) << "the link stays a link";
    EXPECT_EQ(shared.loadFileAsString(), "first");
    ASSERT_TRUE(AtomicFileWriter::write(chained, "second", 6).wasOk());
    EXPECT_TRUE(isLink(chained) && isLink(relative));
    EXPECT_EQ(shared.loadFileAsString(), "second");
    // A link to a file not made yet makes it where the link leads.
    ASSERT_TRUE(AtomicFileWriter::write(dangling, "new", 3).wasOk());
    EXPECT_TRUE(isLink(dangling));
    EXPECT_EQ(folder.getChildFile("shared/New.bvpreset").loadFileAsString(), "new");
    // Nothing else is left beside the links or their files.
    EXPECT_EQ(namesIn(bank).joinIntoString(","), "Chained.bvpreset,Dangling.bvpreset,Lead.bvpreset");
    EXPECT_EQ(namesIn(shared.getParentDirectory()).joinIntoString(","), "Lead.bvpreset,New.bvpreset");

    // A loop of links is refused and says so; the links stay.
    const auto a = bank.getChildFile("a.bvpreset"), b = bank.getChildFile("b.bvpreset");
    ASSERT_EQ(::symlink("b.bvpreset", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("a.bvpreset", b.getFullPathName().toRawUTF8()), 0);
    const auto loop = AtomicFileWriter::write(a, "x", 1);
    EXPECT_TRUE(loop.failed());
    EXPECT_TRUE(loop.getErrorMessage().contains("loop")) << loop.getErrorMessage();
    EXPECT_TRUE(isLink(a) && isLink(b));
}

TEST(AtomicFileWriter, KeepsTheGroupOfTheFileItReplaces)
{
    // Root may give the file any group; another user only one of theirs.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file another group";
    const auto folder = freshAtomicFolder("atomic-group");
    const auto file = folder.getChildFile("sorvel.settings");
    ASSERT_TRUE(file.replaceWithText("old"));
    const gid_t group = 4;
    ASSERT_EQ(::chown(file.getFullPathName().toRawUTF8(), (uid_t)-1, group), 0);
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0660), 0);

    ASSERT_TRUE(AtomicFileWriter::write(file, "new", 3).wasOk());
    struct stat status;
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777, 0660u);
    EXPECT_EQ(file.loadFileAsString(), "new");
}

TEST(AtomicFileWriter, NamesUpToTheFileSystemsLimitAreWrittenAndLongerOnesSaySo)
{
    const auto folder = freshAtomicFolder("atomic-long-names");
    // Three bytes a character: 82 of them and the extension make 255 bytes, the longest name.
    const auto name = [](int characters) {
        return juce::String::repeatedString(juce::CharPointer_UTF8("\xe3\x81\x82"), characters) + ".bvpreset";
    };
    for (int characters : {74, 75, 80, 82})
    {
        SCOPED_TRACE(characters);
        const auto target = folder.getChildFile(name(characters));
        EXPECT_TRUE(AtomicFileWriter::write(target, "x", 1).wasOk());
        EXPECT_EQ(target.loadFileAsString(), "x");
    }
    const auto tooLong = AtomicFileWriter::write(folder.getChildFile(name(83)), "x", 1);
    EXPECT_TRUE(tooLong.failed());
    EXPECT_TRUE(tooLong.getErrorMessage().contains("too long")) << tooLong.getErrorMessage();

    const auto temporary = AtomicFileWriter::getTemporaryName(name(82), 0x1234);
    EXPECT_LE(temporary.getNumBytesAsUTF8(), AtomicFileWriter::maxFileNameBytes);
    EXPECT_TRUE(temporary.endsWith(".bvpreset.0000000000001234.part")) << temporary;
    EXPECT_TRUE(AtomicFileWriter::isTemporaryName(temporary, name(82)));

    const auto missing = AtomicFileWriter::write(folder.getChildFile("gone/x.bvpreset"), "x", 1);
    EXPECT_TRUE(missing.getErrorMessage().contains("does not exist")) << missing.getErrorMessage();
    EXPECT_EQ(namesIn(folder).size(), 4) << "no temporary file left";
}

TEST(AtomicFileWriter, AWriteRemovesItsPatternsStaleTemporaryFilesOnly)
{
    const auto folder = freshAtomicFolder("atomic-stale");
    const auto hoursAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours(2);
    const auto make = [&](const juce::String& name, bool stale)
    {
        const auto file = folder.getChildFile(name);
        // Written in place: JUCE's replaceWithText would need a longer temporary name.
        EXPECT_TRUE(juce::FileOutputStream(file).writeText("left", false, false, nullptr));
        if (stale)
        {
            EXPECT_TRUE(file.setLastModificationTime(hoursAgo));
        }
        return file;
    };
    const auto longStem = juce::String::repeatedString(juce::CharPointer_UTF8("\xe3\x81\x82"), 80);
    const juce::File gone[] = {
        make(".Lead.bvpreset.3f9a0c.part", true), // as earlier versions named them
        make(".Pad.bvpreset.00000000deadbeef.part", true),
        make(AtomicFileWriter::getTemporaryName(longStem + ".bvpreset", 7), true),
    };
    const juce::File kept[] = {
        make(".Busy.bvpreset.00000000deadbeef.part", false), // a write under way
        make(".notes.txt.1a.part", true),                    // another kind of file
        make(".Lead.bvpreset.backup.part", true),            // not our random part
        make("Lead.bvpreset.1a.part", true),                 // not hidden
        make(".bvpreset.1a.part", true),                     // no name before the extension
        make("Keep.bvpreset", true),
    };
    ASSERT_TRUE(folder.getChildFile(".Dir.bvpreset.1a.part").createDirectory());

    ASSERT_TRUE(AtomicFileWriter::write(folder.getChildFile("Saved.bvpreset"), "x", 1).wasOk());
    for (const auto& file : gone)
        EXPECT_FALSE(file.exists()) << file.getFileName();
    for (const auto& file : kept)
        EXPECT_TRUE(file.existsAsFile()) << file.getFileName();
    EXPECT_TRUE(folder.getChildFile(".Dir.bvpreset.1a.part").isDirectory());
}
} // namespace quorin::test
