/*
 * Checks the presets panel's status line. Once the panel is told the factory, designers and user
 * folders, a loaded preset shows its folder's name and its path inside that folder, without the
 * extension. A file outside all three folders shows nothing. Marking the preset changed adds one "
 * *", and deleting the current preset clears the line.
 */
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/presetbrowser/TestPresetsManager.h"
#include "tests/support/PresetTestSupport.h"

namespace quorin::test
{
class PresetsManagerComponentTest : public PresetFixture
{
};

TEST_F(PresetsManagerComponentTest, TheStatusLineNamesBankAndPathAndFollowsTheCurrentPreset)
{
    auto& presets = makeManager();
    TestPresetsManager panel(presets);
    // Tell the panel the three folders before any load, so each loaded path below is matched
    // against them.
    panel.factoryFolderChanged(&presets, factory);
    panel.designersFolderChanged(&presets, designers);
    panel.userFolderChanged(&presets, user);

    const std::pair<const char*, const char*> cases[] = {
        {"factory/Pads/Warm.bvpreset", "Factory :  Pads/Warm"},
        {"designers/Keys.bvpreset", "Designers :  Keys"},
        {"user/Mine/Lead.bvpreset", "User :  Mine/Lead"},
        {"elsewhere/Lost.bvpreset", ""}};
    for (const auto& [path, text] : cases)
    {
        SCOPED_TRACE(path);
        panel.presetLoaded(&presets, base.getChildFile(path), {});
        EXPECT_EQ(panel.getPresetLabel().getText(), juce::String(text));
    }

    const auto current = base.getChildFile("user/Mine/Lead.bvpreset");
    panel.presetLoaded(&presets, current, {});
    panel.presetDirtyChanged(&presets, current, true);
    // A second identical dirty notice must not add a second asterisk.
    panel.presetDirtyChanged(&presets, current, true);
    EXPECT_EQ(panel.getPresetLabel().getText(), "User :  Mine/Lead *") << "marked once";
    panel.presetDirtyChanged(&presets, current, false);
    EXPECT_EQ(panel.getPresetLabel().getText(), "User :  Mine/Lead");

    // Deleting a file other than the current preset leaves the line unchanged.
    panel.presetDeleted(&presets, base.getChildFile("user/Other.bvpreset"), {});
    EXPECT_EQ(panel.getPresetLabel().getText(), "User :  Mine/Lead") << "another file";
    panel.presetDeleted(&presets, current, {});
    EXPECT_TRUE(panel.getPresetLabel().getText().isEmpty());
}
} // namespace quorin::test
