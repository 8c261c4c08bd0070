/*
 * Checks that preset text in any script survives every path a preset takes: saving, listing,
 * loading into another instance, the clipboard, host programs, plugin state and MIDI programs.
 * scriptText builds long descriptions by cycling through code points. writeWithReferences writes
 * files the way earlier versions did, so the reader must still decode character references.
 * Further tests check that a document too large to read back is refused before any write. They
 * also check that renames and new banks refuse control characters and names too long for a file.
 */
#include "framework/core/SafeXml.h"
#include "tests/support/PresetTestSupport.h"
#include "tests/support/StateTestProcessor.h"

#include <string>
#include <vector>

using namespace quorin::test;

namespace
{
/** Text of that many characters drawn in turn from the code points, with a line break after every
    sixtieth character when asked. */
juce::String scriptText(std::initializer_list<juce::juce_wchar> codePoints, int length, bool lineBreaks)
{
    // Each position takes points[i % size], so with five code points the sixth character starts
    // the cycle again. With line breaks, positions 59, 119 and so on become '\n' in place of a
    // code point, so the length stays as asked.
    std::vector<juce::juce_wchar> characters;
    const std::vector<juce::juce_wchar> points(codePoints);
    for (int i = 0; i < length; ++i)
        characters.push_back(lineBreaks && i % 60 == 59 ? (juce::juce_wchar)'\n'
                                                        : points[(size_t)i % points.size()]);
    // The trailing zero ends the UTF-32 text for the String constructor.
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

// Pairs a label, shown in the failure trace, with the text under test.
struct Script
{
    const char* name;
    juce::String text;
};

/** Descriptions of 20,000 characters: Japanese, Russian, Greek with line breaks, and emoji with
    the characters XML reserves. */
std::vector<Script> longDescriptions()
{
    constexpr int length = 20000;
    return {{"Japanese", scriptText({0x3042, 0x3044, 0x3046, 0x6F22, 0x5B57, 0x30AB}, length, false)},
            {"Russian", scriptText({0x041F, 0x0440, 0x0438, 0x0432, 0x0435, 0x0442, 0x0020}, length, false)},
            {"Greek with line breaks", scriptText({0x03B1, 0x03B2, 0x03B3, 0x0020, 0x03A9}, length, true)},
            {"emoji and markup", scriptText({0x1F3B5, 0x1F600, '&', '"', '<', '\'', 0x2764}, length, true)}};
}

/** The preset file as earlier versions wrote it: every character outside ASCII a reference. */
juce::File writeWithReferences(const juce::File& file, const juce::String& description)
{
    juce::XmlElement root("sorvel");
    root.setAttribute("company", "Brenvo");
    root.setAttribute("description", description);
    // The PARAMS child holds gain 2.0, which the loading test checks after reading the file back.
    root.createNewChildElement("PARAMS")->setAttribute("gain", 2.0);
    file.getParentDirectory().createDirectory();
    root.writeTo(file);
    return file;
}

class PresetTextInEveryScript : public PresetFixture
{
};
} // namespace

TEST_F(PresetTextInEveryScript, ALongDescriptionRoundTripsThroughSaveListLoadAndClipboard)
{
    auto& presets = makeManager();
    for (const auto& script : longDescriptions())
    {
        SCOPED_TRACE(script.name);
        const auto file = user.getChildFile(juce::String("Bank/") + script.name + ".bvpreset");
        file.getParentDirectory().createDirectory();
        processor.set("gain", 3.5);
        presets.setDescription(script.text);
        ASSERT_TRUE(presets.savePreset(file).wasOk());
        // The saved file must be found in the manager's list and through its description read back
        // from disk. A second manager on a fresh processor must also list it as a host program and
        // load its description and gain.
        EXPECT_TRUE(presets.getUserPresets().contains(file.getFullPathName())) << "listed";
        EXPECT_EQ(presets.getPresetFileDescription(file), script.text);

        PresetTestProcessor other;
        quorin::PresetFileManager reader(other.getPresetFileOwner(), &other.getParamSet(), factory, designers,
                                         user, ".bvpreset", nullptr);
        EXPECT_TRUE(reader.getProgramList().contains(file.getFullPathName())) << "a host program";
        ASSERT_TRUE(reader.loadPresetFile(file, nullptr));
        EXPECT_EQ(reader.getCurrentDescription(), script.text);
        EXPECT_EQ(other.value("gain"), 3.5);

        // The clipboard's copy pasted into another instance.
        const auto clip = presets.createClipboardText();
        ASSERT_TRUE(clip.isNotEmpty());
        const auto pasted = quorin::SafeXml::parse(clip);
        ASSERT_NE(pasted, nullptr);
        reader.applyState(*pasted, {});
        EXPECT_EQ(reader.getCurrentDescription(), script.text);
    }
}

TEST_F(PresetTextInEveryScript, PresetsEarlierVersionsWroteWithReferencesStillLoad)
{
    auto& presets = makeManager();
    for (const auto& script : longDescriptions())
    {
        SCOPED_TRACE(script.name);
        const auto file =
            writeWithReferences(user.getChildFile(juce::String(script.name) + ".bvpreset"), script.text);
        // Confirms the file really holds character references, so the load below has to decode
        // them.
        ASSERT_TRUE(file.loadFileAsString().contains("&#")) << "written with references";
        // Rescanned because the file was written outside the manager.
        presets.scanUserPresets();
        EXPECT_TRUE(presets.getUserPresets().contains(file.getFullPathName()));
        ASSERT_TRUE(presets.loadPresetFile(file, nullptr));
        EXPECT_EQ(presets.getCurrentDescription(), script.text);
        EXPECT_EQ(processor.value("gain"), 2.0);
        // Reset so the next script's load must set gain to 2.0 again rather than finding it
        // already there.
        processor.set("gain", 0.0);
    }
}

TEST_F(PresetTextInEveryScript, ADocumentTooLargeToReadBackIsNeverWrittenAndTheOldPresetStays)
{
    auto& presets = makeManager();
    const auto file = user.getChildFile("Good.bvpreset");
    ASSERT_TRUE(presets.savePresetFile(file));
    const auto before = file.loadFileAsString();
    const auto programs = presets.getProgramList();

    // Three bytes a character: the largest description the reader takes is saved and reads back,
    // a larger one is refused before anything is written.
    const auto cjk = [](int characters) { return scriptText({0x3042}, characters, false); };
    const auto largest = user.getChildFile("Largest.bvpreset");
    presets.setDescription(cjk(1390000));
    ASSERT_TRUE(presets.savePreset(largest).wasOk());
    EXPECT_EQ(presets.getPresetFileDescription(largest).length(), 1390000);

    presets.setDescription(cjk(1400000));
    // The refused save targets the existing Good file, so its unchanged text shows nothing was
    // written over it.
    const auto refused = presets.savePreset(file);
    EXPECT_TRUE(refused.failed());
    EXPECT_TRUE(refused.getErrorMessage().contains("too large")) << refused.getErrorMessage();
    EXPECT_EQ(file.loadFileAsString(), before);
    // savePresetFile returns only a bool, so the new file's absence is checked on disk.
    EXPECT_FALSE(presets.savePresetFile(user.getChildFile("New.bvpreset")));
    EXPECT_FALSE(user.getChildFile("New.bvpreset").exists());
    // The list grows by one, for Largest; the two files left in the folder are Good and Largest.
    EXPECT_EQ(presets.getProgramList().size(), programs.size() + 1) << "Largest only";
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFiles), 2) << "nothing else left behind";
}

