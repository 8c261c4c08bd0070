/*
 * Tests how the preset manager made by PresetFixture's makeManager scans the user, factory and
 * designers roots and merges them into one program list. It also covers stepping between presets
 * across banks and turning files into root-relative PresetLocation references and back from saved
 * state. names rewrites full paths relative to the fixture's base folder so expectations stay
 * short. The stepping and state tests run tables of rows and call makeManager again for each row.
 */
#include "framework/presets/PresetFolders.h"
#include "framework/presets/PresetLocation.h"
#include "tests/support/PresetTestSupport.h"

using namespace quorin::test;

namespace
{
class PresetBanks : public PresetFixture
{
protected:
    juce::StringArray names(const juce::StringArray& paths)
    {
        juce::StringArray result;
        for (const auto& path : paths)
            result.add(juce::File(path).getRelativePathFrom(base));
        return result;
    }
};
} // namespace

TEST_F(PresetBanks, ScansListValidVisiblePresetsInNaturalOrder)
{
    writePreset("user/Preset 10.bvpreset");
    writePreset("user/Preset 2.bvpreset");
    writePreset("user/bank B/a.bvpreset");
    writePreset("user/Bank a/z.bvpreset");
    writePreset("user/.Hidden.bvpreset");
    writePreset("user/only hidden/.x.bvpreset");
    // broken.bvpreset has the preset extension but the wrong root element, and notes.txt has
    // preset content but the wrong extension; neither may be listed.
    base.getChildFile("user/broken.bvpreset").replaceWithText("<other/>");
    base.getChildFile("user/notes.txt").replaceWithText("<sorvel><PARAMS/></sorvel>");
    writePreset("factory/F1.bvpreset");

    auto& presets = makeManager();

    // Whole paths sort ignoring case, with numbers compared by value: "Bank a" precedes "bank B",
    // both precede "Preset…", and "Preset 2" precedes "Preset 10".
    EXPECT_EQ(names(presets.getUserPresets()),
              juce::StringArray("user/Bank a/z.bvpreset", "user/bank B/a.bvpreset", "user/Preset 2.bvpreset",
                                "user/Preset 10.bvpreset"));
    EXPECT_EQ(names(presets.getFactoryPresets()), juce::StringArray("factory/F1.bvpreset"));
    EXPECT_TRUE(presets.getDesignersPresets().isEmpty());
    EXPECT_TRUE(presets.isDesignersFolderEmpty());
    EXPECT_FALSE(presets.isUserFolderEmpty());
    // A folder holding only hidden presets counts as having none, just like a folder that does not
    // exist.
    EXPECT_FALSE(presets.folderContainsPresets(base.getChildFile("user/only hidden")));
    EXPECT_FALSE(presets.folderContainsPresets(base.getChildFile("missing")));
}

TEST_F(PresetBanks, ProgramListIsUserThenFactoryThenDesigners)
{
    writePreset("factory/F2.bvpreset");
    writePreset("factory/F1.bvpreset");
    writePreset("user/U.bvpreset");
    auto& presets = makeManager();
    EXPECT_EQ(names(presets.getProgramList()),
              juce::StringArray("user/U.bvpreset", "factory/F1.bvpreset", "factory/F2.bvpreset"));
    // The init preset is expected at init.bvpreset in the factory root even though no such file
    // was written.
    EXPECT_EQ(presets.getInitPresetFile(), factory.getChildFile("init.bvpreset"));
}

TEST_F(PresetBanks, MissingRootsGiveEmptyListsAndFolderSettersRescan)
{
    // Deleted roots must yield empty lists rather than a failed setup.
    designers.deleteRecursively();
    user.deleteRecursively();
    auto& presets = makeManager();
    EXPECT_TRUE(presets.getUserPresets().isEmpty());

    const auto other = base.getChildFile("other");
    writePreset("other/O.bvpreset");
    // Setting the user folder rescans it, and the listener hears userPresets and then userFolder,
    // in that order.
    presets.setUserFolder(other);
    EXPECT_EQ(names(presets.getUserPresets()), juce::StringArray("other/O.bvpreset"));
    EXPECT_EQ(listener.calls, calls({"userPresets", "userFolder"}));
}

