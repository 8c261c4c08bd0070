#include "tests/support/LinkFolders.h"
#include "tests/support/PresetTestSupport.h"

#include "framework/services/LinkFollowingRule.h"

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <stdio.h>
#include <thread>
#include <unistd.h>

using namespace quorin;
using namespace quorin::test;

namespace
{
class PresetSaveThroughOthersLinks : public PresetFixture
{
};
} // namespace

// A team's bank (group-writable, linked into the user's root): another member has replaced the
// preset the user has loaded with a link to the user's authorized_keys. "Update preset" refuses and
// the reason says why; the file stays as it was.
TEST_F(PresetSaveThroughOthersLinks, UpdatingAPresetAnotherUserTurnedIntoALinkIsRefusedWithTheReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a link another user's (the writer's own test covers the rule)";
    const auto keys = base.getChildFile("home/.ssh/authorized_keys");
    ASSERT_TRUE(keys.getParentDirectory().createDirectory());
    ASSERT_TRUE(keys.replaceWithText("ssh-ed25519 AAAA member-b"));
    const auto team = base.getChildFile("team");
    ASSERT_TRUE(team.createDirectory());
    ASSERT_EQ(::chown(team.getFullPathName().toRawUTF8(), (uid_t)-1, 4), 0);
    ASSERT_EQ(::chmod(team.getFullPathName().toRawUTF8(), 02775), 0);
    ASSERT_EQ(::symlink(team.getFullPathName().toRawUTF8(),
                        user.getChildFile("Team").getFullPathName().toRawUTF8()),
              0);
    const auto loaded = writePreset("team/Lead.bvpreset");
    auto& presets = makeManager();
    const auto inBank = user.getChildFile("Team/Lead.bvpreset");
    ASSERT_TRUE(presets.loadPresetFile(inBank, nullptr));

    ASSERT_TRUE(loaded.deleteFile());
    ASSERT_EQ(::symlink(keys.getFullPathName().toRawUTF8(), loaded.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::lchown(loaded.getFullPathName().toRawUTF8(), 4242, (gid_t)-1), 0);
    processor.set("gain", 7.5);
    const auto result = presets.savePreset(inBank);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("another user")) << result.getErrorMessage();
    EXPECT_EQ(keys.loadFileAsString(), "ssh-ed25519 AAAA member-b");
    EXPECT_TRUE(isLinkItself(loaded));
}

// The user's own link to a preset not made yet is followed where it leads, inside the banks or not;
// one that leads into a folder that is not there (a disk not mounted) says so, naming that folder.
TEST_F(PresetSaveThroughOthersLinks, ALinkToAPresetNotMadeYetIsFollowedAndAFailureGivesItsTrueReason)
{
    auto& presets = makeManager();
    const auto inside = user.getChildFile("Bank/Inside.bvpreset");
    const auto outside = user.getChildFile("Bank/Outside.bvpreset");
    const auto unmounted = user.getChildFile("Bank/Unmounted.bvpreset");
    ASSERT_TRUE(user.getChildFile("Bank").createDirectory() && user.getChildFile("Other").createDirectory());
    ASSERT_TRUE(base.getChildFile("elsewhere").createDirectory());
    ASSERT_EQ(::symlink("../Other/New.bvpreset", inside.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("../../elsewhere/New.bvpreset", outside.getFullPathName().toRawUTF8()), 0);
    const auto disk = base.getChildFile("media/disk");
    ASSERT_EQ(::symlink(disk.getChildFile("Bank/New.bvpreset").getFullPathName().toRawUTF8(),
                        unmounted.getFullPathName().toRawUTF8()),
              0);

    EXPECT_TRUE(presets.savePreset(inside).wasOk());
    EXPECT_TRUE(user.getChildFile("Other/New.bvpreset").existsAsFile());
    EXPECT_TRUE(presets.savePreset(outside).wasOk());
    EXPECT_TRUE(base.getChildFile("elsewhere/New.bvpreset").existsAsFile());
    EXPECT_TRUE(isLinkItself(inside) && isLinkItself(outside));

    const auto refused = presets.savePreset(unmounted);
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.getErrorMessage().contains("The folder does not exist: " +
                                                   base.getChildFile("media").getFullPathName()))
        << refused.getErrorMessage();
    EXPECT_FALSE(refused.getErrorMessage().contains("outside")) << refused.getErrorMessage();
    EXPECT_TRUE(isLinkItself(unmounted));
}

