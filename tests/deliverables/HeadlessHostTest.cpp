/*
 * Checks HeadlessHost against the built test plug-in, a probe plug-in and bundles made to fail. It
 * covers parameter listing and lookup, rendering in any block size, automation, MIDI and transport
 * timing, and state as bytes and as files. The fixture loads the test bundle again for each test,
 * so parameter changes never carry over between tests. The free tests check how the wrapper's
 * trailer is cut from state blocks, and that each way of running the message loop refuses to run
 * inside a callback of that loop.
 */
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/MessageLoop.h"
#include "hosts/vst3/SignalMeasure.h"
#include "hosts/vst3/TestSignal.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace quorin::host;

namespace
{
class HeadlessHostTest : public testing::Test
{
protected:
    // load answers an empty string on success and a message otherwise, so a failed load stops the
    // test and prints the reason.
    void SetUp() override { ASSERT_EQ(host.load(juce::File(QUORIN_TEST_PLUGIN_BUNDLE)), ""); }

    /** A normalised value other than the current one that survives the parameter's quantisation. */
    static float otherValue(const ParameterInfo& p) { return p.value < 0.5f ? 1.0f : 0.0f; }

    HeadlessHost host;
};

TEST_F(HeadlessHostTest, LoadsTheTestPluginAsAStereoEffectAndListsItsParameters)
{
    EXPECT_EQ(host.numInputChannels(), 2);
    EXPECT_EQ(host.numOutputChannels(), 2);
    EXPECT_TRUE(host.pluginName().isNotEmpty());

    const auto list = host.parameters();
    // parameters(true) also lists the controller parameters that the wrapper adds, so the default
    // list must be strictly shorter.
    EXPECT_LT(list.size(), host.parameters(true).size()) << "the wrapper's MIDI CC stand-ins are left out";
    for (const auto& p : list)
    {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_FALSE(p.midiController);
        EXPECT_TRUE(p.name.isNotEmpty());
        EXPECT_GE(p.value, 0.0f);
        EXPECT_LE(p.value, 1.0f);
        EXPECT_GE(p.defaultValue, 0.0f);
        EXPECT_LE(p.defaultValue, 1.0f);
        // Each listed name must find its own index, both as given and upper-cased, so lookup by
        // name ignores case.
        EXPECT_EQ(host.findParameter(p.name), p.index);
        EXPECT_EQ(host.findParameter(p.name.toUpperCase()), p.index);
    }
    ASSERT_EQ(list.size(), 5u) << "gain, mix, mode, invert and the wrapper's bypass";
    EXPECT_TRUE(list.back().bypass);
    for (const auto& p : list)
        EXPECT_EQ(host.findParameter(p.id), p.index) << p.name;
}

TEST_F(HeadlessHostTest, ReportsBundlesItCannotLoad)
{
    // createTempFile names a path that does not exist yet. It is made a directory here, and the
    // whole folder is removed at the end.
    const auto folder = juce::File::createTempFile("not-a-bundle.vst3");
    ASSERT_TRUE(folder.createDirectory());
    // A bundle whose module is no library at all.
    const auto emptyModule = folder.getChildFile("empty.vst3");
    ASSERT_TRUE(emptyModule.getChildFile("Contents/x86_64-linux/empty.so").create());
    for (const auto& path : {folder.getChildFile("missing.vst3"), folder, emptyModule})
    {
        SCOPED_TRACE(path.getFullPathName().toStdString());
        HeadlessHost other;
        EXPECT_NE(other.load(path), "");
        EXPECT_FALSE(other.isLoaded());
        // A failed load leaves the host unloaded, and a render then gives an empty buffer instead
        // of output.
        EXPECT_EQ(other.render(TestSignal::impulse(2, 100)).getNumSamples(), 0);
    }
    folder.deleteRecursively();
}

TEST_F(HeadlessHostTest, BlockSizeChangesNothingButTheChunking)
{
    const auto input = TestSignal::noise(2, 10000);
    RenderOptions reference;
    reference.blockSize = 512;
    reference.tailSeconds = 0.01;
    const auto expected = host.render(input, reference);
    ASSERT_EQ(expected.getNumChannels(), 2);
    // The 10000 input samples are followed by 0.01 s of tail. That tail is 480 samples, and 0.01 ×
    // 48000 = 480, so renders run at 48 kHz by default.
    ASSERT_EQ(expected.getNumSamples(), 10000 + 480);

    // The block sizes range from a single sample to 4096. 7 and 333 divide neither 10000 nor
    // 10480, so every render ends on a partial block.
    for (int blockSize : {1, 7, 333, 4096})
    {
        SCOPED_TRACE(blockSize);
        auto options = reference;
        options.blockSize = blockSize;
        const auto output = host.render(input, options);
        ASSERT_EQ(output.getNumSamples(), expected.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_NEAR(output.getSample(ch, i), expected.getSample(ch, i), 1.0e-5f)
                    << "channel " << ch << " at " << i;
    }
}

TEST_F(HeadlessHostTest, AMonoInputFeedsEveryInput)
{
    const auto output = host.render(TestSignal::impulse(1, 2000, 100));
    ASSERT_EQ(output.getNumChannels(), 2);
    // Equal peaks on both outputs show that the one input channel reached both of the effect's
    // inputs.
    EXPECT_EQ(SignalMeasure::peak(output, 0), SignalMeasure::peak(output, 1));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(output.getSample(ch, i)));
}

TEST_F(HeadlessHostTest, AutomatedValueReachesThePluginAndSurvivesItsState)
{
    const auto p = host.parameter(host.findParameter("Gain"));
    ASSERT_TRUE(p.has_value());
    // If the current value is 0.3 the target is 1.0, and if it is 0.8 the target is 0.0.
    const auto target = otherValue(*p);

    RenderOptions options;
    options.transport.playing = true;
    options.automation = {{0.05, p->index, target}};
    host.render(TestSignal::impulse(2, 4800), options);
    EXPECT_FLOAT_EQ(host.getParameter(p->index), target);

    // The state comes from the processor, so restoring it proves the processor got the change.
    const auto state = host.getState();
    ASSERT_GT(state.getSize(), 0u);
    // The old value is put back and a block is rendered, so the processor sees something other
    // than the target before the state is restored.
    host.setParameter(p->index, p->value);
    host.render(TestSignal::silence(2, 512));
    ASSERT_TRUE(host.setState(state));
    EXPECT_FLOAT_EQ(host.getParameter(p->index), target);
    // Saving straight after a restore must give identical bytes, so a restore loses nothing that
    // the processor saves.
    EXPECT_EQ(host.getState(), state) << "saving a restored state gives the same bytes";

    const auto file = juce::File::createTempFile("state");
    EXPECT_EQ(host.saveState(file), "");
    host.setParameter(p->index, p->value);
    EXPECT_EQ(host.loadState(file), "");
    EXPECT_FLOAT_EQ(host.getParameter(p->index), target);
    file.deleteFile();
    // Once the file is deleted, loadState must answer with a message.
    EXPECT_NE(host.loadState(file), "");
}

TEST_F(HeadlessHostTest, SetsParametersByTextOnlyWhereThePluginParsesTexts)
{
    for (const auto& p : host.parameters())
    {
        SCOPED_TRACE(p.name.toStdString());
        // Each parameter is set by name to the text it shows at its maximum. A value comes back
        // only where textsByValue says the plug-in parses texts.
        const auto value = host.setParameterText(p.name, p.maxText);
        ASSERT_EQ(value.has_value(), p.textsByValue);
        if (!p.textsByValue)
            continue;
        EXPECT_NEAR(*value, 1.0f, 0.01f);
        EXPECT_EQ(host.getParameterText(p.index), p.maxText);
        EXPECT_TRUE(host.setParameterText(p.index, p.minText).has_value());
        EXPECT_EQ(host.getParameterText(p.index), p.minText);
    }
    // An unknown name gives no value, and a negative index is refused.
    EXPECT_FALSE(host.setParameterText("no such parameter", "1").has_value());
    EXPECT_FALSE(host.setParameter(-1, 0.5f));
}

TEST(HeadlessHostProbe, DeliversTransportAutomationAndMidiOnTheirSamples)
{
    HeadlessHost host;
    ASSERT_EQ(host.load(juce::File(QUORIN_TEST_PLUGIN_BUNDLE).getSiblingFile("QuorinHostProbe.vst3")), "");
    const auto level = host.findParameter("Level");
    ASSERT_GE(level, 0);

    RenderOptions options;
    options.transport = {120.0, 4, 4, true, false, 1.0};
    options.automation = {{0.02, level, 0.5f}, {0.01, level, 0.75f}}; // out of order on purpose
    options.midi = {{0.005, juce::MidiMessage::controllerEvent(1, 7, 100)},
                    {0.015, juce::MidiMessage::programChange(1, 5)}};
    // At 48 kHz the automation points fall at samples 480 (0.75) and 960 (0.5), so the host must
    // deliver them in time order. Before sample 480, Level keeps 0.25.
    const auto exact = host.render(TestSignal::silence(2, 4800), options);
    for (auto [sample, value] :
         {std::pair{479, 0.25f}, {480, 0.75f}, {959, 0.75f}, {960, 0.5f}, {4799, 0.5f}})
        EXPECT_EQ(exact.getSample(0, sample), value) << "level at " << sample;
    EXPECT_NEAR(exact.getSample(1, 0), 2.0f, 1.0e-6f) << "one second in at 120 bpm is quarter 2";
    // A quarter lasts 0.5 s, which is 24000 samples, so each sample adds 1/24000 of a quarter and
    // the last sample reads about 2.2.
    EXPECT_NEAR(exact.getSample(1, 4799), 2.0f + 4799.0f / 24000.0f, 1.0e-5f);
    // The MIDI events stand out on channel 1, each on its own sample: 0.005 × 48000 = 240 and
    // 0.015 × 48000 = 720.
    EXPECT_EQ(SignalMeasure::peaks(exact, 1, 500.0f, 1), (std::vector<int>{240, 720}));
    EXPECT_NEAR(exact.getSample(1, 240), 1007.1f, 1.0e-3f);
    EXPECT_EQ(exact.getSample(1, 720), 2005.0f);

    // Without splitting, JUCE's hosting applies changes and controllers at their block's start.
    options.transport.playing = false;
    options.sampleAccurateEvents = false;
    const auto blockwise = host.render(TestSignal::silence(2, 4800), options);
    // These readings fit 512-sample blocks. The change at 480 lands at block start 0, and the
    // change at 960 lands at 512.
    EXPECT_EQ(blockwise.getSample(0, 0), 0.75f);
    EXPECT_EQ(blockwise.getSample(0, 512), 0.5f);
    // The controller at 240 moves to its block's start, 0, while the program change stays on
    // sample 720.
    EXPECT_EQ(SignalMeasure::peaks(blockwise, 1, 500.0f, 1), (std::vector<int>{0, 720}));
    EXPECT_EQ(blockwise.getSample(1, 1), -1.0f) << "stopped";

    // Once the wrapper's trailer is cut, the probe's own state is left, and it is a single float.
    EXPECT_EQ(HeadlessHost::withoutWrapperData(host.getState()).getSize(), sizeof(float));
}

TEST(HeadlessHostState, WrapperDataIsCutOnlyWhenItsTrailerIsWhole)
{
    const juce::String tag("JUCEPrivateData");
    // Each block is laid out as processor bytes, a zero 64-bit value, two bytes of wrapper data,
    // their declared size, then the tag.
    const auto stateWith = [&](const juce::String& processor, juce::uint64 declaredSize)
    {
        juce::MemoryOutputStream out;
        out << processor;
        out.writeInt64(0);
        out << "ab";
        out.writeInt64((juce::int64)declaredSize);
        out << tag;
        return out.getMemoryBlock();
    };
    const auto text = [](const juce::MemoryBlock& b) { return b.toString().toStdString(); };

    // A declared size of 2 matches "ab", so the trailer is cut and only the processor text
    // remains.
    EXPECT_EQ(text(HeadlessHost::withoutWrapperData(stateWith("<state/>", 2))), "<state/>");
    // A declared size of 1000 is larger than the whole block, so the block comes back unchanged.
    const auto overlong = stateWith("x", 1000);
    EXPECT_EQ(HeadlessHost::withoutWrapperData(overlong), overlong);
    const juce::MemoryBlock plain("plain", 5);
    EXPECT_EQ(HeadlessHost::withoutWrapperData(plain), plain);
}
} // namespace

