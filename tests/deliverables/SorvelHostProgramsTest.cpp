// Sorvel's programs and state loads as a VST3 host that drives the plug-in's interfaces directly
// meets them: the program-change parameter and its program list, and a preset loaded with the
// host's state lock held.
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/deliverables/SorvelMessageMarker.h"
#include "tests/deliverables/SorvelUserBank.h"
#include "tests/support/PresetFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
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

/** The host's audio thread: one thread for the instance's life that runs each job it is given,
    one at a time, while the caller waits. */
class SorvelHostAudioThread
{
public:
    SorvelHostAudioThread() : worker([this] { run(); }) {}

    ~SorvelHostAudioThread()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        wake.notify_all();
        worker.join();
    }

    void call(std::function<void()> job)
    {
        std::unique_lock<std::mutex> guard(lock);
        pending = std::move(job);
        wake.notify_all();
        wake.wait(guard, [this] { return pending == nullptr; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;)
        {
            wake.wait(guard, [this] { return stopping || pending != nullptr; });
            if (pending == nullptr)
                return;
            pending();
            pending = nullptr;
            wake.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::function<void()> pending;
    bool stopping = false;
    std::thread worker;
};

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

    /** The program-change parameter's value of a program: the program over the last program of
        the list, as hosts compute it. */
    static double programValue(int program, int numPrograms)
    {
        return (double)((float)program / ((float)numPrograms - 1.0f));
    }

    /** One block on a thread of its own, as a host's audio thread processes; the test's thread
        stays the host's UI thread, which never processes. */
    void processOnAudioThread(const std::vector<std::pair<Vst3ParamChange, int>>& changes = {})
    {
        bool processed = false;
        audioThread.call([&] { processed = host.processAt(changes); });
        ASSERT_TRUE(processed);
    }

    /** A MIDI program change as a host turns it into the program-change parameter: a point in the
        next block's parameter changes, on the audio thread. */
    void sendProgramChange(unsigned programParameter, int program, int numPrograms)
    {
        processOnAudioThread({{{programParameter, programValue(program, numPrograms)}, 10}});
    }

    /** A program change as Ardour 7.3 sends it: given to the controller on the audio thread, then put
        in the block's parameter changes. To the plug-in that is a host program choice and its echo. */
    void sendProgramChangeAsArdour(unsigned programParameter, int program, int numPrograms)
    {
        const auto value = programValue(program, numPrograms);
        bool processed = false;
        audioThread.call(
            [&]
            {
                host.setParamNormalized(programParameter, value);
                processed = host.processAt({{{programParameter, value}, 10}});
            });
        ASSERT_TRUE(processed);
    }

    /** A choice from the host's program menu: the controller gets it on the host's UI thread; a host
        that echoes it sends it to the processor with its next block. */
    void chooseFromHostMenu(unsigned programParameter, int program, int numPrograms, bool echoed)
    {
        const auto value = programValue(program, numPrograms);
        ASSERT_TRUE(host.setParamNormalized(programParameter, value));
        processOnAudioThread(
            echoed ? std::vector<std::pair<Vst3ParamChange, int>>{{{programParameter, value}, 0}}
                   : std::vector<std::pair<Vst3ParamChange, int>>{});
    }

    /** Output Gain in decibels as the processor plays it: read from the component's state. */
    double playedOutputGain()
    {
        const auto state = HeadlessHost::withoutWrapperData(host.getComponentState());
        const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
        const auto* params = xml != nullptr ? xml->getChildByName("PARAMS") : nullptr;
        return params != nullptr ? params->getDoubleAttribute("outputGain", -100.0) : -100.0;
    }

    /** Waits until the processor plays Output Gain at this value. */
    bool playedOutputGainBecomes(double decibels, int timeoutMs = quorin::test::onScreenEventMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            if (std::abs(playedOutputGain() - decibels) < 1.0e-3)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    struct ProgramSetup
    {
        std::optional<unsigned> parameter;
        juce::StringArray names;
        int hostA = -1, hostB = -1;
    };

    /** The program-change parameter and the host's program list (Host A first, Host B second),
        with the host's audio thread running and program changes on. */
    void startWithProgramChangesOn(ProgramSetup& setup)
    {
        setup.parameter = host.findProgramChange();
        ASSERT_TRUE(setup.parameter.has_value());
        setup.names = host.getRootProgramNames();
        setup.hostA = setup.names.indexOf("Host A");
        setup.hostB = setup.names.indexOf("Host B");
        ASSERT_EQ(setup.hostA, 0) << setup.names.joinIntoString(", ");
        ASSERT_EQ(setup.hostB, 1) << setup.names.joinIntoString(", ");
        processOnAudioThread();
        setProgramChangesEnabled(true);
        waitUntilProgramsAreAccepted();
    }

    struct ProgramAndGain
    {
        int program;
        double decibels;
    };

    /** Sends each MIDI program change in turn; each plays its MIDI program's Output Gain. */
    void expectProgramChangesPlay(unsigned programParameter, int numPrograms,
                                  std::initializer_list<ProgramAndGain> cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE("program " + juce::String(c.program));
            sendProgramChange(programParameter, c.program, numPrograms);
            EXPECT_TRUE(playedOutputGainBecomes(c.decibels)) << playedOutputGain();
        }
    }

    /** Whether Output Gain still plays at this value once the plug-in has handled what it was
        given so far (a load it queued included). */
    bool playedOutputGainStays(double decibels)
    {
        EXPECT_TRUE(marker.handledSoFar());
        return std::abs(playedOutputGain() - decibels) < 1.0e-3;
    }

    /** Waits until Output Gain, as the controller has it, reaches the value. */
    bool outputGainBecomes(double decibels, int timeoutMs = quorin::test::onScreenEventMs)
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
    quorin::host::test::SorvelMessageMarker marker;
    SorvelHostAudioThread audioThread;
    unsigned outputGain = 0;
};

TEST_F(SorvelHostPrograms, aMidiProgramChangeSentThroughTheProgramChangeParameterLoadsThatMidiProgram)
{
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value()) << "hosts pass MIDI program changes only through it";
    const auto names = host.getRootProgramNames();
    ASSERT_EQ(names.size(), 5) << "the program list is the host programs: " << names.joinIntoString(", ");
    ASSERT_TRUE(names.contains("Host A") && names.contains("Host B")) << names.joinIntoString(", ");
    processOnAudioThread(); // the host's audio thread has been running

    // Disabled program changes are ignored.
    setProgramChangesEnabled(false);
    sendProgramChange(*programParameter, 1, names.size());
    EXPECT_FALSE(playedOutputGainBecomes(-6.0, 600));

    // Enabled, program n is the n-th file of "MIDI Programs" in natural order.
    setProgramChangesEnabled(true);
    expectProgramChangesPlay(*programParameter, names.size(), {{1, -6.0}, {2, -3.0}, {0, -9.0}});
}

