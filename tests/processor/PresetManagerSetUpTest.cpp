/*
 * Tests setUpPresetManagers: where it creates each manager's bank folders, which section the main
 * state manager is, and how stored settings feed new instances. Those settings are default frozen
 * flags and, in the AAX wrapper, defaults taken from a stored default preset. Settings persist
 * between instances through save, so a test writes them from one processor and reads them in a
 * later one, built after the first is gone.
 */
#include "tests/support/StateTestProcessor.h"
#include "tests/support/StubProcessor.h"

#include <gtest/gtest.h>

using namespace quorin;

namespace
{
struct SetUpFixture : ::testing::Test
{
    SetUpFixture() { test::ProductFolders::clear(); }

    // Builds a processor only to store no default preset and no frozen flags and save them, so
    // settings written by one test do not reach the next; then clears the folders.
    ~SetUpFixture() override
    {
        // Comes first, so the processor built here and later tests start with no wrapper type.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        test::StateTestProcessor processor;
        processor.getSettings()->setDefaultPreset("PARAMS", juce::File());
        processor.getSettings()->storeFrozenStates(processor.getParamSet().getIds(),
                                                   [](auto&) { return false; });
        processor.getSettings()->save();
        test::ProductFolders::clear();
    }
};
} // namespace

TEST_F(SetUpFixture, CreatesTheBankFoldersOfBothManagers)
{
    test::StateTestProcessor processor;
    // Managers exist only after setUpPresetManagers.
    EXPECT_EQ(processor.getPresetFileManager(), nullptr);
    processor.setUpPresetManagers();

    const auto& main = *processor.getPresetFileManager();
    const auto& midi = *processor.getMidiPresetFileManager();
    const auto common = test::ProductFolders::common();
    const auto user = test::ProductFolders::user();
    const std::pair<juce::File, juce::File> folders[] = {
        {main.getFactoryFolder(), common.getChildFile("presets")},
        {main.getDesignersFolder(), common.getChildFile("DesignersPresets")},
        {main.getUserFolder(), user.getChildFile("presets")},
        {midi.getFactoryFolder(), common.getChildFile("midi")},
        {midi.getUserFolder(), user.getChildFile("midi")},
    };
    for (const auto& [folder, expected] : folders)
    {
        SCOPED_TRACE(expected.getFullPathName());
        EXPECT_EQ(folder, expected);
        EXPECT_TRUE(folder.isDirectory());
    }
    // The MIDI manager has no designers folder.
    EXPECT_EQ(midi.getDesignersFolder(), juce::File());
    EXPECT_EQ(main.getFileExtension(), ".bvpreset");
    EXPECT_EQ(midi.getFileExtension(), ".bvpreset");
    EXPECT_NE(processor.getFrozenStateManager(), nullptr);
    EXPECT_EQ(processor.getMainStateManager(), &processor.getParamSet());
    // The set-up hook ran exactly once.
    EXPECT_EQ(processor.setUpFinishedCalls, 1);
}

TEST_F(SetUpFixture, ProductWithoutOwnParametersGetsTheJuceParametersSection)
{
    test::StubProcessor processor;
    processor.setUpPresetManagers();
    // Without its own parameter set, the main state manager is the processor's parameters set.
    EXPECT_EQ(processor.getMainStateManager(), processor.getProcessorParamsSet());
}

TEST_F(SetUpFixture, DefaultFrozenFlagsApplyToNewInstances)
{
    {
        // Scoped so its settings are saved and it is gone before the next processor is built.
        test::StateTestProcessor first;
        first.getSettings()->storeFrozenStates(first.getParamSet().getIds(),
                                               [](auto& id) { return id == "mix"; });
        first.getSettings()->save();
    }
    test::StateTestProcessor processor;
    processor.setUpPresetManagers();
    EXPECT_TRUE(processor.mix->frozen);
    EXPECT_TRUE(processor.isFrozenParameter("mix"));
    EXPECT_FALSE(processor.isFrozenParameter("gain"));
}

TEST_F(SetUpFixture, InTheAaxPlugInTheDefaultPresetGivesTheDefaults)
{
    const auto preset =
        test::writePreset(test::ProductFolders::userPresets().getChildFile("Default.bvpreset"),
                          {{"gain", "0.3"}, {"mode", "2"}});
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool defaultStored;
        double gain, mode;
    };
    // Only AAX with a stored default preset takes the preset's values as defaults; VST3, or AAX
    // without one, keeps the built-in 0. Gain's expected 0.3f widened to double shows the value
    // arrives through a float.
    const Case cases[] = {
        {juce::AudioProcessor::wrapperType_AAX, true, (double)0.3f, 2.0},
        {juce::AudioProcessor::wrapperType_VST3, true, 0.0, 0.0},
        {juce::AudioProcessor::wrapperType_AAX, false, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String((int)c.wrapper) + (c.defaultStored ? " with default" : " without"));
        {
            // The writer is built before the wrapper type is set, so it has the previous case's
            // type; only its settings matter here.
            test::StateTestProcessor writer;
            writer.getSettings()->setDefaultPreset("PARAMS", c.defaultStored ? preset : juce::File());
            writer.getSettings()->save();
        }
        juce::AudioProcessor::setTypeOfNextNewPlugin(c.wrapper);
        test::StateTestProcessor processor;
        processor.setUpPresetManagers();

        EXPECT_EQ(processor.gain->defaultValue, c.gain);
        EXPECT_EQ(processor.mode->defaultValue, c.mode);
        EXPECT_EQ(processor.mix->defaultValue, 50.0); // absent from the preset
        // The host sees the new default as parameter 0's normalised float.
        EXPECT_EQ(processor.getParameterDefaultValue(0), (float)processor.gain->convertTo0to1(c.gain));
    }
}
