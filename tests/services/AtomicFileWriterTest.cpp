/*
 * Tests for AtomicFileWriter, which replaces a whole file by way of a temporary file beside it.
 * The tests check the content, the permission bits and the group that the new file keeps, the
 * targets it refuses, how it follows links, its name-length limits and the format of its temporary
 * names. They also check that a write removes stale temporary files but leaves locked ones, and
 * how a write reports a temporary file that another program removed. Each test makes its own
 * folder and counts what is left in it afterwards.
 */
#include "framework/services/AtomicFileWriter.h"
#include "tests/support/LinkFolders.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorin::test
{
TEST(AtomicFileWriter, ReplacesAFileWholeKeepingItsPermissionsAndLeavingNothingElse)
{
    const auto folder = testHome().getChildFile("atomic-writer");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("preset.bvpreset");
    ASSERT_TRUE(file.replaceWithText("old"));
    // 0640 is set on purpose before the write, so that a result of 0640 afterwards shows the mode
    // was carried over to the replacement.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);

    juce::XmlElement xml("sorvel");
    xml.setAttribute("a", "1");
    ASSERT_TRUE(AtomicFileWriter::writeXml(file, xml).wasOk());
    EXPECT_EQ(file.loadFileAsString(), xml.toString()) << "as JUCE writes XML to a file";
    struct stat status;
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &status), 0);
    // The 07777 mask drops the file-type bits and keeps the permission, setuid, setgid and sticky
    // bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Exactly one entry means the temporary file was renamed or removed and nothing else was left
    // beside the target.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // Refused, and nothing made: a folder in the way, a missing folder, no file at all.
    const auto inTheWay = folder.getChildFile("folder");
    ASSERT_TRUE(inTheWay.createDirectory());
    // The targets are an existing directory, a path whose parent folder is missing, and a default
    // juce::File with an empty path.
    for (const auto& target : {inTheWay, folder.getChildFile("missing/x.bvpreset"), juce::File()})
    {
        SCOPED_TRACE(target.getFullPathName());
        const auto result = AtomicFileWriter::write(target, "x", 1);
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
    }
    // Two entries, the preset and the "folder" directory, show that none of the refused writes
    // made anything.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE(inTheWay.isDirectory());
}
} // namespace quorin::test

