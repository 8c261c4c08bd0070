#include "hosts/vst3/HeadlessHost.h"
#include "tests/deliverables/SorvelMessageMarker.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

    quorin::host::test::SorvelMessageMarker marker;
    HeadlessHost first, second;
    ASSERT_EQ(first.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    EXPECT_EQ(first.plugin()->getNumPrograms(), count);
    EXPECT_EQ(first.plugin()->getProgramName(0), "Preset 1");
    EXPECT_EQ(first.plugin()->getProgramName(count - 1), "Preset 100");
    ASSERT_EQ(second.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    EXPECT_EQ(second.plugin()->getNumPrograms(), count);

    // Whatever the instances queued has been handled, and what that told this host too.
    ASSERT_TRUE(marker.handledSoFar());
    ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
    EXPECT_EQ(first.plugin()->getNumPrograms(), count);
    EXPECT_EQ(second.plugin()->getNumPrograms(), count);
    first.unload();
    second.unload();
    bank.deleteRecursively();
}
/** Output Gain in decibels as the plug-in's state holds it; -100 when the state has none. */
double sorvelStateOutputGain(const HeadlessHost& host)
{
    const auto state = HeadlessHost::withoutWrapperData(host.getState());
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr;
    return params != nullptr ? params->getDoubleAttribute("outputGain", -100.0) : -100.0;
}

/** Offline renderers and scripting hosts built on JUCE's hosting render on the thread that
    chooses programs (here the message thread): a program chosen there loads, and the same value
    in the next block's parameter changes is no MIDI program change. */
TEST(SorvelPrograms, aProgramChosenThroughJuceHostingOnTheThreadThatRendersLoads)
{
    // The bank sorts before "MIDI Programs", so "Render B" is host program 1, and MIDI program 1
    // exists too.
    const auto bank = userBank().getChildFile("A render test");
    const auto midiPrograms = userBank().getChildFile("MIDI Programs");
    bank.deleteRecursively();
    midiPrograms.deleteRecursively();
    const auto write = [](const juce::File& file, double outputGain) {
        quorin::test::writePreset(file, std::map<juce::String, double>{{"outputGain", outputGain}});
    };
    write(bank.getChildFile("Render A.bvpreset"), 9.0);
    write(bank.getChildFile("Render B.bvpreset"), 6.0);
    write(midiPrograms.getChildFile("1 render.bvpreset"), -9.0);
    write(midiPrograms.getChildFile("2 render.bvpreset"), -6.0);

    quorin::host::test::SorvelMessageMarker marker;
    HeadlessHost host;
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    const auto loadedAt = std::chrono::steady_clock::now();
    auto* plugin = host.plugin();
    int renderB = -1;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName(i) == "Render B")
            renderB = i;
    ASSERT_EQ(renderB, 1);
    // With MIDI program changes on, taking the choice's echo for one would load "2 render".
    {
        const auto state = HeadlessHost::withoutWrapperData(host.getState());
        auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
        ASSERT_NE(xml, nullptr);
        xml->setAttribute("isMidiEnabled", "1");
        xml->setAttribute("isMidiProgramChangeEnabled", "1");
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        ASSERT_TRUE(host.setState(edited));
    }
    const juce::AudioBuffer<float> silence(2, 256);
    host.render(silence); // this thread has processed

    // Host programs are ignored during the instance's first second.
    std::this_thread::sleep_until(loadedAt + std::chrono::milliseconds(1200));
    plugin->setCurrentProgram(renderB);
    host.render(silence);
    bool loaded = false;
    loaded = quorin::test::pumpUntil([&] { return std::abs(sorvelStateOutputGain(host) - 6.0) < 1.0e-3; });
    EXPECT_TRUE(loaded) << sorvelStateOutputGain(host);
    host.render(silence);
    // A MIDI program change the echo was taken for loads on the plug-in's message thread.
    ASSERT_TRUE(marker.handledSoFar());
    EXPECT_NEAR(sorvelStateOutputGain(host), 6.0, 1.0e-3);

    host.unload();
    bank.deleteRecursively();
    midiPrograms.deleteRecursively();
}
} // namespace

#endif
