/*
 * Checks how a preset save treats symbolic links and leftover temporary files in the user's banks.
 * Saving over a link writes the file it leads to. The link, the manager's current file and the
 * preset list keep the link's own path. A save also removes old hidden .part files but leaves
 * recent ones alone.
 */
#include "tests/support/LinkFolders.h"
#include "tests/support/PresetTestSupport.h"

#include <unistd.h>

using namespace quorin::test;

namespace
{
class PresetSaveThroughLinks : public PresetFixture
{
};
} // namespace

TEST_F(PresetSaveThroughLinks, SavingOverALinkedPresetWritesTheFileItLeadsTo)
{
    const auto shared = writePreset("shared/Lead.bvpreset");
    const auto link = user.getChildFile("Bank/Lead.bvpreset");
    link.getParentDirectory().createDirectory();
    // The relative target is resolved from the link's folder user/Bank, so it reaches the shared
    // folder that sits beside user.
    ASSERT_EQ(::symlink("../../shared/Lead.bvpreset", link.getFullPathName().toRawUTF8()), 0);
    auto& presets = makeManager();
    ASSERT_TRUE(presets.getUserPresets().contains(link.getFullPathName()));

    processor.set("gain", 7.5);
    presets.setAuthor("Ann");
    ASSERT_TRUE(presets.savePreset(link).wasOk());
    EXPECT_TRUE(isLinkItself(link)) << "the link stays";
    EXPECT_TRUE(shared.loadFileAsString().contains("author=\"Ann\""));
    EXPECT_EQ(presets.getCurrentFile(), link);
    EXPECT_TRUE(presets.getUserPresets().contains(link.getFullPathName()));
    // One file in each folder shows the save left no temporary file next to the link or next to
    // its target.
    EXPECT_EQ(link.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(shared.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(PresetSaveThroughLinks, ASaveRemovesTemporaryFilesAnInterruptedSaveLeft)
{
    auto& presets = makeManager();
    const auto bank = user.getChildFile("Bank");
    bank.createDirectory();
    // What a crash during an earlier save left, an hour and more ago, and a save under way now.
    const auto stale = bank.getChildFile(".Lead.bvpreset.2f1c9a44b0e3d571.part");
    const auto busy = bank.getChildFile(".Pad.bvpreset.00000000000000aa.part");
    ASSERT_TRUE(stale.replaceWithText("<sorvel"));
    ASSERT_TRUE(busy.replaceWithText("<sorvel"));
    // Only the back-dated file is old enough to be cleaned up; the fresh one stands for a save
    // under way and must survive.
    ASSERT_TRUE(stale.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(3)));

    ASSERT_TRUE(presets.savePreset(bank.getChildFile("Other.bvpreset")).wasOk());
    EXPECT_FALSE(stale.exists());
    EXPECT_TRUE(busy.existsAsFile());
}
