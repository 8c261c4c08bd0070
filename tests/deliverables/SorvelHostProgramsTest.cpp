// Sorvel's programs and state loads as a VST3 host that drives the plug-in's interfaces directly
// meets them: the program-change parameter and its program list, and a preset loaded with the
// host's state lock held.
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/deliverables/SorvelUserBank.h"
#include "tests/support/PresetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
/** Output Gain runs linearly from -12 dB to +12 dB. */
double outputGainNormalised(double decibels)
{
    return (decibels + 12.0) / 24.0;
}

class SorvelHostPrograms : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every preset here is the user's, so the host programs and the MIDI programs are known.
        presets = quorin::host::test::sorvelUserPresets();
        presets.deleteRecursively();
        writePreset("Host A.bvpreset", 9.0);
        writePreset("Host B.bvpreset", 6.0);
        writePreset("MIDI Programs/1 low.bvpreset", -9.0);
        writePreset("MIDI Programs/2 mid.bvpreset", -6.0);
        writePreset("MIDI Programs/10 high.bvpreset", -3.0);
        ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
        loadedAt = std::chrono::steady_clock::now();
        for (int i = 0; i < host.getParameterCount(); ++i)
            if (host.getParameterInfo(i).title == "Output Gain")
                outputGain = host.getParameterInfo(i).id;
    }

    void TearDown() override
    {
        host.unload();
        presets.deleteRecursively();
    }

    void writePreset(const juce::String& path, double outputGainDecibels)
    {
        quorin::test::writePreset(presets.getChildFile(path),
                                  std::map<juce::String, double>{{"outputGain", outputGainDecibels}});
    }

    /** Turns MIDI and MIDI program changes on or off through the instance's state. */
    void setProgramChangesEnabled(bool enabled)
    {
        const auto state = HeadlessHost::withoutWrapperData(host.getComponentState());
        auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
        ASSERT_NE(xml, nullptr);
        xml->setAttribute("isMidiEnabled", "1");
        xml->setAttribute("isMidiProgramChangeEnabled", enabled ? "1" : "0");
        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary(*xml, changed);
        ASSERT_TRUE(host.setComponentState(changed));
        ASSERT_TRUE(host.setControllerComponentState(changed));
    }

    /** A program as Ardour sends it: the program over the last program of the list, given to the
        controller on the audio thread and put in the next block's parameter changes. */
    void sendProgramChangeAsArdour(unsigned programParameter, int program, int numPrograms)
    {
        const auto value = (double)((float)program / ((float)numPrograms - 1.0f));
        host.setParamNormalized(programParameter, value);
        ASSERT_TRUE(host.processAt({{{programParameter, value}, 10}}));
    }

    /** Waits until Output Gain, as the controller has it, reaches the value. */
    bool outputGainBecomes(double decibels, int timeoutMs = 4000)
    {
        const auto expected = outputGainNormalised(decibels);
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            if (std::abs(host.getParamNormalized(outputGain) - expected) < 1.0e-4)
                return true;
            // The host keeps processing: the plug-in's own changes reach the controller with the blocks.
            host.process({});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    void waitUntilProgramsAreAccepted()
    {
        // Host programs are ignored during the instance's first second.
        std::this_thread::sleep_until(loadedAt + std::chrono::milliseconds(1200));
    }

    juce::File presets;
    std::chrono::steady_clock::time_point loadedAt;
    Vst3InterfaceHost host;
    unsigned outputGain = 0;
};

TEST_F(SorvelHostPrograms, aMidiProgramChangeSentThroughTheProgramChangeParameterLoadsThatMidiProgram)
{
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value()) << "hosts pass MIDI program changes only through it";
    const auto names = host.getRootProgramNames();
    ASSERT_EQ(names.size(), 5) << "the program list is the host programs: " << names.joinIntoString(", ");
    ASSERT_TRUE(names.contains("Host A") && names.contains("Host B")) << names.joinIntoString(", ");
    ASSERT_TRUE(host.process({})); // the host's audio thread has been running

    // Disabled program changes are ignored.
    setProgramChangesEnabled(false);
    sendProgramChangeAsArdour(*programParameter, 1, names.size());
    EXPECT_FALSE(outputGainBecomes(-6.0, 600));

    // Enabled, program n is the n-th file of "MIDI Programs" in natural order.
    setProgramChangesEnabled(true);
    const struct
    {
        int program;
        double decibels;
    } cases[] = {{1, -6.0}, {2, -3.0}, {0, -9.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("program " + juce::String(c.program));
        sendProgramChangeAsArdour(*programParameter, c.program, names.size());
        EXPECT_TRUE(outputGainBecomes(c.decibels)) << host.getParamNormalized(outputGain);
    }
}

TEST_F(SorvelHostPrograms, aChoiceFromTheHostsProgramMenuLoadsThatHostProgramAndNoMidiProgram)
{
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value());
    const auto names = host.getRootProgramNames();
    const int hostB = names.indexOf("Host B");
    ASSERT_GE(hostB, 0) << names.joinIntoString(", ");
    ASSERT_TRUE(host.process({}));
    setProgramChangesEnabled(true);
    waitUntilProgramsAreAccepted();

    // The menu choice reaches the controller on the host's GUI thread, then the processor too.
    const auto value = (double)((float)hostB / ((float)names.size() - 1.0f));
    std::thread([&] { host.setParamNormalized(*programParameter, value); }).join();
    ASSERT_TRUE(host.processAt({{{*programParameter, value}, 0}}));

    EXPECT_TRUE(outputGainBecomes(6.0)) << host.getParamNormalized(outputGain);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NEAR(host.getParamNormalized(outputGain), outputGainNormalised(6.0), 1.0e-4)
        << "the echo in the process data is no MIDI program change";
}

TEST_F(SorvelHostPrograms, aPresetLoadedUnderTheHostsStateLockWithNoViewReturnsAndTheHostShowsTheLoadedValues)
{
    // No view was ever opened, so the host gave the plug-in no run loop: the state calls come on
    // the host's thread, the plug-in's messages run on a thread of its own.
    ASSERT_TRUE(host.process({{outputGain, outputGainNormalised(-4.0)}}));
    const auto preset = host.getComponentState();
    ASSERT_TRUE(host.process({{outputGain, outputGainNormalised(3.0)}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = host.getHostRequests();

    ASSERT_TRUE(host.loadPresetUnderStateLock(preset));
    EXPECT_EQ(host.getHostRequests().reentered, 0) << "a host whose state lock is not reentrant freezes";
    EXPECT_NEAR(host.getParamNormalized(outputGain), outputGainNormalised(-4.0), 1.0e-4);
    EXPECT_NEAR(host.getShownValue(outputGain), outputGainNormalised(-4.0), 1.0e-4)
        << "the host's controls keep the values from before the load";

    // Nor later from the plug-in's own message thread, off the host's UI thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto after = host.getHostRequests();
    EXPECT_EQ(after.reentered, 0);
    EXPECT_EQ(after.offHostThread, before.offHostThread);
    EXPECT_NEAR(host.getShownValue(outputGain), outputGainNormalised(-4.0), 1.0e-4);
}
} // namespace

#endif