TEST_F(PresetBanks, SteppingWalksTheRingOfUserFactoryAndDesignersBanks)
{
    struct Case
    {
        const char* banks; // presets present, by bank: u = user, f = factory, d = designers
        const char* current;
        int delta;
        const char* expected; // empty: nothing loads
    };
    // Banks form a ring in the order user, factory, designers, then back to user. For example, +1
    // from designers/d1 wraps to user/u1, and -1 from user/u1 wraps to designers/d1.
    const Case cases[] = {
        {"u1 u2 f1 f2 d1", "user/u1", 1, "user/u2"},
        {"u1 u2 f1 f2 d1", "user/u2", 1, "factory/f1"},
        {"u1 u2 f1 f2 d1", "factory/f2", 1, "designers/d1"},
        {"u1 u2 f1 f2 d1", "designers/d1", 1, "user/u1"},
        {"u1 u2 f1 f2 d1", "user/u1", -1, "designers/d1"},
        {"u1 u2 f1 f2 d1", "designers/d1", -1, "factory/f2"},
        {"u1 u2 f1 f2 d1", "factory/f1", -1, "user/u2"},
        // Empty banks are passed over.
        {"u1 u2 f1 f2", "user/u1", -1, "factory/f2"},
        {"u1 d1", "user/u2", 1, "designers/d1"},
        {"f1 d1", "designers/d1", 1, "factory/f1"},
        // One non-empty bank wraps within itself.
        {"f1 f2", "factory/f2", 1, "factory/f1"},
        {"f1 f2", "factory/f1", -1, "factory/f2"},
        // Without a current preset: the first of the first non-empty bank (factory first).
        {"u1 f1 d1", "", 1, "factory/f1"},
        {"u1 d1", "", -1, "designers/d1"},
        // A current preset that the lists lack starts again at the first of its own bank.
        {"u1 u2 f1", "elsewhere/x", 1, "user/u1"},
        {"f1", "elsewhere/x", 1, ""},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.banks) + " from " + c.current + " by " + juce::String(c.delta));
        // Each row gets its own base folder with the roots pointed into it before makeManager, so
        // presets written by earlier rows are not scanned.
        base = testHome().getChildFile("presets-tests/stepping" + juce::String(index++));
        factory = base.getChildFile("factory");
        designers = base.getChildFile("designers");
        user = base.getChildFile("user");
        const std::map<juce::juce_wchar, juce::String> folders{
            {'u', "user"}, {'f', "factory"}, {'d', "designers"}};
        for (const auto& token : juce::StringArray::fromTokens(c.banks, " ", {}))
            writePreset(folders.at(token[0]) + "/" + token + ".bvpreset");
        // The current preset is written even when the row's banks lack it. In the "u1 d1" row this
        // adds user/u2, and "elsewhere/x" lands outside every root, so it can still be loaded.
        if (c.current[0] != 0)
            writePreset(juce::String(c.current) + ".bvpreset", 3.0);

        auto& presets = makeManager();
        if (c.current[0] != 0)
            presets.loadPresetFile(base.getChildFile(juce::String(c.current) + ".bvpreset"), nullptr);
        // Kept so that rows with an empty expectation can check that stepping left the current
        // file unchanged.
        const auto before = presets.getCurrentFile();

        presets.loadAdjacentPreset(c.delta);

        if (c.expected[0] == 0)
            EXPECT_EQ(presets.getCurrentFile(), before);
        else
            EXPECT_EQ(presets.getCurrentFile(), base.getChildFile(juce::String(c.expected) + ".bvpreset"));
    }
}

TEST_F(PresetBanks, LocationsNameARootAndAPathWithinIt)
{
    auto& presets = makeManager();
    const quorin::PresetLocation inUser(&presets, user.getChildFile("Bank/x.bvpreset"));
    EXPECT_EQ(inUser.rootIndex, quorin::PresetLocation::userRoot);
    // The path is stored relative to its root, with forward slashes.
    EXPECT_EQ(inUser.path, "Bank/x.bvpreset");

    juce::XmlElement element("lastPreset");
    inUser.writeToXml(element);
    EXPECT_EQ(element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<lastPreset root=\"USER\" path=\"Bank/x.bvpreset\"/>");

    // A file under no root keeps no root, and getFile resolves it to a default-constructed File.
    const quorin::PresetLocation outside(&presets, base.getChildFile("elsewhere/x.bvpreset"));
    EXPECT_FALSE(outside.hasRoot());
    EXPECT_EQ(outside.getFile(), juce::File());
}