namespace
{
// JUCE's Linux dispatch is not re-entrant: every way our hosts and tests run the loop refuses to
// run inside a callback of it, a message it dispatched or work it runs between messages, and says so.
TEST(HostMessageLoop, EveryWayToRunTheLoopRefusesInsideACallbackOfIt)
{
    const std::vector<std::pair<const char*, std::function<void()>>> loops{
        {"HeadlessHost::pump", [] { HeadlessHost::pump(30); }},
        {"MessageLoop::runFor", [] { quorin::MessageLoop::runFor(30); }},
        {"MessageLoop::runRounds", [] { quorin::MessageLoop::runRounds(30); }},
    };
    const std::vector<std::pair<const char*, std::function<void(std::function<void()>)>>> callbacks{
        {"a posted message",
         [](std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); }},
        {"top-level work",
         [](std::function<void()> call) { quorin::MessageLoop::atTopLevel(1, std::move(call)); }},
    };
    for (const auto& [loopName, runLoop] : loops)
        for (const auto& [callbackName, post] : callbacks)
        {
            SCOPED_TRACE(std::string(loopName) + " in " + callbackName);
            quorin::test::ExpectedJuceAssertions assertions;
            bool done = false, inside = false, laterMessageRan = false, sawLaterMessage = true;
            post(
                [&]
                {
                    inside = quorin::MessageLoop::isDispatching();
                    // This message is posted from inside the callback. If the nested run had
                    // dispatched it, laterMessageRan would already be true when it is read.
                    juce::MessageManager::callAsync([&] { laterMessageRan = true; });
                    runLoop();
                    sawLaterMessage = laterMessageRan;
                    done = true;
                });
            ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return done; }));
            EXPECT_TRUE(inside);
            EXPECT_FALSE(sawLaterMessage) << "the loop ran inside the callback";
            EXPECT_FALSE(quorin::MessageLoop::isDispatching());
#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
            // In builds that log assertions, each refusal logs exactly one assertion, and it comes
            // from MessageLoop.h.
            ASSERT_EQ(assertions.logged().size(), 1);
            EXPECT_TRUE(assertions.logged()[0].startsWith("MessageLoop.h:")) << assertions.logged()[0];
#endif
            // The message posted inside still runs once the top-level loop resumes, so the refusal
            // only postponed it.
            ASSERT_TRUE(quorin::test::runRoundsUntil([&] { return laterMessageRan; }));
        }
}
} // namespace