namespace
{
constexpr uid_t anotherMember = 4242;

/** A team's share linked into the user's root as the bank "Team" (the user's own link), with a real
    folder Sub in it holding Lead.bvpreset, and the user's own bank Mine holding another
    Lead.bvpreset; the share is group-writable, so any member may put links in it. */
struct TeamShare
{
    TeamShare(const juce::File& base, const juce::File& userRoot)
    {
        team = base.getChildFile("team-" + userRoot.getFileName());
        mine = userRoot.getChildFile("Mine");
        EXPECT_TRUE(team.getChildFile("Sub").createDirectory() && mine.createDirectory());
        for (const auto& folder : {team, team.getChildFile("Sub")})
        {
            EXPECT_EQ(::chown(folder.getFullPathName().toRawUTF8(), (uid_t)-1, 4), 0);
            EXPECT_EQ(::chmod(folder.getFullPathName().toRawUTF8(), 02775), 0);
        }
        EXPECT_EQ(::symlink(team.getFullPathName().toRawUTF8(),
                            userRoot.getChildFile("Team").getFullPathName().toRawUTF8()),
                  0);
        loaded = userRoot.getChildFile("Team/Sub/Lead.bvpreset");
        EXPECT_TRUE(team.getChildFile("Sub/Lead.bvpreset").replaceWithText("<team/>"));
        EXPECT_TRUE(mine.getChildFile("Lead.bvpreset").replaceWithText("<mine/>"));
    }

    /** Another member moves Sub aside and puts a link to the user's bank in its place. */
    void replaceSubWithAMembersLink(uid_t owner) const
    {
        ASSERT_EQ(::rename(team.getChildFile("Sub").getFullPathName().toRawUTF8(),
                           team.getChildFile("Sub.old").getFullPathName().toRawUTF8()),
                  0);
        ASSERT_EQ(::symlink(mine.getFullPathName().toRawUTF8(),
                            team.getChildFile("Sub").getFullPathName().toRawUTF8()),
                  0);
        ASSERT_EQ(::lchown(team.getChildFile("Sub").getFullPathName().toRawUTF8(), owner, (gid_t)-1), 0);
    }

    juce::File team, mine, loaded;
};
} // namespace

// Every write the preset managers make in the user's banks (update, save as, new bank, rename,
// delete), of parameter presets and of MIDI-mapping presets, meets a folder on the way that another
// member has turned into a link to the user's own bank, a link of the member's or one the user once
// made that the member moved there: each is refused and the user's bank stays as it was.
TEST_F(PresetSaveThroughOthersLinks, NoWriteOfEitherManagerFollowsAMembersLinkInAFolderOnTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "needs root: the member's link is given another owner with lchown, which only root may do";
    const auto midiRoot = base.getChildFile("midi");
    ASSERT_TRUE(midiRoot.createDirectory());
    auto& parameters = makeManager();
    PresetFileManager midi(processor.getPresetFileOwner(), processor.getMidiMapper(), {}, {}, midiRoot,
                           "bvpreset", settings.get());

    const struct
    {
        const char* name;
        std::function<bool(PresetFileManager&, const juce::File& sub)> write;
    } writes[] = {
        {"update",
         [](auto& m, auto& sub) { return m.savePreset(sub.getChildFile("Lead.bvpreset")).wasOk(); }},
        {"save as",
         [](auto& m, auto& sub) { return m.savePreset(sub.getChildFile("New.bvpreset")).wasOk(); }},
        {"new bank", [](auto& m, auto& sub) { return m.createBank(sub.getChildFile("Bank")); }},
        {"rename",
         [](auto& m, auto& sub) { return m.renamePreset(sub.getChildFile("Lead.bvpreset"), "Renamed"); }},
        {"delete", [](auto& m, auto& sub) { return m.deletePreset(sub.getChildFile("Lead.bvpreset")); }},
    };
    for (auto* manager : {&parameters, &midi})
        for (const auto& write : writes)
            for (const uid_t owner : {::geteuid(), anotherMember})
            {
                SCOPED_TRACE(juce::String(manager == &midi ? "MIDI presets, " : "parameter presets, ") +
                             write.name +
                             (owner == anotherMember ? ", a member's link" : ", the user's own link"));
                const auto root = manager->getUserFolder();
                root.deleteRecursively();
                root.createDirectory();
                base.getChildFile("team-" + root.getFileName()).deleteRecursively();
                const TeamShare share(base, root);
                share.replaceSubWithAMembersLink(owner);
                processor.set("gain", 7.5);

                const bool done = write.write(*manager, root.getChildFile("Team/Sub"));
                const auto mineNow = namesInFolder(share.mine).joinIntoString(",");
                EXPECT_FALSE(done);
                EXPECT_EQ(share.mine.getChildFile("Lead.bvpreset").loadFileAsString(), "<mine/>");
                EXPECT_EQ(mineNow, "Lead.bvpreset");
                EXPECT_TRUE(isLinkItself(share.team.getChildFile("Sub")));
            }
}

