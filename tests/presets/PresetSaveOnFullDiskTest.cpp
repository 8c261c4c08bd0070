/*
 * Checks that a preset save which runs out of disk space fails without harm, for a plain preset, a
 * preset in a bank folder and a MIDI-mapping preset. Each case first saves a small good file, then
 * shrinks the free space of a small file system to 8 KiB. It then tries to replace that file and
 * to write a new one, and checks the old bytes, the folder listing, hidden leftovers and listener
 * calls. After room is made again the same save must succeed with the long description.
 */
#include "framework/services/ParamsMidiMapper.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/SmallFileSystem.h"

namespace quorin::test
{
namespace
{
// Lists visible files and folders by name, sorted with case, so two listings can be compared as
// joined strings.
juce::StringArray childNames(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(
             folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

// Collects every hidden file in the folder except .filler, so any other dot-file a failed save
// left behind shows up.
juce::StringArray hiddenLeftovers(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, ".*", juce::File::findFiles))
        if (entry.getFile().getFileName() != ".filler")
            names.add(entry.getFile().getFileName());
    return names;
}
} // namespace

// On a 64 KiB file system with 8 KiB left, a preset of about 9.5 KB cannot be written: the save
// reports it and the good file it would have replaced stays whole. Once there is room, it saves.
TEST(PresetSaveOnFullDisk, FailsWholeAndKeepsTheOldFileForPresetsBankFilesAndMidiMappings)
{
    SmallFileSystem disk(testHome().getChildFile("small-disk"), 64);
    if (!disk.ready())
        GTEST_SKIP() << "no small file system: " << disk.whyNot();
    const auto root = disk.root();

    PresetTestProcessor processor;
    auto& mapper = *processor.getMidiMapper();
    // The mapping gives the MIDI-mapping manager something to write in its MIDIMAPPING section.
    mapper.mapCcToParam(7, "gain");
    PluginSettings settings(PluginSettings::createOptions("Brenvo", "sorvel-full-disk"));

    const auto user = root.getChildFile("user"), midiUser = root.getChildFile("midi");
    for (const auto& folder : {user.getChildFile("Bank"), midiUser, root.getChildFile("factory")})
        ASSERT_TRUE(folder.createDirectory());
    PresetFileManager presets(processor.getPresetFileOwner(), &processor.getParamSet(),
                              root.getChildFile("factory"), {}, user, "bvpreset", &settings);
    PresetFileManager midiPresets(processor.getPresetFileOwner(), &mapper, {}, {}, midiUser, "bvpreset",
                                  &settings);

    struct Case
    {
        const char* what;
        PresetFileManager& manager;
        juce::File file;
        const char* section;
    };
    const Case cases[] = {
        {"a preset", presets, user.getChildFile("Good.bvpreset"), "PARAMS"},
        {"a bank's file", presets, user.getChildFile("Bank/Good.bvpreset"), "PARAMS"},
        {"a MIDI mapping", midiPresets, midiUser.getChildFile("Map.bvpreset"), "MIDIMAPPING"},
    };
    // Ten characters repeated 950 times make 9,500 ASCII characters, more than the 8,192 bytes
    // left free.
    const auto longDescription = juce::String::repeatedString("0123456789", 950);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingListener listener;
        const auto registration = c.manager.addListener(&listener);
        const auto folder = c.file.getParentDirectory();

        // An empty description keeps the first good save small enough to fit before the space is
        // taken.
        c.manager.setDescription({});
        ASSERT_TRUE(c.manager.savePresetFile(c.file));
        juce::MemoryBlock good;
        ASSERT_TRUE(c.file.loadFileAsData(good));
        const auto filesBefore = childNames(folder);

        ASSERT_TRUE(disk.leaveFree(8192));
        c.manager.setDescription(longDescription);
        // Cleared after the good save, so only calls made during the failing saves are counted.
        listener.clear();
        EXPECT_FALSE(c.manager.savePresetFile(c.file)) << "replacing the good file";
        EXPECT_FALSE(c.manager.savePresetFile(folder.getChildFile("New.bvpreset"))) << "a new file";
        juce::MemoryBlock after;
        ASSERT_TRUE(c.file.loadFileAsData(after));
        EXPECT_EQ(after.getSize(), good.getSize()) << "the old file stays whole";
        EXPECT_TRUE(after == good);
        EXPECT_EQ(childNames(folder).joinIntoString(" "), filesBefore.joinIntoString(" ")) << "nothing new";
        EXPECT_TRUE(hiddenLeftovers(folder).isEmpty()) << hiddenLeftovers(folder).joinIntoString(" ");
        EXPECT_TRUE(listener.calls.empty()) << "no save is announced";

        // With space back, the same manager must write the full description and its section, so
        // the failure leaves no lasting state in the manager.
        disk.makeRoom();
        ASSERT_TRUE(c.manager.savePresetFile(c.file));
        const auto saved = juce::parseXML(c.file);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->getStringAttribute("description"), longDescription);
        EXPECT_NE(saved->getChildByName(c.section), nullptr);
    }
}
} // namespace quorin::test
