#include "tests/support/LinkFolders.h"
#include "tests/support/PresetTestSupport.h"

#include <unistd.h>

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

// The user's own link to a preset not made yet: saved where it leads inside the user's banks, and
// refused, with the reason, where it leads outside them.
TEST_F(PresetSaveThroughOthersLinks, ALinkToAPresetNotMadeYetIsFollowedOnlyInsideTheUsersBanks)
{
    auto& presets = makeManager();
    const auto inside = user.getChildFile("Bank/Inside.bvpreset");
    const auto outside = user.getChildFile("Bank/Outside.bvpreset");
    ASSERT_TRUE(user.getChildFile("Bank").createDirectory() && user.getChildFile("Other").createDirectory());
    ASSERT_TRUE(base.getChildFile("elsewhere").createDirectory());
    ASSERT_EQ(::symlink("../Other/New.bvpreset", inside.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ(::symlink("../../elsewhere/New.bvpreset", outside.getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE(presets.savePreset(inside).wasOk());
    EXPECT_TRUE(user.getChildFile("Other/New.bvpreset").existsAsFile());
    EXPECT_TRUE(isLinkItself(inside));

    const auto refused = presets.savePreset(outside);
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.getErrorMessage().contains("outside the preset and settings folders"))
        << refused.getErrorMessage();
    EXPECT_FALSE(base.getChildFile("elsewhere/New.bvpreset").exists());
    EXPECT_TRUE(isLinkItself(outside));
}
