#include "framework/services/LinkFollowingRule.h"
#include "framework/services/AtomicFileWriter.h"
#include "tests/support/LinkFolders.h"
#include "tests/support/TestEnvironment.h"

#include <ftw.h>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>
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

    // The user's own link beside it is not followed either: any member may have moved it to that
    // name. The refusal says it is the user's.
    const auto mine = folder.getChildFile("home/presets/Pad.bvpreset");
    ASSERT_TRUE(mine.getParentDirectory().createDirectory());
    ASSERT_TRUE(mine.replaceWithText("old"));
    const auto own = team.getChildFile("Pad.bvpreset");
    makeLink(mine.getFullPathName(), own);
    const auto ownResult = AtomicFileWriter::write(own, "new", 3, LinkFollowingRule({team}));
    EXPECT_TRUE(ownResult.failed());
    EXPECT_TRUE(ownResult.getErrorMessage().contains("A link of yours (" +
                                                     LinkFollowingRule::describeUser(::geteuid()) + ")"))
        << ownResult.getErrorMessage();
    EXPECT_TRUE(isLinkItself(own));
    EXPECT_EQ(mine.loadFileAsString(), "old");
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

namespace
{
constexpr uid_t theUser = 1000;

/** Every regular file below the folder and its bytes, links not followed: what a write changed. */
std::map<std::string, std::string> filesBelow(const juce::File& folder)
{
    static std::map<std::string, std::string>* found;
    std::map<std::string, std::string> files;
    found = &files;
    ::nftw(
        folder.getFullPathName().toRawUTF8(),
        [](const char* path, const struct stat* info, int, FTW*)
        {
            if (S_ISREG(info->st_mode))
                (*found)[path] = juce::File(path).loadFileAsString().toStdString();
            return 0;
        },
        16, FTW_PHYS);
    return files;
}

void giveLink(const juce::File& link, uid_t owner)
{
    ASSERT_EQ(::lchown(link.getFullPathName().toRawUTF8(), owner, (gid_t)-1), 0) << link.getFullPathName();
}

enum class Position
{
    file,
    sub,
    team,
    root
};
enum class Target
{
    existingFile,
    folder,
    missingInside,
    missingOutside,
    fifo
};
} // namespace

// A bank root (User), the preset at User/Team/Sub/Lead.bvpreset: a link at each place of that path
// (the file, each folder, the root itself), made by the user, by another member or by root, leading
// to the user's own file, folder, FIFO or to nothing yet. Where every folder on the way is
// group-writable, as a team's share is, every link is refused, the user's own included (any member
// may have moved it there), naming the link and whose it is, and nothing at all is written. Where
// every folder is the user's and no one else may write to it, every link was put there by the user
// or root and is followed wherever it leads to a file or to nothing yet. Links are given their
// owners with lchown, so the table needs root; the rule is told which user saves.
TEST(LinkFollowingRule, EveryLinkOnTheWayIsFollowedOnlyWhereNoOneElseCouldHavePutIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: links are given other owners with lchown, which only root may do";
    const struct
    {
        uid_t owner;
        const char* whose;
    } owners[] = {{theUser, "the user"}, {otherUser, "another user"}, {0, "root"}};
    const Position positions[] = {Position::file, Position::sub, Position::team, Position::root};
    const Target targets[] = {Target::existingFile, Target::folder, Target::missingInside,
                              Target::missingOutside, Target::fifo};
    const char* positionNames[] = {"file", "Sub", "Team", "root"};
    const char* targetNames[] = {"existing file", "folder", "missing inside", "missing outside", "fifo"};
    int landed = 0, refused = 0, failed = 0;

    for (const bool shared : {true, false})
        for (const auto& owner : owners)
            for (const auto position : positions)
                for (const auto target : targets)
                {
                    SCOPED_TRACE(juce::String(shared ? "shared folders, " : "the user's folders, ") +
                                 owner.whose + ", link at " + positionNames[(int)position] + " to " +
                                 targetNames[(int)target]);
                    const auto folder = emptyTestFolder("links-table");
                    const auto victim = folder.getChildFile("victim");
                    const auto keys = victim.getChildFile("keys");
                    const auto fifo = victim.getChildFile("fifo");
                    ASSERT_TRUE(victim.getChildFile("dir").createDirectory());
                    ASSERT_TRUE(keys.replaceWithText("key"));
                    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
                    const auto makeFolder = [shared](const juce::File& part)
                    {
                        if (shared)
                            return makeSharedFolder(part);
                        part.createDirectory();
                        EXPECT_EQ(::chown(part.getFullPathName().toRawUTF8(), theUser, (gid_t)-1), 0);
                        EXPECT_EQ(::chmod(part.getFullPathName().toRawUTF8(), 0755), 0);
                        return part;
                    };
                    const auto share = makeFolder(folder.getChildFile("share"));
                    const auto user = share.getChildFile("User");
                    const auto preset = user.getChildFile("Team/Sub/Lead.bvpreset");
                    // The real path; the link then takes the place of one part.
                    for (const auto& part : {user, user.getChildFile("Team"), user.getChildFile("Team/Sub")})
                        makeFolder(part);
                    ASSERT_TRUE(preset.replaceWithText("old"));

                    const juce::File linkAt[] = {preset, user.getChildFile("Team/Sub"),
                                                 user.getChildFile("Team"), user};
                    const auto link = linkAt[(int)position];
                    // What follows the link on the way to the file.
                    const auto rest = preset.getRelativePathFrom(link);
                    const auto folderTarget = victim.getChildFile("dir");
                    juce::String leadsTo;
                    juce::File landing;
                    switch (target)
                    {
                        case Target::existingFile:
                            leadsTo = keys.getFullPathName();
                            landing = position == Position::file ? keys : juce::File();
                            break;
                        case Target::folder:
                            leadsTo = folderTarget.getFullPathName();
                            if (position != Position::file)
                            {
                                landing = folderTarget.getChildFile(rest);
                                ASSERT_TRUE(landing.getParentDirectory().createDirectory());
                            }
                            break;
                        case Target::missingInside:
                            leadsTo = position == Position::root ? "Missing" : "New";
                            landing = position == Position::file ? link.getSiblingFile("New") : juce::File();
                            break;
                        case Target::missingOutside:
                            leadsTo = victim.getChildFile("new").getFullPathName();
                            landing = position == Position::file ? victim.getChildFile("new") : juce::File();
                            break;
                        case Target::fifo:
                            leadsTo = fifo.getFullPathName();
                            break;
                    }
                    if (link.isDirectory())
                        ASSERT_TRUE(link.deleteRecursively());
                    else
                        ASSERT_TRUE(link.deleteFile());
                    makeLink(leadsTo, link);
                    giveLink(link, owner.owner);
                    const auto before = filesBelow(folder);

                    const auto result =
                        AtomicFileWriter::write(preset, "new", 3, LinkFollowingRule({user}, theUser));
                    auto expected = before;
                    if (shared)
                    {
                        ++refused;
                        EXPECT_TRUE(result.failed());
                        EXPECT_TRUE(result.getErrorMessage().contains(link.getFullPathName()))
                            << result.getErrorMessage();
                        EXPECT_TRUE(
                            result.getErrorMessage().contains(LinkFollowingRule::describeUser(owner.owner)))
                            << result.getErrorMessage();
                    }
                    else if (landing != juce::File())
                    {
                        ++landed;
                        EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
                        expected[landing.getFullPathName().toStdString()] = "new";
                    }
                    else
                    {
                        ++failed;
                        EXPECT_TRUE(result.failed());
                        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
                    }
                    EXPECT_EQ(filesBelow(folder), expected);
                    EXPECT_TRUE(isLinkItself(link)) << "the link stays";
                }
    std::cout << "[          ] links followed: " << landed << ", refused in shared folders: " << refused
              << ", in the user's folders but leading to no place for a file: " << failed << std::endl;
}

