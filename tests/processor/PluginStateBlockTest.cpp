/*
 * Tests the state block PluginProcessor writes and reads: a four-byte magic, a little-endian
 * 32-bit byte count, one line of XML and a closing zero byte. StateFixture writes four presets,
 * two for the main manager and two for the MIDI manager. setStateA and setStateB put every part of
 * the state (presets, editor size, MIDI flags, preferences, frozen flags, values, mapping) into
 * two different settings, so a restore can be checked by comparing whole blocks. Tests cover the
 * exact layout, byte-identical round trips, blocks refused whole or accepted despite variations,
 * missing attributes, and preset references that leave their bank, are not whole text, or name an
 * unreadable preset.
 */
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace quorin;

namespace
{
juce::String textOf(const juce::MemoryBlock& block)
{
    // Returns the XML text by skipping the 8 header bytes and dropping the closing zero, so a
    // 100-byte block yields 91 bytes of text. The block must hold at least 9 bytes.
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, (int)block.getSize() - 9);
}

/** A block laid out as the state writer lays it out, with any magic and length. */
juce::MemoryBlock rawBlock(const juce::String& text, juce::uint32 magic = 0x21324356, juce::int64 length = -1)
{
    // A length of -1 writes the text's true UTF-8 byte count. Any other length is written as
    // given, cast to a 32-bit int, so 0x80000000 and 0xffffffff keep their bit patterns.
    juce::MemoryOutputStream out;
    out.writeInt((int)magic);
    out.writeInt((int)(length < 0 ? (juce::int64)text.getNumBytesAsUTF8() : length));
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

struct StateFixture : ::testing::Test
{
    StateFixture()
    {
        // Starts from empty product folders so that presets and settings left by earlier tests
        // cannot leak in; the destructor clears them again.
        test::ProductFolders::clear();
        processor.setUpPresetManagers();
        auto& main = *processor.getPresetFileManager();
        auto& midi = *processor.getMidiPresetFileManager();
        // Two presets per manager, one in its user folder and one in its factory folder; the MIDI
        // ones use MIDIMAPPING as their section.
        warm = test::writePreset(main.getUserFolder().getChildFile("Bank/Warm.bvpreset"), {{"gain", "-3.0"}});
        other = test::writePreset(main.getFactoryFolder().getChildFile("Other.bvpreset"), {{"gain", "4.0"}});
        pads = test::writePreset(midi.getUserFolder().getChildFile("Pads.bvpreset"), {{"mix", "11"}},
                                 "MIDIMAPPING");
        keys = test::writePreset(midi.getFactoryFolder().getChildFile("Keys.bvpreset"), {{"gain", "12"}},
                                 "MIDIMAPPING");
        // Only the main manager is scanned, giving the two-entry program list that
        // OlderStateMarksItsPresetsProgramAsApplied relies on.
        main.scanUserPresets();
        main.scanFactoryPresets();
    }

    ~StateFixture() override { test::ProductFolders::clear(); }

    /** Every part of the state set to one set of values. */
    void setStateA()
    {
        // Values are changed after the loads, which leaves both presets modified, and the block
        // records this as dirty="1".
        processor.getPresetFileManager()->loadPresetFile(warm, nullptr);
        processor.getMidiPresetFileManager()->loadPresetFile(pads, nullptr);
        processor.editorWidth = 900;
        processor.editorHeight = 450;
        processor.setMidiEnabled(true);
        processor.setProgramChangeEnabled(false);
        processor.setMidiChannel(3);
        processor.getPreferences()->setValue("theme", "1");
        processor.getFrozenStateManager()->setFrozen("mix", true);
        processor.gain->setValue(1.5, ChangeSource::widget);
        processor.mode->setValue(2.0, ChangeSource::widget);
        // Removes the mapping for mix that Pads loaded, then maps gain and mode to CCs 7 and 20.
        processor.getMidiMapper()->removeMapping("mix");
        processor.getMidiMapper()->mapCcToParam(7, "gain");
        processor.getMidiMapper()->mapCcToParam(20, "mode");
    }

    /** Every part of the state changed from A. */
    void setStateB()
    {
        // Every field differs from A, including frozen flags swapped between mix and gain, so a
        // block equal to B's shows that nothing was applied.
        processor.getPresetFileManager()->loadPresetFile(other, nullptr);
        processor.getMidiPresetFileManager()->loadPresetFile(keys, nullptr);
        processor.editorWidth = 1000;
        processor.editorHeight = 500;
        processor.setMidiEnabled(false);
        processor.setProgramChangeEnabled(true);
        processor.setMidiChannel(0);
        processor.getPreferences()->setValue("theme", "0");
        processor.getFrozenStateManager()->setFrozen("mix", false);
        processor.getFrozenStateManager()->setFrozen("gain", true);
        processor.mix->setValue(70.0, ChangeSource::widget);
        processor.invert->setValue(1.0, ChangeSource::widget);
        processor.getMidiMapper()->mapCcToParam(9, "mode");
    }

    test::StateTestProcessor processor;
    juce::File warm, other, pads, keys;
};
} // namespace

