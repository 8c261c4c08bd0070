/*
 * Checks where the preset framework puts its data folders under the test home, and how it orders
 * preset files. The ordering checks compare whole paths in natural, case-insensitive order,
 * through both the three-way compareElements and the boolean call. Folders go before files only
 * when the order is built with true.
 */
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetFileOrder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(PresetFolders, MakerAndProductFoldersAreCreatedUnderTheDataFolders)
{
    const auto home = quorin::test::testHome();
    const auto common = home.getChildFile("usr-local-share/Brenvo/sorvel");
    const auto user = home.getChildFile(".config/Brenvo/sorvel");

    // All expected folders sit under the test home, and the checks after the lookups expect the
    // product and presets folders to exist on disk.
    EXPECT_EQ(quorin::getUserAppDataFolder(), home.getChildFile(".config"));
    EXPECT_EQ(quorin::getCommonProductFolder("Brenvo", "sorvel"), common);
    EXPECT_EQ(quorin::getUserPresetsFolder("Brenvo", "sorvel"), user.getChildFile("presets"));
    EXPECT_TRUE(common.isDirectory());
    EXPECT_TRUE(user.getChildFile("presets").isDirectory());
}

TEST(PresetFileOrder, SortsWholePathsInNaturalOrderWithoutCase)
{
    struct Case
    {
        const char* first;
        const char* second;
        int expected;
    };
    // In the last case the paths first differ at 'z' against 'S'. Without case that is z against
    // s, so the shorter path sorts after and the result is 1.
    const Case cases[] = {
        {"/b/Preset 2.bvpreset", "/b/Preset 10.bvpreset", -1},
        {"/b/preset a.bvpreset", "/b/Preset A.bvpreset", 0},
        {"/b/Bank 2/z.bvpreset", "/b/Bank 10/a.bvpreset", -1},
        {"/b/Bank/z.bvpreset", "/b/Bank/Sub/a.bvpreset", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.first) + " vs " + c.second);
        const juce::File a(c.first), b(c.second);
        // Only the sign of compareElements is checked, so it is clamped to -1..1. The boolean call
        // must be true exactly when the first sorts before the second, so an equal pair gives
        // false both ways.
        EXPECT_EQ(juce::jlimit(-1, 1, quorin::comparePresetFiles.compareElements(a, b)), c.expected);
        EXPECT_EQ(quorin::comparePresetFiles(a, b), c.expected < 0);
        EXPECT_EQ(quorin::comparePresetFiles(b, a), c.expected > 0);
    }
}

TEST(PresetFileOrder, PutsFoldersFirstOnlyWhenAsked)
{
    const auto root = quorin::test::testHome().getChildFile("order");
    root.getChildFile("zz").createDirectory();
    root.getChildFile("aa.bvpreset").replaceWithText("x");
    const auto folder = root.getChildFile("zz"), file = root.getChildFile("aa.bvpreset");

    // By name zz sorts after aa, so only the folders-first order can put it first, while the
    // default order below keeps the file first.
    EXPECT_TRUE(quorin::PresetFileOrder{true}(folder, file));
    EXPECT_TRUE(quorin::comparePresetFiles(file, folder));
}