TEST_F(PresetBanks, StateReferencesResolveInsideTheirRootsOnly)
{
    // Factory and user roots under the maker folders, as set up for a product, so that the older
    // absolute forms reach them.
    factory = quorin::getCommonMakerFolder("Brenvo").getChildFile(settingsName + "/presets");
    user = quorin::getUserMakerFolder("Brenvo").getChildFile(settingsName + "/presets");
    const auto f = writePreset(factory.getChildFile("Bank/F.bvpreset"), {{"gain", 2.0}});
    const auto u = writePreset(user.getChildFile("Bank/U.bvpreset"), {{"gain", 3.0}});
    const auto d = writePreset(designers.getChildFile("D.bvpreset"), {{"gain", 4.0}});
    // secret sits beside the user root and so lies outside every root; the rows below check that
    // no reference form can reach it.
    const auto secret = writePreset(user.getSiblingFile("secret/S.bvpreset"), {{"gain", 5.0}});
    const juce::File none;

    struct Case
    {
        const char* reference; // $NAME, $USER and $SECRET stand for the product folder name, the
                               // user root and the file outside every root
        juce::File expected;
    };
    const Case cases[] = {
        {"<lastPreset root=\"USER\" path=\"Bank/U.bvpreset\" dirty=\"1\"/>", u},
        {"<lastPreset root=\"FACTORY\" path=\"Bank/F.bvpreset\"/>", f},
        {"<lastPreset root=\"DESIGNER\" path=\"D.bvpreset\"/>", d},
        {"<LASTPRESET root=\"USER\" path=\"Bank/U.bvpreset\"/>", u},
        // A stored path must not leave its root.
        {"<lastPreset root=\"USER\" path=\"../secret/S.bvpreset\"/>", none},
        {"<lastPreset root=\"USER\" path=\"Bank/../../secret/S.bvpreset\"/>", none},
        {"<lastPreset root=\"USER\" path=\"/etc/passwd\"/>", none},
        // Without a root there is no preset.
        {"<lastPreset path=\"Bank/U.bvpreset\"/>", none},
        {"<lastPreset root=\"SYSTEM\" path=\"Bank/U.bvpreset\"/>", none},
        // The older element, with its absolute forms.
        {"<PARAMSLastLoadedPreset preset=\"/Library/Application "
         "Support/Brenvo/$NAME/presets/Bank/F.bvpreset\"/>",
         f},
        {"<PARAMSLastLoadedPreset preset=\"~/Library/Application "
         "Support/Brenvo/$NAME/presets/Bank/U.bvpreset\"/>",
         u},
        {"<paramslastloadedpreset preset=\"$USER/Bank/U.bvpreset\"/>", u},
        {"<PARAMSLastLoadedPreset preset=\"$USER\\Bank\\U.bvpreset\"/>", u},
        // ... which must not name a file outside every root either.
        {"<PARAMSLastLoadedPreset preset=\"$SECRET\"/>", none},
        {"<PARAMSLastLoadedPreset preset=\"~/Library/Application Support/Brenvo/$NAME/secret/S.bvpreset\"/>",
         none},
        {"<PARAMSLastLoadedPreset preset=\"~/Library/Application "
         "Support/Brenvo/$NAME/presets/../secret/S.bvpreset\"/>",
         none},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reference);
        auto& presets = makeManager();
        // Each state sets gain to -1.0 ahead of the reference. The placeholders are replaced with
        // the product folder name, the user root and the secret file's full paths.
        const auto text = (juce::String("<sorvel><PARAMS gain=\"-1.0\"/>") + c.reference + "</sorvel>")
                              .replace("$NAME", settingsName)
                              .replace("$USER", user.getFullPathName())
                              .replace("$SECRET", secret.getFullPathName());
        const auto state = juce::parseXML(text);
        ASSERT_NE(state, nullptr);

        // applyState is expected to report success in every row, including those whose reference
        // resolves to no file.
        EXPECT_TRUE(presets.applyState(*state, {}));

        // none is a default-constructed File, meaning the reference loaded no preset.
        EXPECT_EQ(presets.getCurrentFile(), c.expected);
        // The state's own values apply after the referenced preset.
        EXPECT_EQ(processor.value("gain"), -1.0);
    }
    // These roots lie under the maker folders, so the product folders holding them are removed
    // here.
    factory.getParentDirectory().deleteRecursively();
    user.getParentDirectory().deleteRecursively();
}