TEST_F(StateFixture, BlockHoldsMagicLengthAndOneLineOfXmlInOrder)
{
    setStateA();
    const auto block = processor.getState();
    const auto* bytes = static_cast<const unsigned char*>(block.getData());

    // At least the 8 header bytes plus the closing zero.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(juce::String::fromUTF8((const char*)bytes, 4), "VC2!");
    // The stored count leaves out the header and the zero, so it equals the size minus 9.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    // Sections come in a fixed order: preferences, frozen flags, values, the main preset
    // reference, the mapping, then the MIDI preset reference. Each reference records its bank
    // root, a path relative to that bank and the modified flag.
    EXPECT_EQ(
        textOf(block),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <sorvel pluginEditorWidth=\"900\" "
        "pluginEditorHeight=\"450\" isMidiEnabled=\"1\" isMidiProgramChangeEnabled=\"0\" ccMidiChan=\"3\">"
        "<INSTANCEPREFS theme=\"1\"/>"
        "<FROZENPARAMS gain=\"0\" mix=\"1\" mode=\"0\" invert=\"0\"/>"
        "<PARAMS gain=\"1.5\" mix=\"50.0\" mode=\"2.0\" invert=\"0.0\"/>"
        "<lastPreset root=\"USER\" path=\"Bank/Warm.bvpreset\" dirty=\"1\"/>"
        "<MIDIMAPPING mode=\"20\" gain=\"7\"/>"
        "<lastPreset root=\"USER\" path=\"Pads.bvpreset\" dirty=\"1\"/>"
        "</sorvel>");
}

TEST_F(StateFixture, RestoredStateSavesToTheSameBytes)
{
    setStateA();
    const auto a = processor.getState();
    setStateB();
    // Guards the test: if B equalled A, a restore could not be told apart from doing nothing.
    ASSERT_NE(processor.getState(), a);

    processor.setState(a);
    // Restoring and saving again gives the same bytes, so no part is lost or reordered on the way.
    EXPECT_EQ(processor.getState(), a);
    EXPECT_EQ(processor.getPresetFileManager()->getCurrentFile(), warm);
    EXPECT_EQ(processor.getMidiPresetFileManager()->getCurrentFile(), pads);
    // Frozen in the instance only: takes the state's value and thaws; frozen in the state: stays so.
    EXPECT_FALSE(processor.gain->frozen);
    EXPECT_EQ(processor.gain->getValue(), 1.5);
    EXPECT_TRUE(processor.mix->frozen);
    EXPECT_EQ(processor.mix->getValue(), 50.0);
}

