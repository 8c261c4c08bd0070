/*
 * Tests the MIDI program list a StateTestProcessor builds from the product's MIDI programs folder:
 * which preset files get numbered, in what order, and how long one scan is shared. The fixture
 * clears the product folders around each test, and its program helper writes presets holding a
 * single gain value. relativePaths maps each program number back to a path under that folder so
 * that whole lists can be compared. Every test calls setUpPresetManagers before reading the list.
 */
#include "tests/support/StateTestProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
struct ProgramListFixture : ::testing::Test
{
    // Clearing on both construction and destruction keeps presets from one test out of the next
    // test's scan.
    ProgramListFixture() { test::ProductFolders::clear(); }
    ~ProgramListFixture() override { test::ProductFolders::clear(); }

    static juce::File program(const juce::String& relativePath, const juce::String& gain)
    {
        return test::writePreset(test::ProductFolders::midiPrograms().getChildFile(relativePath),
                                 std::map<juce::String, juce::String>{{"gain", gain}});
    }

    static juce::StringArray relativePaths(const MidiProgramList& list)
    {
        juce::StringArray paths;
        for (int i = 0; i < list.getNumPrograms(); ++i)
            paths.add(juce::File(list.getPath(i)).getRelativePathFrom(test::ProductFolders::midiPrograms()));
        return paths;
    }
};
} // namespace

TEST_F(ProgramListFixture, ValidPresetsAreNumberedInNaturalPathOrder)
{
    program("10.bvpreset", "10.0");
    program("2.bvpreset", "2.0");
    program("b/Preset 1.bvpreset", "1.0");
    program("B/preset 3.bvpreset", "3.0");
    program(".hidden.bvpreset", "4.0");
    program("other.xml", "5.0");
    juce::XmlElement("elsewhere")
        .writeTo(test::ProductFolders::midiPrograms().getChildFile("foreign.bvpreset"));

    test::StateTestProcessor processor;
    processor.setUpPresetManagers();
    const auto& list = processor.getMidiProgramList();

    // The hidden file, the .xml file and foreign.bvpreset (a different root element) are all left
    // out. Numbers compare by value (2 before 10), and "b" and "B" sort together ignoring case.
    EXPECT_EQ(relativePaths(list),
              juce::StringArray({"2.bvpreset", "10.bvpreset", "b/Preset 1.bvpreset", "B/preset 3.bvpreset"}));
    ASSERT_NE(list.getPreset(1), nullptr);
    // Program 1 is 10.bvpreset in natural order, and its gain of 10.0 shows the entry reads that
    // file's contents.
    EXPECT_EQ(list.getPreset(1)->getChildByName("PARAMS")->getStringAttribute("gain"), "10.0");
    // Four programs take numbers 0 to 3, so 4 is past the end and gives null, and -1 gives an
    // empty path.
    EXPECT_EQ(list.getPreset(4), nullptr);
    EXPECT_EQ(list.getPath(-1), "");
}

TEST_F(ProgramListFixture, TheFolderIsReadOnceWhileAnyProcessorLives)
{
    program("a.bvpreset", "1.0");
    auto first = std::make_unique<test::StateTestProcessor>();
    first->setUpPresetManagers();
    EXPECT_EQ(first->getMidiProgramList().getNumPrograms(), 1);

    // This file is written after the first scan, so a processor made while the first still lives
    // must not see it.
    program("b.bvpreset", "2.0");
    auto second = std::make_unique<test::StateTestProcessor>();
    second->setUpPresetManagers();
    EXPECT_EQ(&second->getMidiProgramList(), &first->getMidiProgramList());
    EXPECT_EQ(second->getMidiProgramList().getNumPrograms(), 1);

    // Only after every processor is gone does a new one rescan and find both files.
    first.reset();
    second.reset();
    test::StateTestProcessor third;
    third.setUpPresetManagers();
    EXPECT_EQ(third.getMidiProgramList().getNumPrograms(), 2);
}

TEST_F(ProgramListFixture, SetUpCreatesAMissingFolder)
{
    test::StateTestProcessor processor;
    processor.setUpPresetManagers();
    EXPECT_TRUE(test::ProductFolders::midiPrograms().isDirectory());
    EXPECT_EQ(processor.getMidiProgramList().getNumPrograms(), 0);
}