namespace
{
// Clears the product folders before and after each test, so instances built here find none of
// another test's presets or MIDI programs.
struct ScriptStateFixture : ::testing::Test
{
    ScriptStateFixture() { ProductFolders::clear(); }
    ~ScriptStateFixture() override { ProductFolders::clear(); }
};
} // namespace

TEST_F(ScriptStateFixture, APresetWithALongDescriptionComesBackThroughHostProgramsStateAndMidiPrograms)
{
    const auto japanese = longDescriptions()[0].text;
    // A MIDI program as earlier versions wrote it, read when the first instance sets up.
    writeWithReferences(ProductFolders::midiPrograms().getChildFile("1.bvpreset"), japanese);

    // Setting up the preset managers reads the MIDI program written above, which is why the
    // program count is one.
    StateTestProcessor first;
    first.setUpPresetManagers();
    EXPECT_EQ(first.getMidiProgramList().getNumPrograms(), 1);
    auto& presets = *first.getPresetFileManager();
    const auto file = ProductFolders::userPresets().getChildFile(
        juce::String(juce::CharPointer_UTF8("Bank/\xe6\x97\xa5\xe6\x9c\xac.bvpreset")));
    file.getParentDirectory().createDirectory();
    first.gain->setValue(-6.0, quorin::ChangeSource::widget);
    presets.setDescription(japanese);
    ASSERT_TRUE(presets.savePreset(file).wasOk());
    // A MIDI-mapping preset with the same description, saved and loaded by the MIDI-mapping manager.
    auto& midiPresets = *first.getMidiPresetFileManager();
    const auto mapping = midiPresets.getUserFolder().getChildFile(
        juce::String(juce::CharPointer_UTF8("\xe6\x97\xa5\xe6\x9c\xac.bvpreset")));
    mapping.getParentDirectory().createDirectory();
    midiPresets.setDescription(japanese);
    ASSERT_TRUE(midiPresets.savePreset(mapping).wasOk());
    midiPresets.setDescription({});
    EXPECT_EQ(midiPresets.getPresetFileDescription(mapping), japanese);
    EXPECT_EQ(midiPresets.getCurrentFile(), mapping);

    const auto state = first.getState();
    // Two calls must give identical bytes, so the state can be compared byte for byte after the
    // round trip.
    EXPECT_EQ(first.getState(), state) << "the same bytes again";
    const std::string bytes(static_cast<const char*>(state.getData()), state.getSize());
    EXPECT_EQ(bytes.find("&#"), std::string::npos) << "the paths outside ASCII as UTF-8";

    // Another instance lists the preset as a host program and loads it when the host picks it.
    StateTestProcessor second;
    second.setUpPresetManagers();
    const int program = second.getPresetFileManager()->getProgramIndex(file.getFullPathName(), false);
    ASSERT_GE(program, 0);
    second.setClock([&second] { return second.getCreationTime() + 5000; });
    second.setCurrentProgram(program);
    EXPECT_EQ(second.gain->getValue(), -6.0);
    EXPECT_EQ(second.getPresetFileManager()->getCurrentDescription(), japanese);

    // A third restores the state block: the preset it names is read, and the state written back
    // is the same bytes.
    StateTestProcessor third;
    third.setUpPresetManagers();
    // Restoring reads the preset the state names, so the current file, the gain and a fresh state
    // must all match the first instance.
    third.setState(state);
    EXPECT_EQ(third.getPresetFileManager()->getCurrentFile(), file);
    EXPECT_EQ(third.gain->getValue(), -6.0);
    EXPECT_EQ(third.getState(), state);
}