TEST_F(StateFixture, BlocksThatFailACheckChangeNothing)
{
    setStateA();
    const auto a = processor.getState();
    setStateB();
    const auto b = processor.getState();

    // The same text with only the root renamed, so only the root check can refuse it.
    auto wrongRoot = textOf(a).replace("sorvel", "sorvex");
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // Each case breaks one check: too short to hold any text, a wrong magic, a count of 0, two
    // counts far beyond any block here, a count 2 bytes past the end, bytes cut off, another root,
    // and text that is not XML.
    const Case cases[] = {
        {"eight bytes", juce::MemoryBlock(a.getData(), 8)},
        {"wrong magic", rawBlock(textOf(a), 0x3f324356)},
        {"length 0", rawBlock(textOf(a), 0x21324356, 0)},
        {"length 2^31", rawBlock(textOf(a), 0x21324356, 0x80000000)},
        {"length 2^32 - 1", rawBlock(textOf(a), 0x21324356, 0xffffffff)},
        {"length past the end", rawBlock(textOf(a), 0x21324356, textOf(a).getNumBytesAsUTF8() + 2)},
        {"cut short", juce::MemoryBlock(a.getData(), a.getSize() - 12)},
        {"another root", rawBlock(wrongRoot)},
        {"no XML", rawBlock("sorvel pluginEditorWidth=1")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor.setState(c.block);
        // After each refusal the state still saves exactly as B, so nothing was partly applied.
        EXPECT_EQ(processor.getState(), b);
    }
    // A null pointer with size 0 is refused the same way.
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(processor.getState(), b);
}

TEST_F(StateFixture, BlocksAcceptedAsTheyArrive)
{
    setStateA();
    const auto a = processor.getState();

    auto withTrailer = a;
    withTrailer.append("wrapper data", 12);
    // Drops the final zero: the count still matches the text, which now ends the block.
    const juce::MemoryBlock noZero(a.getData(), a.getSize() - 1);

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // The root is matched without regard to case, bytes after the zero are ignored, and the zero
    // itself is optional.
    const Case cases[] = {
        {"root in upper case",
         rawBlock(textOf(a).replace("<sorvel ", "<SORVEL ").replace("</sorvel>", "</SORVEL>"))},
        {"bytes after the zero", withTrailer},
        {"without the zero byte", noZero},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sets B before each case, so saving as A proves the block was applied.
        setStateB();
        processor.setState(c.block);
        EXPECT_EQ(processor.getState(), a);
    }
}

TEST_F(StateFixture, MissingAttributesTakeTheirDefaults)
{
    setStateA();
    // A bare root restores no section.
    processor.setState(rawBlock("<sorvel/>"));
    // Absent attributes reset the editor size to -1, MIDI to off and the channel to 0.
    EXPECT_EQ(processor.editorWidth, -1);
    EXPECT_EQ(processor.editorHeight, -1);
    EXPECT_FALSE(processor.isMidiEnabled());
    EXPECT_EQ(processor.getMidiChannel(), 0);
    // Sections the block lacks are left to their managers: the mapping stays.
    EXPECT_EQ(processor.getMidiMapper()->getCcForParam("gain"), 7);
}

TEST_F(StateFixture, PresetReferenceCannotLeaveItsBank)
{
    // A preset outside the user bank, reachable from it only through "../".
    const auto outside =
        test::writePreset(test::testHome().getChildFile("outside.bvpreset"), {{"gain", "-20.0"}});
    const auto user = processor.getPresetFileManager()->getUserFolder();
    const auto path = outside.getRelativePathFrom(user);
    ASSERT_TRUE(path.startsWith("../"));

    processor.setState(rawBlock("<sorvel><PARAMS gain=\"2.0\"/><lastPreset root=\"USER\" path=\"" + path +
                                "\" dirty=\"0\"/></sorvel>"));
    // The escaping reference is dropped and the manager names no current file, while the block's
    // values still apply.
    EXPECT_EQ(processor.getPresetFileManager()->getCurrentFile(), juce::File());
    EXPECT_EQ(processor.gain->getValue(), 2.0);
}

TEST_F(StateFixture, OlderStateMarksItsPresetsProgramAsApplied)
{
    auto& main = *processor.getPresetFileManager();
    // Holds the full paths of the two scanned main presets.
    const auto programs = main.getProgramList();
    const int otherIndex = programs.indexOf(other.getFullPathName());
    ASSERT_EQ(programs.size(), 2);
    ASSERT_GE(otherIndex, 0);

    // The older form names the preset by full path in paramsLastLoadedPreset.
    processor.setState(rawBlock("<sorvel><PARAMS gain=\"1.0\"/><paramsLastLoadedPreset preset=\"" +
                                other.getFullPathName() + "\"/></sorvel>"));
    EXPECT_EQ(main.getCurrentFile(), other);
    // A change after the restore marks the preset as modified.
    processor.gain->setValue(5.0, ChangeSource::widget);
    ASSERT_TRUE(main.isDirty());

    processor.setClock([&] { return processor.getCreationTime() + 5000; });
    // Choosing the program the state named does not reload it, so gain keeps the 5.0 change;
    // choosing the other program loads Warm and its -3.0.
    processor.setCurrentProgram(otherIndex);
    EXPECT_EQ(processor.gain->getValue(), 5.0);
    processor.setCurrentProgram(1 - otherIndex);
    EXPECT_EQ(processor.gain->getValue(), -3.0);
}

/** A block of the given bytes, laid out as the state writer lays it out. */
juce::MemoryBlock blockOfBytes(const std::string& text)
{
    // Takes a std::string so that any bytes, including ones that are not valid UTF-8, go in
    // unchanged, which rawBlock's juce::String argument cannot carry. The layout matches
    // rawBlock's with the writer's magic.
    juce::MemoryOutputStream out;
    out.writeInt(0x21324356);
    out.writeInt((int)text.size());
    out.write(text.data(), text.size());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// States written before preset references were checked may name a preset by a path that is not
// whole text (a file name in a Latin-1 encoding). Such a state keeps every value on reopening and
// drops only that reference; bytes broken anywhere else still refuse the state whole.
TEST_F(StateFixture, AnOlderStateNamingAPresetByAPathThatIsNotWholeTextKeepsItsValues)
{
    // A state as the version before wrote it: its values, and references in both forms.
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <sorvel pluginEditorWidth=\"900\" "
        "pluginEditorHeight=\"450\" isMidiEnabled=\"1\" isMidiProgramChangeEnabled=\"0\" "
        "ccMidiChan=\"3\"><INSTANCEPREFS theme=\"1\"/>"
        "<FROZENPARAMS gain=\"0\" mix=\"1\" mode=\"0\" invert=\"0\"/>";
    // Parts shared by the rows. Each row breaks one place and says whether the state is kept and
    // whether the MIDI manager's Pads reference survives.
    const std::string params = "<PARAMS gain=\"1.5\" mix=\"50.0\" mode=\"2.0\" invert=\"0.0\"/>";
    const std::string mapping = "<MIDIMAPPING mode=\"20\" gain=\"7\"/>";
    const std::string padsReference = "<lastPreset root=\"USER\" path=\"Pads.bvpreset\" dirty=\"1\"/>";
    struct Row
    {
        const char* name;
        std::string text;
        bool kept;
        bool midiPresetKept;
    };
    // The first four rows break only preset references, in both forms and in both managers, so the
    // values are kept. The last two break a value and a section name, so the whole state is
    // refused.
    const Row rows[] = {
        {"a bank reference to a Latin-1 name",
         head + params + "<lastPreset root=\"USER\" path=\"Bank/Caf\xe9.bvpreset\" dirty=\"1\"/>" + mapping +
             padsReference + "</sorvel>",
         true, true},
        {"an older full-path reference cut inside a character",
         head + params + "<PARAMSLastLoadedPreset preset=\"/presets/Warm\xe2\x82.bvpreset\"/>" + mapping +
             padsReference + "</sorvel>",
         true, true},
        {"both managers' references broken",
         head + params + "<lastPreset root=\"USER\" path=\"\xff\xfe.bvpreset\" dirty=\"0\"/>" + mapping +
             "<lastPreset root=\"USER\" path=\"P\xc3.bvpreset\" dirty=\"1\"/></sorvel>",
         true, false},
        // The text already holds the replacement character (a name some tool once mended): the
        // broken reference still goes alone.
        {"a broken reference beside a replacement character elsewhere",
         head + params + "<lastPreset root=\"USER\" path=\"Bank/Caf\xe9.bvpreset\" dirty=\"1\"/>" +
             "<MIDIMAPPING mode=\"20\" gain=\"7\" note=\"\xef\xbf\xbd\"/>" + padsReference + "</sorvel>",
         true, true},
        {"a broken value",
         head +
             "<PARAMS gain=\"1.\xff"
             "5\" mix=\"50.0\" mode=\"2.0\" invert=\"0.0\"/>" +
             mapping + "</sorvel>",
         false, false},
        {"a broken section name", head + params + "<MIDI\xe9MAPPING mode=\"20\"/></sorvel>", false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Sets B first, so a refused state saves as B and kept values differ from what B set.
        setStateB();
        const auto b = processor.getState();
        const auto presetBefore = processor.getPresetFileManager()->getCurrentFile();
        const auto midiPresetBefore = processor.getMidiPresetFileManager()->getCurrentFile();
        processor.setState(blockOfBytes(row.text));
        if (!row.kept)
        {
            EXPECT_EQ(processor.getState(), b);
            continue;
        }
        EXPECT_EQ(processor.editorWidth, 900);
        EXPECT_TRUE(processor.isMidiEnabled());
        EXPECT_EQ(processor.getMidiChannel(), 3);
        EXPECT_EQ(processor.gain->getValue(), 1.5);
        EXPECT_EQ(processor.mode->getValue(), 2.0);
        EXPECT_TRUE(processor.mix->frozen);
        EXPECT_EQ(processor.getMidiMapper()->getCcForParam("gain"), 7);
        EXPECT_EQ(processor.getPreferences()->getValue("theme"), "1");
        // Only the broken reference went: as in a state that names no preset, the current one stays.
        EXPECT_EQ(processor.getPresetFileManager()->getCurrentFile(), presetBefore);
        // Pads stays current unless its own reference was the broken one; in that case the MIDI
        // manager keeps B's Keys.
        EXPECT_EQ(processor.getMidiPresetFileManager()->getCurrentFile(),
                  row.midiPresetKept ? pads : midiPresetBefore);
    }
}

/** Locale "C" for the scope: there JUCE's parser takes no letter beyond ASCII into a name. */
struct ScopedCLocale
{
    // Copies the current locale name before switching, since the pointer setlocale returns need
    // not survive the next call; the destructor restores it.
    ScopedCLocale() : saved(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "C"); }
    ~ScopedCLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    std::string saved;
};

// A preset mutated on disk (bytes 0xFF 0xFE inside a value and inside an attribute name) that an
// older state names by path is refused whole: none of its values arrive, and the current preset's
// modified flag tells what the load did.
TEST_F(StateFixture, ARefusedPresetAnOlderStateNamesChangesNothingAndTheFlagSaysWhatDid)
{
    // Under locale C the bytes inside the attribute name leave it unparsable, and the file failing
    // validation below confirms this.
    const ScopedCLocale locale;
    auto& main = *processor.getPresetFileManager();
    const auto mutated = main.getUserFolder().getChildFile("Bank/Mutated.bvpreset");
    juce::MemoryOutputStream bytes;
    // The bytes go through the stream raw, so they reach the file unchanged.
    bytes << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sorvel company=\"Brenvo\" version=\"1.5.0\">"
          << "<PARAMS gain=\"-7.\xff\xfe"
          << "0\" mo\xff\xfe"
          << "de=\"2.0\" mix=\"33.0\"/></sorvel>\n";
    ASSERT_TRUE(mutated.replaceWithData(bytes.getData(), bytes.getDataSize()));
    // The manager itself refuses the file, so any load that the reference triggers must fail.
    ASSERT_FALSE(main.isValidPresetFile(mutated));
    const auto reference = "<PARAMSLastLoadedPreset preset=\"" + mutated.getFullPathName() + "\"/>";

    for (const bool modifiedBefore : {false, true})
    {
        SCOPED_TRACE(modifiedBefore);
        // Loading Other and then Warm leaves Warm freshly loaded, with gain at -3.0 and not
        // modified.
        main.loadPresetFile(other, nullptr); // gain 4.0, then Warm anew
        main.loadPresetFile(warm, nullptr);
        // The second round starts from a modified preset, so keeping the flag can be told apart
        // from resetting it.
        if (modifiedBefore)
            processor.mix->setValue(60.0, ChangeSource::widget);
        ASSERT_EQ(main.isDirty(), modifiedBefore);
        const auto mix = processor.mix->getValue();

        // Only the reference: nothing at all changes.
        processor.setState(rawBlock("<sorvel>" + reference + "</sorvel>"));
        EXPECT_EQ(processor.gain->getValue(), -3.0);
        EXPECT_EQ(processor.mix->getValue(), mix);
        EXPECT_EQ(main.getCurrentFile(), warm);
        EXPECT_EQ(main.isDirty(), modifiedBefore);

        // With the state's own values: they apply, and Warm no longer holds them.
        processor.setState(rawBlock("<sorvel><PARAMS gain=\"1.5\" mix=\"20.0\"/>" + reference + "</sorvel>"));
        EXPECT_EQ(processor.gain->getValue(), 1.5);
        EXPECT_EQ(processor.mix->getValue(), 20.0);
        EXPECT_EQ(main.getCurrentFile(), warm);
        // The state's values differ from Warm's, so the preset is marked modified whatever it was
        // before.
        EXPECT_TRUE(main.isDirty());
        juce::MemoryBlock saved;
        // Uses the host-facing save, whose block carries the modified flag on.
        processor.getStateInformation(saved);
        EXPECT_TRUE(textOf(saved).contains("dirty=\"1\"")) << "the next state says so too";
    }
}