// Hosts hand the processor's output parameter changes back to the controller a while later, and
// JUCE's controller sets the processor from it while the transport stands. A value handed back
// after a second program change moved the parameter on sets nothing back; the host's own values
// still set it, the one sent out before included once the host has moved on.
TEST_F(SorvelHostPrograms, aValueTheProcessorSentOutAndChangedSinceSetsNothingBack)
{
    ProgramSetup setup;
    ASSERT_NO_FATAL_FAILURE(startWithProgramChangesOn(setup));
    const auto& [programParameter, names, hostA, hostB] = setup;

    sendProgramChange(*programParameter, 1, names.size());
    ASSERT_TRUE(playedOutputGainBecomes(-6.0)) << playedOutputGain();
    processOnAudioThread(); // the block that sends the program's values out
    sendProgramChange(*programParameter, 2, names.size());
    ASSERT_TRUE(playedOutputGainBecomes(-3.0)) << playedOutputGain();
    // The controller holds the second program's values (as after a host re-read them) when the
    // first one's value comes back.
    ASSERT_TRUE(host.setControllerComponentState(host.getComponentState()));

    // On a slow machine the second program's values may go out with its own block: the host has
    // heard them, and the first one's value is then no echo of the latest. Only the host's own
    // values are checked then.
    if (std::abs(host.getShownValue(outputGain) - outputGainNormalised(-6.0)) < 1.0e-6)
    {
        ASSERT_TRUE(host.setParamNormalized(outputGain, outputGainNormalised(-6.0)));
        EXPECT_TRUE(playedOutputGainStays(-3.0)) << playedOutputGain();
    }
    ASSERT_TRUE(host.setParamNormalized(outputGain, outputGainNormalised(-4.0)));
    EXPECT_TRUE(playedOutputGainBecomes(-4.0)) << playedOutputGain();
    // Once the host has moved on, the value sent out before is the host's own again.
    ASSERT_TRUE(host.setParamNormalized(outputGain, outputGainNormalised(-6.0)));
    EXPECT_TRUE(playedOutputGainBecomes(-6.0)) << playedOutputGain();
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
    // A program the echo loaded would reach the controller with the block after its load.
    ASSERT_TRUE(marker.handledSoFar());
    ASSERT_TRUE(host.process({}));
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
    ASSERT_TRUE(marker.handledSoFar()) << "what the blocks queued has gone out before the count";
    const auto before = host.getHostRequests();

    ASSERT_TRUE(host.loadPresetUnderStateLock(preset));
    EXPECT_EQ(host.getHostRequests().reentered, 0) << "a host whose state lock is not reentrant freezes";
    EXPECT_NEAR(host.getParamNormalized(outputGain), outputGainNormalised(-4.0), 1.0e-4);
    EXPECT_NEAR(host.getShownValue(outputGain), outputGainNormalised(-4.0), 1.0e-4)
        << "the host's controls keep the values from before the load";

    // Nor later from the plug-in's own message thread, off the host's UI thread.
    ASSERT_TRUE(marker.handledSoFar());
    const auto after = host.getHostRequests();
    EXPECT_EQ(after.reentered, 0);
    EXPECT_EQ(after.offHostThread, before.offHostThread);
    EXPECT_NEAR(host.getShownValue(outputGain), outputGainNormalised(-4.0), 1.0e-4);
}
// A session reopened as Ardour does: the state handed to the component and to the controller on
// the host's UI thread, which never processes. The program it names is no host choice, so the
// program change of the same number that follows is a MIDI program change.
TEST_F(SorvelHostPrograms, aProgramChangeAfterAStateNamingThatHostProgramLoadsItsMidiProgram)
{
    ProgramSetup setup;
    ASSERT_NO_FATAL_FAILURE(startWithProgramChangesOn(setup));
    const auto& [programParameter, names, hostA, hostB] = setup;

    chooseFromHostMenu(*programParameter, hostB, names.size(), true);
    ASSERT_TRUE(playedOutputGainBecomes(6.0)) << playedOutputGain();
    const auto session = host.getComponentState();
    chooseFromHostMenu(*programParameter, hostA, names.size(), true);
    ASSERT_TRUE(playedOutputGainBecomes(9.0)) << playedOutputGain();

    ASSERT_TRUE(host.setComponentState(session));
    ASSERT_TRUE(host.setControllerComponentState(session));
    ASSERT_TRUE(playedOutputGainBecomes(6.0)) << playedOutputGain();
    EXPECT_NEAR(host.getParamNormalized(*programParameter), programValue(hostB, names.size()), 1.0e-6)
        << "the controller shows the state's program";
    processOnAudioThread();

    // Program change 1 loads the second file of "MIDI Programs", whatever host program 1 is.
    sendProgramChange(*programParameter, hostB, names.size());
    EXPECT_TRUE(playedOutputGainBecomes(-6.0)) << playedOutputGain();
}

