#include "framework/services/LinkFollowingRule.h"
#include "framework/services/AtomicFileWriter.h"
#include "tests/support/LinkFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin::test
{
namespace
{
/** A user and a group other than the test's: no one's on a build machine, adm on Debian. */
constexpr uid_t otherUser = 4242;
constexpr gid_t sharedGroup = 4;

void makeLink(const juce::String& leadsTo, const juce::File& link)
{
    ASSERT_TRUE(link.getParentDirectory().createDirectory());
    ASSERT_EQ(::symlink(leadsTo.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0)
        << link.getFullPathName();
}

/** A folder shared by a team: group-writable, new entries taking its group. */
juce::File makeSharedFolder(const juce::File& folder)
{
    folder.createDirectory();
    if (::geteuid() == 0)
    {
        EXPECT_EQ(::chown(folder.getFullPathName().toRawUTF8(), (uid_t)-1, sharedGroup), 0);
    }
    EXPECT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 02775), 0);
    return folder;
}
} // namespace

// The shared bank of a team: another member replaces a preset with a link to the user's
// authorized_keys. The save refuses, says so, and changes neither the link nor the file. As root (CI)
// the link is made another user's with lchown; otherwise the rule is told that the user is another
// one, which makes the test's own link another's to it.
TEST(LinkFollowingRule, ALinkAnotherUserMadeInASharedFolderIsNotFollowed)
{
    const auto folder = emptyTestFolder("links-planted");
    const auto keys = folder.getChildFile("home/.ssh/authorized_keys");
    ASSERT_TRUE(keys.getParentDirectory().createDirectory());
    ASSERT_TRUE(keys.replaceWithText("ssh-ed25519 AAAA member-b"));
    const auto team = makeSharedFolder(folder.getChildFile("team"));
    const auto planted = team.getChildFile("Lead.bvpreset");
    makeLink(keys.getFullPathName(), planted);

    const bool root = ::geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(::lchown(planted.getFullPathName().toRawUTF8(), otherUser, (gid_t)-1), 0);
    }
    const LinkFollowingRule rule({team}, root ? ::geteuid() : ::geteuid() + 1);
    const auto result = AtomicFileWriter::write(planted, "<sorvel/>", 9, rule);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("another user")) << result.getErrorMessage();
    EXPECT_TRUE(result.getErrorMessage().contains(planted.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ(keys.loadFileAsString(), "ssh-ed25519 AAAA member-b");
    EXPECT_TRUE(isLinkItself(planted));
    EXPECT_EQ(namesInFolder(team).joinIntoString(","), "Lead.bvpreset") << "no temporary file left";
    EXPECT_EQ(namesInFolder(keys.getParentDirectory()).joinIntoString(","), "authorized_keys");

    // The user's own link beside it (a preset kept in the user's folder) is written through.
    const auto mine = folder.getChildFile("home/presets/Pad.bvpreset");
    ASSERT_TRUE(mine.getParentDirectory().createDirectory());
    ASSERT_TRUE(mine.replaceWithText("old"));
    const auto own = team.getChildFile("Pad.bvpreset");
    makeLink(mine.getFullPathName(), own);
    ASSERT_TRUE(AtomicFileWriter::write(own, "new", 3, LinkFollowingRule({team})).wasOk());
    EXPECT_TRUE(isLinkItself(own));
    EXPECT_EQ(mine.loadFileAsString(), "new");
}

// Every link on the way counts: the user's own link to a preset in another user's private folder,
// which that user has since turned into a link to the user's file, is not followed either.
TEST(LinkFollowingRule, EveryLinkOnTheWayMustBeTheUsersOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link another user's";
    const auto folder = emptyTestFolder("links-chain");
    const auto keys = folder.getChildFile("home/.ssh/authorized_keys");
    ASSERT_TRUE(keys.getParentDirectory().createDirectory());
    ASSERT_TRUE(keys.replaceWithText("key"));
    const auto theirs = folder.getChildFile("other/presets");
    ASSERT_TRUE(theirs.createDirectory());
    const auto theirLink = theirs.getChildFile("Lead.bvpreset");
    makeLink(keys.getFullPathName(), theirLink);
    ASSERT_EQ(::lchown(theirLink.getFullPathName().toRawUTF8(), otherUser, (gid_t)-1), 0);
    ASSERT_EQ(::chown(theirs.getFullPathName().toRawUTF8(), otherUser, (gid_t)-1), 0);
    ASSERT_EQ(::chmod(theirs.getFullPathName().toRawUTF8(), 0755), 0);
    const auto mine = folder.getChildFile("home/bank/Lead.bvpreset");
    makeLink(theirLink.getFullPathName(), mine);

    const auto result = AtomicFileWriter::write(mine, "x", 1, LinkFollowingRule({mine.getParentDirectory()}));
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains(theirLink.getFullPathName())) << result.getErrorMessage();
    EXPECT_EQ(keys.loadFileAsString(), "key");
}

