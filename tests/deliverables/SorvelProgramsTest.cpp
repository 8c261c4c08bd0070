#include "hosts/vst3/HeadlessHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
juce::File userBank()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Brenvo/sorvel/presets");
}

/** A VST3 host reads the program count once, when it creates the instance: through the built
    bundle, it is the number of valid presets from the start, and it stays so. */
TEST(SorvelPrograms, theHostSeesEveryValidPresetAsAProgramFromCreation)
{
    const auto bank = userBank().getChildFile("Programs test");
    bank.deleteRecursively();
    juce::XmlElement preset("sorvel");
    preset.setAttribute("company", "Brenvo");
    preset.createNewChildElement("PARAMS")->setAttribute("dryWet", 0.25);
    const auto text = preset.toString();
    constexpr int count = 1500;
    for (int i = 0; i < count; ++i)
    {
        const auto folder = bank.getChildFile("Bank " + juce::String(i / 100 + 1));
        ASSERT_TRUE(folder.createDirectory());
        ASSERT_TRUE(
            folder.getChildFile("Preset " + juce::String(i % 100 + 1) + ".bvpreset").replaceWithText(text));
    }
    // Neither a damaged file nor another product's preset is a program.
    ASSERT_TRUE(
        bank.getChildFile("Bank 1/Damaged.bvpreset").replaceWithText(text.substring(0, text.length() / 2)));
    ASSERT_TRUE(bank.getChildFile("Bank 1/Other.bvpreset").replaceWithText("<other><PARAMS/></other>"));

    HeadlessHost first, second;
    ASSERT_EQ(first.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    EXPECT_EQ(first.plugin()->getNumPrograms(), count);
    EXPECT_EQ(first.plugin()->getProgramName(0), "Preset 1");
    EXPECT_EQ(first.plugin()->getProgramName(count - 1), "Preset 100");
    ASSERT_EQ(second.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    EXPECT_EQ(second.plugin()->getNumPrograms(), count);

    HeadlessHost::pump(300);
    EXPECT_EQ(first.plugin()->getNumPrograms(), count);
    EXPECT_EQ(second.plugin()->getNumPrograms(), count);
    first.unload();
    second.unload();
    bank.deleteRecursively();
}
} // namespace

#endif