// Whose link is followed in which folder: anyone's, the user's included, only where no one else can
// have put it there (a folder of the user's or root's that is not group- or world-writable, or a
// sticky one whose owner made the link).
TEST(LinkFollowingRule, AnotherUsersLinkIsFollowedOnlyWhereNoOneElseCouldHavePutIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: links and folders are given other owners, which only root may do";
    const struct
    {
        const char* name;
        uid_t folderOwner;
        mode_t mode;
        bool followsUser, followsOther, followsRoot;
    } folders[] = {
        {"root's 0755", 0, 0755, true, true, true},
        {"the user's 0700", theUser, 0700, true, true, true},
        {"root's shared 2775", 0, 02775, false, false, false},
        {"root's sticky 1777", 0, 01777, false, false, true},
        {"the user's sticky 1777", theUser, 01777, true, false, false},
        {"another user's 0755", otherUser, 0755, false, false, false},
        {"another user's sticky 1777", otherUser, 01777, false, false, false},
    };
    for (const auto& f : folders)
    {
        const auto folder = emptyTestFolder("links-owners");
        const auto keys = folder.getChildFile("keys");
        const auto bank = folder.getChildFile("bank");
        ASSERT_TRUE(bank.createDirectory() && keys.replaceWithText("key"));
        ASSERT_EQ(::chown(bank.getFullPathName().toRawUTF8(), f.folderOwner, (gid_t)-1), 0);
        ASSERT_EQ(::chmod(bank.getFullPathName().toRawUTF8(), f.mode), 0);
        const auto link = bank.getChildFile("Lead.bvpreset");
        makeLink(keys.getFullPathName(), link);
        for (const auto& [owner, follows] :
             {std::pair{theUser, f.followsUser}, std::pair{otherUser, f.followsOther},
              std::pair{(uid_t)0, f.followsRoot}})
        {
            SCOPED_TRACE(juce::String(f.name) + ", link of uid " + juce::String(owner));
            giveLink(link, owner);
            ASSERT_TRUE(keys.replaceWithText("key"));
            const auto result = AtomicFileWriter::write(link, "new", 3, LinkFollowingRule({bank}, theUser));
            EXPECT_EQ(result.wasOk(), follows) << result.getErrorMessage();
            EXPECT_EQ(keys.loadFileAsString(), follows ? "new" : "key");
        }
    }
}

// The user's own link in a folder of the user's: to a file, to a file not made yet inside or outside
// the root (a dotfiles folder), whatever the rule is given; never to a folder or a FIFO.
TEST(LinkFollowingRule, TheUsersOwnLinkIsFollowedToAFileOrToAPlaceNotMadeYet)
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
        {"ToANewFileOutside.bvpreset", outside.getChildFile("New.bvpreset").getFullPathName(), nullptr,
         outside.getChildFile("New.bvpreset")},
        {"ToAFolder.bvpreset", outside.getFullPathName(), "other than a file", {}},
        {"ToAFifo.bvpreset", fifo.getFullPathName(), "other than a file", {}},
        {"ToAMissingFolder.bvpreset",
         outside.getChildFile("none/New.bvpreset").getFullPathName(),
         "folder does not exist",
         {}},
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
    }
    EXPECT_EQ(namesInFolder(outside).joinIntoString(","), "Kept.bvpreset,New.bvpreset,fifo");
    EXPECT_EQ(file.loadFileAsString(), "new");
}
} // namespace quorin::test