namespace quorin::test
{
TEST(AtomicFileWriter, WritesThroughLinksToTheFileTheyLeadTo)
{
    const auto folder = emptyTestFolder("atomic-links");
    const auto shared = folder.getChildFile("shared/Lead.bvpreset");
    const auto bank = folder.getChildFile("bank");
    ASSERT_TRUE(shared.getParentDirectory().createDirectory() && bank.createDirectory());
    ASSERT_TRUE(shared.replaceWithText("old"));
    const auto relative = bank.getChildFile("Lead.bvpreset");
    const auto chained = bank.getChildFile("Chained.bvpreset");
    const auto dangling = bank.getChildFile("Dangling.bvpreset");
    // The link target is relative, so it resolves from bank: bank/../shared is
    // shared/Lead.bvpreset.
    ASSERT_EQ(::symlink("../shared/Lead.bvpreset", relative.getFullPathName().toRawUTF8()), 0);
    // This is a two-hop chain (chained, then relative, then the shared file), and the first hop is
    // an absolute path.
    ASSERT_EQ(::symlink(relative.getFullPathName().toRawUTF8(), chained.getFullPathName().toRawUTF8()), 0);
    // This link leads to a file that does not exist yet.
    ASSERT_EQ(::symlink("../shared/New.bvpreset", dangling.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE(AtomicFileWriter::write(relative, "first", 5).wasOk());
    EXPECT_TRUE(isLinkItself(relative)) << "the link stays a link";
    EXPECT_EQ(shared.loadFileAsString(), "first");
    ASSERT_TRUE(AtomicFileWriter::write(chained, "second", 6).wasOk());
    EXPECT_TRUE(isLinkItself(chained) && isLinkItself(relative));
    EXPECT_EQ(shared.loadFileAsString(), "second");
    // A link to a file not made yet makes it where the link leads, inside the folders for new files.
    ASSERT_TRUE(AtomicFileWriter::write(dangling, "new", 3, LinkFollowingRule({folder})).wasOk());
    EXPECT_TRUE(isLinkItself(dangling));
    EXPECT_EQ(folder.getChildFile("shared/New.bvpreset").loadFileAsString(), "new");
    // Nothing else is left beside the links or their files.
    EXPECT_EQ(namesInFolder(bank).joinIntoString(","), "Chained.bvpreset,Dangling.bvpreset,Lead.bvpreset");
    EXPECT_EQ(namesInFolder(shared.getParentDirectory()).joinIntoString(","), "Lead.bvpreset,New.bvpreset");

    // A loop of links is refused and says so; the links stay.
    const auto a = bank.getChildFile("a.bvpreset"), b = bank.getChildFile("b.bvpreset");
    // a.bvpreset and b.bvpreset point at each other, so following the links never reaches a file.
    ASSERT_EQ(::symlink("b.bvpreset", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("a.bvpreset", b.getFullPathName().toRawUTF8()), 0);
    const auto loop = AtomicFileWriter::write(a, "x", 1);
    EXPECT_TRUE(loop.failed());
    EXPECT_TRUE(loop.getErrorMessage().contains("loop")) << loop.getErrorMessage();
    EXPECT_TRUE(isLinkItself(a) && isLinkItself(b));
}

TEST(AtomicFileWriter, KeepsTheGroupOfTheFileItReplaces)
{
    // Root may give the file any group; another user only one of theirs.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file another group";
    const auto folder = emptyTestFolder("atomic-group");
    const auto file = folder.getChildFile("sorvel.settings");
    ASSERT_TRUE(file.replaceWithText("old"));
    const gid_t group = 4;
    // A uid of -1 tells chown to leave the owner unchanged and set only the group.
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
    const auto folder = emptyTestFolder("atomic-long-names");
    // Three bytes a character: 82 of them and the extension make 255 bytes, the longest name.
    const auto name = [](int characters) {
        // Each repeat is three UTF-8 bytes and ".bvpreset" is nine. Temporary names add 23 bytes:
        // a leading dot, another dot, 16 hex digits and ".part". So 74 characters give 231 bytes
        // with a 254-byte temporary name, while 75 characters give 234 bytes, whose full temporary
        // name would be 257. The loop covers both sides of that edge up to the 255-byte limit.
        return juce::String::repeatedString(juce::CharPointer_UTF8("\xe3\x81\x82"), characters) + ".bvpreset";
    };
    for (int characters : {74, 75, 80, 82})
    {
        SCOPED_TRACE(characters);
        const auto target = folder.getChildFile(name(characters));
        EXPECT_TRUE(AtomicFileWriter::write(target, "x", 1).wasOk());
        EXPECT_EQ(target.loadFileAsString(), "x");
    }
    // 83 characters make 258 bytes, which is past the limit, so the write must fail with a message
    // that says the name is too long.
    const auto tooLong = AtomicFileWriter::write(folder.getChildFile(name(83)), "x", 1);
    EXPECT_TRUE(tooLong.failed());
    EXPECT_TRUE(tooLong.getErrorMessage().contains("too long")) << tooLong.getErrorMessage();

    // For a 255-byte name, the temporary name has to shorten the stem and still keep the extension
    // and the random part.
    const auto temporary = AtomicFileWriter::getTemporaryName(name(82), 0x1234);
    EXPECT_LE(temporary.getNumBytesAsUTF8(), AtomicFileWriter::maxFileNameBytes);
    // The random value 0x1234 is written as 16 zero-padded hex digits.
    EXPECT_TRUE(temporary.endsWith(".bvpreset.0000000000001234.part")) << temporary;
    EXPECT_TRUE(AtomicFileWriter::isTemporaryName(temporary, name(82)));

    const auto missing = AtomicFileWriter::write(folder.getChildFile("gone/x.bvpreset"), "x", 1);
    EXPECT_TRUE(missing.getErrorMessage().contains("does not exist")) << missing.getErrorMessage();
    // Four files remain, one for each write in the loop; the failed writes left no temporary file
    // behind.
    EXPECT_EQ(namesInFolder(folder).size(), 4) << "no temporary file left";
}

TEST(AtomicFileWriter, AWriteRemovesItsPatternsStaleTemporaryFilesOnly)
{
    const auto folder = emptyTestFolder("atomic-stale");
    // These files are two hours old. The ".Busy" file is fresh and is kept, so the staleness
    // cut-off lies somewhere between now and two hours ago.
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
    // Each name here is a hidden name, a stem, ".bvpreset", a hex part and ".part". The clean-up
    // removes these when they are stale.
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
    // This directory has a temporary-style name, and it must survive the clean-up.
    ASSERT_TRUE(folder.getChildFile(".Dir.bvpreset.1a.part").createDirectory());

    // The clean-up runs as part of writing a different file in the same folder.
    ASSERT_TRUE(AtomicFileWriter::write(folder.getChildFile("Saved.bvpreset"), "x", 1).wasOk());
    for (const auto& file : gone)
        EXPECT_FALSE(file.exists()) << file.getFileName();
    for (const auto& file : kept)
        EXPECT_TRUE(file.existsAsFile()) << file.getFileName();
    EXPECT_TRUE(folder.getChildFile(".Dir.bvpreset.1a.part").isDirectory());
}

namespace
{
// This helper makes a file that is already two hours old, past the clean-up's age cut-off.
juce::File makeStaleTemporary(const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile(name);
    EXPECT_TRUE(juce::FileOutputStream(file).writeText("left", false, false, nullptr));
    EXPECT_TRUE(file.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(2)));
    return file;
}
} // namespace

// A link whose ".." comes after a folder link: the system takes the ".." in the folder the link
// leads to, while a path tidied as text drops both. The clean-up looks where the file is written.
TEST(AtomicFileWriter, TheCleanUpLooksOnlyInTheFolderTheFileIsWrittenIn)
{
    const auto folder = emptyTestFolder("atomic-dotdot");
    const auto real = folder.getChildFile("real");
    ASSERT_TRUE(real.getChildFile("sub").createDirectory() && folder.getChildFile("bank").createDirectory());
    ASSERT_EQ(::symlink("real/sub", folder.getChildFile("a").getFullPathName().toRawUTF8()), 0);
    const auto link = folder.getChildFile("bank/Lead.bvpreset");
    // From bank, "../a" is folder/a, which is real/sub, and ".." from there is real, so the link
    // leads to real/Lead.bvpreset. Tidying the path as text would give folder/Lead.bvpreset
    // instead.
    ASSERT_EQ(::symlink("../a/../Lead.bvpreset", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(real.getChildFile("Lead.bvpreset").replaceWithText("old"));
    // This stale file sits where the write actually happens, so the clean-up must remove it.
    const auto written = makeStaleTemporary(real, ".Lead.bvpreset.00000000000000a1.part");
    // This stale file sits in the folder that a text-tidied path would give, so the clean-up must
    // leave it.
    const auto elsewhere = makeStaleTemporary(folder, ".Lead.bvpreset.00000000000000b2.part");

    ASSERT_TRUE(AtomicFileWriter::write(link, "new", 3).wasOk());
    EXPECT_EQ(real.getChildFile("Lead.bvpreset").loadFileAsString(), "new");
    EXPECT_FALSE(folder.getChildFile("Lead.bvpreset").exists());
    EXPECT_FALSE(written.exists()) << "left in the folder written";
    EXPECT_TRUE(elsewhere.existsAsFile()) << "in a folder the write never used";
}

// A save stalled for more than an hour still holds its temporary file's advisory lock: another
// write's clean-up leaves that file alone, and removes it once no one holds it.
TEST(AtomicFileWriter, ATemporaryFileAWriteStillHoldsIsKeptHoweverOld)
{
    const auto folder = emptyTestFolder("atomic-held");
    const auto stalled = makeStaleTemporary(folder, ".Lead.bvpreset.00000000000000c3.part");
    const int held = ::open(stalled.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The test holds an exclusive advisory lock on this file, as a writer still under way would.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(AtomicFileWriter::write(folder.getChildFile("Pad.bvpreset"), "x", 1).wasOk());
    EXPECT_TRUE(stalled.existsAsFile());
    ::close(held);
    ASSERT_TRUE(AtomicFileWriter::write(folder.getChildFile("Pad.bvpreset"), "y", 1).wasOk());
    EXPECT_FALSE(stalled.exists());
}

// Another program (a clean-up that ignores locks) removes the temporary file while the write is
// under way: the save fails saying so, not that the folder is missing. The removal races the write,
// so the test tries until one removal comes first.
TEST(AtomicFileWriter, AWriteWhoseTemporaryFileIsRemovedSaysSo)
{
    const auto folder = emptyTestFolder("atomic-vanished");
    const auto target = folder.getChildFile("Big.bvpreset");
    // 32 MiB of data makes the write last long enough for the removal to land while it is under
    // way.
    const std::vector<char> data(32 << 20, 'x');
    std::atomic<int> removals{0};
    // The test tries up to 20 times and stops after the first attempt in which a removal
    // succeeded.
    for (int attempt = 0; attempt < 20 && removals == 0; ++attempt)
    {
        // The watch is non-blocking, so the read below never blocks the remover thread.
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        // IN_CREATE reports each new name in the folder, including the writer's temporary file.
        ASSERT_GE(::inotify_add_watch(watch, folder.getFullPathName().toRawUTF8(), IN_CREATE), 0);
        std::atomic<bool> done{false};
        std::thread remover(
            [&]
            {
                // The buffer is aligned so that casting offsets into it to inotify_event is valid.
                alignas(inotify_event) char events[4096];
                while (!done && removals == 0)
                {
                    pollfd ready{watch, POLLIN, 0};
                    // The 10 ms timeout lets the thread check the done flag again even when no
                    // events arrive.
                    if (::poll(&ready, 1, 10) <= 0)
                        continue;
                    const auto length = ::read(watch, events, sizeof(events));
                    for (ssize_t at = 0; at < length;)
                    {
                        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                        // Any new ".part" name is unlinked at once, and only an unlink that
                        // succeeds is counted.
                        if (event->len > 0 && juce::String(event->name).endsWith(".part") &&
                            ::unlink(folder.getChildFile(event->name).getFullPathName().toRawUTF8()) == 0)
                            ++removals;
                        // Events vary in length: each is a fixed header followed by len bytes of
                        // name.
                        at += (ssize_t)(sizeof(inotify_event) + event->len);
                    }
                }
            });
        const auto result = AtomicFileWriter::write(target, data.data(), data.size());
        // The thread is joined before the watch is closed, because the thread still reads from it.
        done = true;
        remover.join();
        ::close(watch);
        // With no removal this round, the write ran undisturbed and its result proves nothing, so
        // the test tries again.
        if (removals == 0)
            continue;
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains("Another program removed")) << result.getErrorMessage();
        // A write that failed this way must not leave the target file in place.
        EXPECT_FALSE(target.exists());
    }
    EXPECT_EQ(removals, 1) << "no removal came before the write ended";
}
} // namespace quorin::test