// Another member swaps the share's Sub between the real folder and a link to the user's bank with
// renameat2(RENAME_EXCHANGE) every 100 us while the user updates the loaded preset 200 times: every
// save lands in the real Sub or is refused, and the user's own preset is never touched.
TEST_F(PresetSaveThroughOthersLinks, UpdatesRacingAMembersFolderSwapWriteNothingOutsideTheChosenFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP()
            << "needs root: the member's link is given another owner with lchown, which only root may do";
    const TeamShare share(base, user);
    auto& presets = makeManager();
    const auto teamPreset = share.team.getChildFile("Sub/Lead.bvpreset");
    ASSERT_TRUE(writePreset(teamPreset, {{"gain", 1.0}}).existsAsFile());
    ASSERT_TRUE(presets.loadPresetFile(share.loaded, nullptr));
    const auto swap = share.team.getChildFile("Swap");
    ASSERT_EQ(::symlink(share.mine.getFullPathName().toRawUTF8(), swap.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::lchown(swap.getFullPathName().toRawUTF8(), anotherMember, (gid_t)-1), 0);
    const FileDescriptor teamFolder(::open(share.team.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY));
    ASSERT_TRUE(teamFolder.isOpen());

    std::atomic<bool> done{false};
    std::atomic<int> swaps{0};
    std::thread member(
        [&]
        {
            // Bounded in time too, whatever the saves do.
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)(2 * onScreenEventMs);
            while (!done && juce::Time::getMillisecondCounter() < end)
            {
                if (::renameat2(teamFolder.get(), "Sub", teamFolder.get(), "Swap", RENAME_EXCHANGE) == 0)
                    ++swaps;
                ::usleep(100);
            }
        });
    // The updates start once the swaps have: a loaded machine may start the member's thread late.
    for (int waited = 0; swaps.load() == 0 && waited < 2 * onScreenEventMs; ++waited)
        ::usleep(1000);
    if (swaps.load() == 0)
    {
        done = true;
        member.join();
        FAIL() << "the member's thread never swapped the folders";
    }
    int saved = 0, refused = 0, intoTheUsersBank = 0;
    juce::StringArray reasons;
    const auto usersPreset = share.mine.getChildFile("Lead.bvpreset");
    for (int i = 0; i < 200; ++i)
    {
        processor.set("gain", (double)(i % 20));
        const auto result = presets.savePreset(share.loaded);
        if (result.wasOk())
            ++saved;
        else
        {
            ++refused;
            reasons.addIfNotAlreadyThere(result.getErrorMessage().upToFirstOccurrenceOf(":", false, false));
        }
        // Counted, and put back, so that every save is judged on its own.
        if (usersPreset.loadFileAsString() != "<mine/>")
        {
            ++intoTheUsersBank;
            ASSERT_TRUE(usersPreset.replaceWithText("<mine/>"));
        }
    }
    done = true;
    member.join();
    // The real folder back in its place, wherever the swaps stopped.
    if (isLinkItself(share.team.getChildFile("Sub")))
    {
        ASSERT_EQ(::renameat2(teamFolder.get(), "Sub", teamFolder.get(), "Swap", RENAME_EXCHANGE), 0);
    }

    std::cout << "[          ] 200 updates racing " << swaps.load() << " folder swaps: " << saved
              << " answered ok, " << refused << " refused (" << reasons.joinIntoString("; ") << "), "
              << intoTheUsersBank << " written over the user's own preset" << std::endl;
    EXPECT_EQ(intoTheUsersBank, 0);
    EXPECT_EQ(namesInFolder(share.mine).joinIntoString(","), "Lead.bvpreset");
    EXPECT_GT(swaps.load(), 0);
    EXPECT_EQ(saved + refused, 200);
    EXPECT_GT(saved, 0) << "saves into the real folder still go through between swaps";
}