TEST_F(PresetTextInEveryScript, RenamesAndBanksRefuseControlCharactersAndNamesTooLongForAFile)
{
    auto& presets = makeManager();
    const auto original = writePreset("user/Original.bvpreset");
    const auto cjk = [](int characters) { return scriptText({0x3042}, characters, false); };
    struct Case
    {
        juce::String name;
        bool renamed;
    };
    // Renamed back and forth, so every case starts from the same file.
    const Case cases[] = {{"Two\nLines", false},
                          {"Tab\there", false},
                          {juce::String("Bell\x07"), false},
                          {juce::String::charToString(0x85) + "x", false},
                          {cjk(83), false},
                          {"Two Lines", true},
                          {cjk(82), true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.substring(0, 20));
        // cjk(83) has no control characters, so it passes isValidPresetName yet its rename is
        // refused; that refusal comes from length. 82 three-byte characters plus the nine bytes of
        // .bvpreset make 255 bytes, while 83 make 258.
        EXPECT_EQ(quorin::PresetFileManager::isValidPresetName(c.name),
                  !quorin::PresetFileManager::hasControlCharacters(c.name));
        const auto target = user.getChildFile(c.name + ".bvpreset");
        EXPECT_EQ(presets.renamePreset(original, c.name), c.renamed);
        EXPECT_EQ(original.existsAsFile(), !c.renamed);
        if (c.renamed)
        {
            // Renaming back restores Original, so the next case renames the same file.
            ASSERT_TRUE(presets.renamePreset(target, "Original"));
        }
    }
    // Only Original remains after all cases, so no refused rename left a file behind.
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    EXPECT_FALSE(presets.createBank(user.getChildFile("Pads\nLeads")));
    EXPECT_TRUE(presets.createBank(user.getChildFile("Pads Leads")));
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findDirectories), 1);
    // Each control character becomes one space. In "a\nb\r\tc" the newline becomes one space and
    // the carriage return and tab become two, giving "a b  c".
    EXPECT_EQ(quorin::PresetFileManager::replaceControlCharacters("a\nb\r\tc"), "a b  c");
}