// The user's own links: followed to a regular file, or to no file yet inside the folders for new
// files; anything else is refused with what the link leads to, and nothing is made.
TEST(LinkFollowingRule, TheUsersOwnLinkIsFollowedToAFileOrToANewOneInsideItsFolders)
{
    const auto folder = emptyTestFolder("links-targets");
    const auto bank = folder.getChildFile("user/Bank");
    const auto outside = folder.getChildFile("elsewhere");
    ASSERT_TRUE(bank.createDirectory() && outside.createDirectory());
    const auto fifo = outside.getChildFile("fifo");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto file = outside.getChildFile("Kept.bvpreset");
    ASSERT_TRUE(file.replaceWithText("old"));
    const LinkFollowingRule rule({folder.getChildFile("user")});

    const struct
    {
        const char* name;
        juce::String leadsTo;
        const char* refusal; // null where the write goes through
        juce::File written;
    } cases[] = {
        {"ToAFile.bvpreset", file.getFullPathName(), nullptr, file},
        {"ToANewFileInTheBanks.bvpreset", "../Other/New.bvpreset", nullptr,
         folder.getChildFile("user/Other/New.bvpreset")},
        {"ToANewFileOutside.bvpreset", outside.getChildFile("New.bvpreset").getFullPathName(), "no file yet",
         outside.getChildFile("New.bvpreset")},
        {"ToAFolder.bvpreset", outside.getFullPathName(), "other than a file", {}},
        {"ToAFifo.bvpreset", fifo.getFullPathName(), "other than a file", {}},
    };
    ASSERT_TRUE(folder.getChildFile("user/Other").createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto link = bank.getChildFile(c.name);
        makeLink(c.leadsTo, link);
        const auto result = AtomicFileWriter::write(link, "new", 3, rule);
        EXPECT_TRUE(isLinkItself(link));
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ(c.written.loadFileAsString(), "new");
            continue;
        }
        EXPECT_TRUE(result.failed());
        EXPECT_TRUE(result.getErrorMessage().contains(c.refusal)) << result.getErrorMessage();
        EXPECT_TRUE(result.getErrorMessage().contains(link.getFullPathName())) << result.getErrorMessage();
        if (c.written != juce::File())
        {
            EXPECT_FALSE(c.written.exists());
        }
    }
    EXPECT_EQ(namesInFolder(outside).joinIntoString(","), "Kept.bvpreset,fifo");
    EXPECT_EQ(file.loadFileAsString(), "new");

    // Without folders for new files, a link to a file not made yet is not followed at all.
    const auto dangling = bank.getChildFile("ToANewFileInTheBanks.bvpreset");
    folder.getChildFile("user/Other/New.bvpreset").deleteFile();
    EXPECT_TRUE(AtomicFileWriter::write(dangling, "x", 1).failed());
    EXPECT_FALSE(folder.getChildFile("user/Other/New.bvpreset").exists());
}
} // namespace quorin::test
