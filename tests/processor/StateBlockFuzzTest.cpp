/*
 * Fuzzes the test processor's state loading. Truncated, random or deeply nested binary blocks must
 * leave the state byte for byte as it was. Random state or preset XML, applied through setState,
 * the preset managers' applyState or a preset file load, must leave a sound state: parameters
 * finite and in range, MIDI mappings consistent both ways, the current preset inside the user
 * folder, and the state reading back to itself. The fixture clears the product folders and writes
 * one preset outside the user folder and one under Bank inside it, so path values in the random
 * XML can name real files.
 */
#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorin;

namespace
{
// Wraps the element in the binary layout copyXmlToBinary writes, as a host would hand it back to
// setState.
juce::MemoryBlock blockOf(const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(xml, block);
    return block;
}

juce::String pick(juce::Random& random, std::initializer_list<const char*> choices)
{
    // nextInt(n) gives 0 to n-1, an offset from the list's start, so each choice is equally
    // likely.
    return *(choices.begin() + random.nextInt((int)choices.size()));
}

juce::String randomValue(juce::Random& random)
{
    // Each of the four kinds of value has an equal chance. Case 0 spans up to ±5e10, since
    // nextDouble() - 0.5 lies in [-0.5, 0.5) and the power of ten goes up to 10^11. Case 1 gives
    // integers from -300 to 299. Case 2 gives malformed or non-finite numbers. The default gives
    // paths and words.
    switch (random.nextInt(4))
    {
        case 0:
            return juce::String((random.nextDouble() - 0.5) * std::pow(10.0, random.nextInt(12)));
        case 1:
            return juce::String(random.nextInt({-300, 300}));
        case 2:
            return pick(random, {"nan", "inf", "-inf", "1e400", "-1", "", " 12abc", "+3", "0x10"});
        default:
            // The climbing path and the absolute one point outside the user folder, where the
            // fixture's outside.bvpreset lies in the test home; "Bank/x.bvpreset" names the preset
            // the fixture writes inside it.
            return pick(random, {"../../../../outside.bvpreset", "/etc/passwd", "FACTORY", "USER", "DESIGNER",
                                 "Bank/x.bvpreset", "1", "0", "yes"});
    }
}

/** A state or preset element built from this product's names and a few strangers. */
std::unique_ptr<juce::XmlElement> randomStateXml(juce::Random& random)
{
    // "sorvel" is listed twice, so it is drawn half the time; the others differ only in case or
    // spelling.
    auto root = std::make_unique<juce::XmlElement>(pick(random, {"sorvel", "SORVEL", "sorvel", "sorvex"}));
    // Counts down from nextInt(5), giving 0 to 4 attributes; a name drawn twice overwrites the
    // earlier value.
    for (int i = random.nextInt(5); --i >= 0;)
        root->setAttribute(pick(random, {"pluginEditorWidth", "pluginEditorHeight", "isMidiEnabled",
                                         "isMidiProgramChangeEnabled", "ccMidiChan", "author"}),
                           randomValue(random));
    for (int i = random.nextInt(7); --i >= 0;)
    {
        auto* child = root->createNewChildElement(
            pick(random, {"PARAMS", "params", "MIDIMAPPING", "MIDImapping", "FROZENPARAMS", "INSTANCEPREFS",
                          "lastPreset", "PARAMSLastLoadedPreset", "junk"}));
        for (int k = random.nextInt(6); --k >= 0;)
            child->setAttribute(pick(random, {"gain", "mix", "mode", "invert", "other", "root", "path",
                                              "dirty", "preset", "theme"}),
                                randomValue(random));
        // About one child in eight gets a PARAMS element nested inside it, which is not where a
        // PARAMS element is normally found.
        if (random.nextInt(8) == 0)
            child->createNewChildElement("PARAMS")->setAttribute("gain", randomValue(random));
    }
    return root;
}

struct FuzzFixture : ::testing::Test
{
    FuzzFixture()
    {
        // Starts from empty product folders, then writes the outside preset before the managers
        // are set up.
        test::ProductFolders::clear();
        test::writePreset(test::testHome().getChildFile("outside.bvpreset"), {{"gain", "-20.0"}});
        processor.setUpPresetManagers();
        const auto bank = processor.getPresetFileManager()->getUserFolder().getChildFile("Bank");
        test::writePreset(bank.getChildFile("x.bvpreset"), {{"gain", "5.0"}, {"mix", "10.0"}});
        // The rescan makes the Bank preset written just above known to the manager.
        processor.getPresetFileManager()->scanUserPresets();
    }

    // Clears again so files written by one test never reach the next.
    ~FuzzFixture() override { test::ProductFolders::clear(); }

    /** A state with something in every part. */
    void setSomeState()
    {
        // Touches the editor size, MIDI settings, a parameter, a CC mapping, a frozen flag and a
        // preference, so every part of the saved state differs from the defaults.
        processor.editorWidth = 777;
        processor.setMidiEnabled(true);
        processor.setMidiChannel(5);
        processor.gain->setValue(-6.0, ChangeSource::widget);
        processor.getMidiMapper()->mapCcToParam(11, "mix");
        processor.getFrozenStateManager()->setFrozen("mode", true);
        processor.getPreferences()->setValue("theme", "1");
    }

