#include "tests/support/StateTestProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <thread>

using namespace quorin;

namespace
{
struct ProgramsFixture : ::testing::Test
{
    ProgramsFixture()
    {
        test::ProductFolders::clear();
        const auto common = test::ProductFolders::common();
        test::writePreset(test::ProductFolders::userPresets().getChildFile("Bank/Warm.tape.bvpreset"),
                          {{"gain", "-3.0"}});
        test::writePreset(common.getChildFile("presets/A.bvpreset"), {{"gain", "1.0"}});
        test::writePreset(common.getChildFile("presets/B.bvpreset"), {{"gain", "2.0"}});
        test::writePreset(common.getChildFile("DesignersPresets/D/x.bvpreset"), {{"gain", "3.0"}});
        processor.setUpPresetManagers();
    }

    ~ProgramsFixture() override { test::ProductFolders::clear(); }

    void setElapsed(juce::int64 milliseconds)
    {
        processor.setClock([this, milliseconds] { return processor.getCreationTime() + milliseconds; });
    }

    test::StateTestProcessor processor;
};
} // namespace

TEST_F(ProgramsFixture, ProgramsAreUserThenFactoryThenDesignersPresets)
{
    ASSERT_EQ(processor.getNumPrograms(), 4);
    const char* names[] = {"Warm.tape", "A", "B", "x"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(processor.getProgramName(i), names[i]);
    EXPECT_EQ(processor.getProgramName(4), "Program 5");
    EXPECT_EQ(processor.getProgramName(-1), "Program 0");

    EXPECT_EQ(processor.getCurrentProgram(), 0);
    processor.getPresetFileManager()->loadPresetFile(
        test::ProductFolders::common().getChildFile("presets/B.bvpreset"), nullptr);
    EXPECT_EQ(processor.getCurrentProgram(), 2);
}

TEST_F(ProgramsFixture, ProgramsLoadAfterTheFirstSecondAndOnlyWhenAnotherIsChosen)
{
    setElapsed(999);
    processor.setCurrentProgram(1);
    EXPECT_EQ(processor.gain->getValue(), 0.0);

    setElapsed(1000);
    processor.setCurrentProgram(1);
    EXPECT_EQ(processor.gain->getValue(), 1.0);

    processor.gain->setValue(7.0, ChangeSource::widget);
    processor.setCurrentProgram(1); // the program applied last, even though modified since
    EXPECT_EQ(processor.gain->getValue(), 7.0);

    processor.setCurrentProgram(9); // no such program, yet it counts as the last one
    EXPECT_EQ(processor.gain->getValue(), 7.0);
    processor.setCurrentProgram(1);
    EXPECT_EQ(processor.gain->getValue(), 1.0);

    // The current preset, unmodified, is not applied again.
    int applied = 0;
    processor.getPresetFileManager()->applyStateHook = [&](const juce::XmlElement&, const juce::File&)
    { ++applied; };
    processor.setCurrentProgram(2);
    processor.getPresetFileManager()->loadPresetFile(
        test::ProductFolders::common().getChildFile("presets/A.bvpreset"), nullptr);
    applied = 0;
    processor.setCurrentProgram(1);
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(processor.getUndoManager().canUndo());
}

TEST_F(ProgramsFixture, ProgramChosenOnAnotherThreadLoadsOnTheMessageThread)
{
    setElapsed(5000);
    std::thread host([&] { processor.setCurrentProgram(3); });
    host.join();
    EXPECT_EQ(processor.gain->getValue(), 0.0);
    EXPECT_TRUE(test::pumpUntil([&] { return processor.gain->getValue() == 3.0; }));

    // Each choice loads, in order: going away and back to the program applied last reloads it.
    processor.gain->setValue(7.0, ChangeSource::widget);
    juce::StringArray applied;
    processor.getPresetFileManager()->applyStateHook = [&](const juce::XmlElement&, const juce::File& file)
    { applied.add(file.getFileName()); };
    std::thread again(
        [&]
        {
            processor.setCurrentProgram(1);
            processor.setCurrentProgram(3);
        });
    again.join();
    ASSERT_TRUE(test::pumpUntil([&] { return applied.size() == 2; }));
    EXPECT_EQ(applied, juce::StringArray({"A.bvpreset", "x.bvpreset"}));
    EXPECT_EQ(processor.gain->getValue(), 3.0);
}

// Hosts read the program count and names once, when the instance is made: a program keeps naming
// the preset it named then, whatever the browser deletes, adds or renames afterwards.
TEST_F(ProgramsFixture, AHostProgramKeepsNamingItsPresetAfterTheBrowserChangesTheBanks)
{
    setElapsed(5000);
    auto& manager = *processor.getPresetFileManager();
    const auto user = test::ProductFolders::userPresets();
    ASSERT_EQ(processor.getNumPrograms(), 4); // the host reads the list

    // The browser deletes the first program's preset and saves a new one before the others.
    ASSERT_TRUE(manager.deletePreset(user.getChildFile("Bank/Warm.tape.bvpreset")));
    ASSERT_TRUE(manager.savePresetFile(user.getChildFile("Bank/Added.bvpreset")));
    ASSERT_EQ(manager.getProgramList()[0], user.getChildFile("Bank/Added.bvpreset").getFullPathName());
    EXPECT_EQ(processor.getNumPrograms(), 4);
    const char* names[] = {"Warm.tape", "A", "B", "x"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(processor.getProgramName(i), names[i]);

    processor.setCurrentProgram(2);
    EXPECT_EQ(processor.gain->getValue(), 2.0);
    EXPECT_EQ(processor.getCurrentProgram(), 2);
    processor.setCurrentProgram(1);
    EXPECT_EQ(processor.gain->getValue(), 1.0);
    EXPECT_EQ(processor.getCurrentProgram(), 1);

    // The deleted preset's program loads nothing; the preset saved later is no host program.
    processor.setCurrentProgram(0);
    EXPECT_EQ(processor.gain->getValue(), 1.0);
    manager.loadPresetFile(user.getChildFile("Bank/Added.bvpreset"), nullptr);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

// A user preset renamed in the browser stays its program, under its new name.
TEST_F(ProgramsFixture, AHostProgramFollowsItsPresetThroughARename)
{
    setElapsed(5000);
    auto& manager = *processor.getPresetFileManager();
    const auto user = test::ProductFolders::userPresets();
    ASSERT_EQ(processor.getProgramName(0), "Warm.tape"); // the host reads the list
    ASSERT_TRUE(manager.renamePreset(user.getChildFile("Bank/Warm.tape.bvpreset"), "Renamed Warm"));
    EXPECT_EQ(processor.getProgramName(0), "Renamed Warm");
    processor.setCurrentProgram(1);
    processor.setCurrentProgram(0);
    EXPECT_EQ(processor.gain->getValue(), -3.0);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

// Programs whose names differ only after a broken sequence are two programs: each is named by its
// whole characters, and choosing one makes it the current program. JUCE's comparison ends a text
// at such a sequence.
TEST_F(ProgramsFixture, ProgramsWhoseNamesDifferOnlyAfterABrokenSequenceAreTwo)
{
    const auto bank = test::ProductFolders::userPresets().getChildFile("Bank");
    for (const char* broken : {"\xf0", "\x80", "\xc0\x80"})
    {
        std::string paths[2];
        for (int i = 0; i < 2; ++i)
        {
            const auto twin =
                test::writePreset(bank.getChildFile("twin.tmp"), {{"gain", i == 0 ? "4.0" : "5.0"}});
            juce::MemoryBlock content;
            twin.loadFileAsData(content);
            twin.deleteFile();
            paths[i] = bank.getFullPathName().toStdString() + "/X" + broken + std::to_string(i) + ".bvpreset";
            std::ofstream(paths[i], std::ios::binary)
                .write((const char*)content.getData(), (std::streamsize)content.getSize());
        }
        test::StateTestProcessor host;
        host.setUpPresetManagers();
        host.setClock([&host] { return host.getCreationTime() + 1000; });
        ASSERT_EQ(host.getNumPrograms(), 6);
        juce::StringArray names;
        for (int i = 0; i < host.getNumPrograms(); ++i)
            names.add(host.getProgramName(i));
        for (int i = 0; i < 2; ++i)
        {
            // Each broken byte shows as U+FFFD and its value, so the two names look apart too.
            juce::String shown = "X";
            for (const char* b = broken; *b != 0; ++b)
                shown << juce::String::charToString((juce::juce_wchar)0xfffd)
                      << juce::String::toHexString((int)(unsigned char)*b).toUpperCase();
            const int program = names.indexOf(shown + juce::String(i));
            ASSERT_GE(program, 0) << names.joinIntoString("|");
            host.setCurrentProgram(program);
            EXPECT_TRUE(host.getPresetFileManager()->getCurrentFile().getFullPathName().toStdString() ==
                        paths[i]);
            EXPECT_EQ(host.gain->getValue(), 4.0 + i);
            EXPECT_EQ(host.getCurrentProgram(), program);
        }
        for (const auto& path : paths)
            std::remove(path.c_str());
    }
}