// Ardour never sends its program menu's choice to the processor. Nothing of that choice lingers:
// the program changes that follow load their MIDI programs, the same number included.
TEST_F(SorvelHostPrograms, afterAnUnechoedHostMenuChoiceProgramChangesLoadTheirMidiPrograms)
{
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value());
    const auto names = host.getRootProgramNames();
    const int hostB = names.indexOf("Host B");
    ASSERT_EQ(hostB, 1) << names.joinIntoString(", ");
    processOnAudioThread();
    setProgramChangesEnabled(true);
    waitUntilProgramsAreAccepted();

    chooseFromHostMenu(*programParameter, hostB, names.size(), false);
    ASSERT_TRUE(playedOutputGainBecomes(6.0)) << playedOutputGain();
    processOnAudioThread(); // the host's audio runs on
    processOnAudioThread();

    expectProgramChangesPlay(*programParameter, names.size(), {{hostB, -6.0}, {0, -9.0}, {2, -3.0}});
}

// The host's echo of its menu choice is recognised whether or not the choice changes the
// controller's value, so a host program chosen after a program change stays what plays.
TEST_F(SorvelHostPrograms, aHostProgramChosenAfterAProgramChangeLoadsAndStays)
{
    ProgramSetup setup;
    ASSERT_NO_FATAL_FAILURE(startWithProgramChangesOn(setup));
    const auto& [programParameter, names, hostA, hostB] = setup;

    // As in Ardour: host program B, a program change (Ardour gives the controller program 0 too),
    // then host program 0 from the menu, echoed.
    chooseFromHostMenu(*programParameter, hostB, names.size(), true);
    ASSERT_TRUE(playedOutputGainBecomes(6.0)) << playedOutputGain();
    sendProgramChangeAsArdour(*programParameter, 0, names.size());
    ASSERT_TRUE(marker.handledSoFar()) << "what the program change queued has landed";
    chooseFromHostMenu(*programParameter, hostA, names.size(), true);
    EXPECT_TRUE(playedOutputGainBecomes(9.0)) << playedOutputGain();
    EXPECT_TRUE(playedOutputGainStays(9.0)) << playedOutputGain();

    // A program change that reaches the processor alone loads MIDI program 0; host program 0,
    // chosen again after it, loads again and stays.
    sendProgramChange(*programParameter, 0, names.size());
    ASSERT_TRUE(playedOutputGainBecomes(-9.0)) << playedOutputGain();
    chooseFromHostMenu(*programParameter, hostA, names.size(), true);
    EXPECT_TRUE(playedOutputGainBecomes(9.0)) << playedOutputGain();
    EXPECT_TRUE(playedOutputGainStays(9.0)) << playedOutputGain();
}
// A preset saved after the host read the list is no host program; while it plays, the host's
// program 0 is still a choice that loads.
TEST_F(SorvelHostPrograms, hostProgramZeroLoadsWhileAPresetOutsideTheHostsListPlays)
{
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value());
    const auto names = host.getRootProgramNames();
    ASSERT_EQ(names.indexOf("Host A"), 0) << names.joinIntoString(", ");
    processOnAudioThread();
    waitUntilProgramsAreAccepted();

    writePreset("Later.bvpreset", -12.0);
    const auto state = HeadlessHost::withoutWrapperData(host.getComponentState());
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int)state.getSize());
    ASSERT_NE(xml, nullptr);
    // A session saved while that preset played: its values and a reference to it.
    auto* params = xml->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    params->setAttribute("outputGain", -12.0);
    auto* last = xml->createNewChildElement("lastPreset");
    last->setAttribute("root", "USER");
    last->setAttribute("path", "Later.bvpreset");
    last->setAttribute("dirty", "0");
    juce::MemoryBlock session;
    juce::AudioProcessor::copyXmlToBinary(*xml, session);
    ASSERT_TRUE(host.setComponentState(session));
    ASSERT_TRUE(host.setControllerComponentState(session));
    ASSERT_TRUE(playedOutputGainBecomes(-12.0)) << playedOutputGain();

    chooseFromHostMenu(*programParameter, 0, names.size(), true);
    EXPECT_TRUE(playedOutputGainBecomes(9.0)) << playedOutputGain();
}
} // namespace

#endif