    void expectSoundState()
    {
        for (auto* param : {processor.gain, processor.mix, processor.mode, processor.invert})
        {
            SCOPED_TRACE(param->id);
            const double v = param->getValue();
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, param->minimum);
            ASSERT_LE(v, param->maximum);
            // -1 means unmapped; a mapped parameter must also appear in the reverse lookup for its
            // CC.
            const int cc = processor.getMidiMapper()->getCcForParam(param->id);
            if (cc != -1)
            {
                ASSERT_TRUE(processor.getMidiMapper()->getParamsForCc(cc).contains(param->id));
            }
        }
        const auto file = processor.getPresetFileManager()->getCurrentFile();
        // The current file must be empty or inside the user folder, so outside.bvpreset never
        // becomes the current preset.
        ASSERT_TRUE(file == juce::File() ||
                    file.isAChildOf(processor.getPresetFileManager()->getUserFolder()))
            << file.getFullPathName();

        // Whatever was applied, the state written now reads back to itself.
        const auto saved = processor.getState();
        processor.setState(saved);
        // A second write after reading must equal the first, so a value the loader accepted cannot
        // be one the writer changes.
        ASSERT_EQ(processor.getState(), saved);
    }

    test::StateTestProcessor processor;
};
} // namespace

TEST_F(FuzzFixture, TruncatedAndRandomBlocksChangeNothing)
{
    setSomeState();
    const auto full = processor.getState();
    processor.setMidiChannel(9);
    processor.gain->setValue(3.0, ChangeSource::widget);
    // Taken after changing the channel and gain, so before differs from full, and any cut that
    // applied part of full would show.
    const auto before = processor.getState();

    // Every cut that loses more than the zero byte.
    for (int size = 0; size < (int)full.getSize() - 1; ++size)
    {
        // Sizes run from 0 up to the full size minus 2.
        processor.setStateInformation(full.getData(), size);
        ASSERT_EQ(processor.getState(), before) << "cut to " << size;
    }

    juce::Random random(0x5eed);
    for (int i = 0; i < 3000; ++i)
    {
        // 0 to 79 random bytes; the fixed seed makes any failing block reproducible.
        juce::MemoryBlock block((size_t)random.nextInt(80), false);
        random.fillBitsRandomly(block.getData(), block.getSize());
        // Half the blocks begin with "VC2!", so they get past any check of those first bytes.
        if (i % 2 == 0 && block.getSize() >= 8)
            memcpy(block.getData(), "VC2!", 4);
        // Every fourth block also gets a second 32-bit word from 0 to 99. Since i % 4 == 0 implies
        // i % 2 == 0, these blocks carry the prefix too.
        if (i % 4 == 0 && block.getSize() >= 8)
            static_cast<juce::uint32*>(block.getData())[1] = (juce::uint32)random.nextInt(100);
        processor.setStateInformation(block.getData(), (int)block.getSize());
        ASSERT_EQ(processor.getState(), before) << "random block " << i;
    }
}

TEST_F(FuzzFixture, RandomStateAndPresetXmlLeaveASoundState)
{
    auto& presets = *processor.getPresetFileManager();
    const auto file = presets.getUserFolder().getChildFile("fuzz.bvpreset");
    juce::Random random(20240611);
    for (int i = 0; i < 300; ++i)
    {
        SCOPED_TRACE(i);
        const auto xml = randomStateXml(random);
        // The three routes take turns, so each gets 100 of the 300 documents.
        switch (i % 3)
        {
            case 0:
                processor.setState(blockOf(*xml));
                break;
            case 1:
                presets.applyState(*xml, {});
                processor.getMidiPresetFileManager()->applyState(*xml, {});
                break;
            default:
                // A preset file that refers to presets is the preset file manager's own case.
                for (auto* tag : {"lastPreset", "PARAMSLastLoadedPreset"})
                    while (auto* child = xml->getChildByName(tag))
                        xml->removeChildElement(child, true);
                xml->writeTo(file);
                // Half the time the load is undone, so the undo path must also leave a sound
                // state.
                presets.loadPresetFile(file, &processor.getUndoManager());
                if (random.nextBool())
                    processor.getUndoManager().undo();
                break;
        }
        expectSoundState();
    }
}

TEST_F(FuzzFixture, DeeplyNestedBlockIsRefused)
{
    setSomeState();
    const auto before = processor.getState();
    juce::MemoryOutputStream text;
    text << "<sorvel>";
    for (int i = 0; i < 200000; ++i)
        text << "<a>";
    juce::MemoryOutputStream out;
    // Written as an int, the text's size, the text and a zero byte. The text opens 200000 elements
    // after sorvel and closes none.
    out.writeInt(0x21324356);
    out.writeInt((int)text.getDataSize());
    out << text.getMemoryBlock();
    out.writeByte(0);
    processor.setStateInformation(out.getData(), (int)out.getDataSize());
    // The refused block must leave the state set by setSomeState untouched.
    EXPECT_EQ(processor.getState(), before);
}
