// Where Sorvel calls its host, as a VST3 host that drives the plug-in's interfaces directly sees it:
// every request of the component handler on the host's UI thread (the thread that loaded the
// plug-in), the values the plug-in sets for itself in the host's controls, and a removal while the
// host waits for its UI thread. No editor is opened, so the host gives the plug-in no run loop.
#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/HostEditorWindow.h"
#include "hosts/vst3/XErrorGuard.h"
#include "tests/deliverables/SorvelHostFixture.h"
#include "tests/deliverables/SorvelMessageMarker.h"
#include "tests/support/PresetFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

using namespace quorin::host;

namespace
{
class SorvelHostSyncCalls : public quorin::host::test::SorvelHostFixture
{
protected:
    /** Plays until the host shows the value (or a time that only keeps a test from hanging runs
        out). */
    bool showsAfterPlaying(unsigned id, double expected)
    {
        for (int waited = 0; waited < quorin::test::onScreenEventMs; waited += 20)
        {
            if (std::abs(host.getShownValue(id) - expected) < 1.0e-4)
                return true;
            play(20);
        }
        return false;
    }

    /** Every parameter whose host control differs from what the processor plays, by title. */
    juce::StringArray shownDifferently(const std::map<unsigned, double>& shown)
    {
        const auto played = processorValues();
        juce::StringArray differing;
        for (int i = 0; i < numSorvelParameters; ++i)
        {
            const auto info = host.getParameterInfo(i);
            if (std::abs(shown.at(info.id) - played.at(info.id)) > 1.0e-5)
                differing.add(info.title + " shows " +
                              host.getParamStringByValue(info.id, shown.at(info.id)) + ", plays " +
                              host.getParamStringByValue(info.id, played.at(info.id)));
        }
        return differing;
    }

    /** The host's controls show what the processor plays, every parameter, once the blocks that
        carry the last changes have been played (a load's later values may follow its first). */
    void expectShowsWhatPlays(const char* when)
    {
        auto differing = shownDifferently(shownValues());
        for (int waited = 0; waited < quorin::test::onScreenEventMs && !differing.isEmpty(); waited += 20)
        {
            play(20);
            differing = shownDifferently(shownValues());
        }
        EXPECT_TRUE(differing.isEmpty()) << when << ":\n" << differing.joinIntoString("\n");
    }
};

// A fresh instance whose default preset sets values, a session state loaded, a learnt MIDI
// controller, a MIDI program change and the removal: the host hears what changed, always on its
// UI thread.
TEST_F(SorvelHostSyncCalls, everyRequestComesOnTheHostsUiThread)
{
    const auto start = quorin::test::writePreset(
        presets.getChildFile("Start.bvpreset"),
        std::map<juce::String, double>{
            {"outputGain", 3.0}, {"timesLink", 1.0}, {"syncLeft", 0.0}, {"timeLeft", 0.7}});
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/1 low.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -9.0}});
    quorin::test::writePreset(presets.getChildFile("MIDI Programs/2 mid.bvpreset"),
                              std::map<juce::String, double>{{"outputGain", -6.0}, {"syncRight", 1.0}});
    setDefaultPreset(start);

    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    const auto gain = idOf("Output Gain");
    EXPECT_NEAR(host.getShownValue(gain), quorin::host::test::sorvelOutputGain(3.0), 1.0e-4)
        << "the default preset";
    play(300);

    // The session's state on the UI thread: MIDI on, CC 20 learnt on Output Gain, the left side
    // synced, which the linked right side follows.
    const auto session = editedState(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.setAttribute("isMidiProgramChangeEnabled", "1");
            root.getChildByName("PARAMS")->setAttribute("syncLeft", "1.0");
            root.getChildByName("MIDIMAPPING")->setAttribute("outputGain", 20);
        });
    ASSERT_TRUE(host.loadPresetUnderStateLock(session));
    play(300);

    // The learnt controller, as hosts send controllers to a VST3 plug-in.
    const auto controller = host.findMidiControllerParameter(0, 20);
    ASSERT_TRUE(controller.has_value());
    ASSERT_TRUE(host.process({{*controller, 1.0}}));
    EXPECT_TRUE(showsAfterPlaying(gain, 1.0)) << "the host shows " << host.getShownValue(gain);

    // MIDI program change 1 (the second file of "MIDI Programs") through the program-change parameter.
    const auto programParameter = host.findProgramChange();
    ASSERT_TRUE(programParameter.has_value());
    const auto numPrograms = host.getRootProgramNames().size();
    ASSERT_GT(numPrograms, 1);
    ASSERT_TRUE(host.processAt({{{*programParameter, 1.0 / (numPrograms - 1.0)}, 10}}));
    EXPECT_TRUE(showsAfterPlaying(gain, quorin::host::test::sorvelOutputGain(-6.0)))
        << "the host shows " << host.getShownValue(gain);

    const auto requests = host.getHostRequests();
    EXPECT_GT(requests.edits, 0) << "the host heard the plug-in's changes as edits";
    EXPECT_EQ(requests.offHostThread, 0) << "requests off the host's UI thread";
    expectShowsWhatPlays("after the program change");

    host.unload();
    EXPECT_EQ(host.getHostRequests().offHostThread, 0) << "requests off the host's UI thread";
}

// The same while the editor is open, where the host has given its run loop, and after it closed.
TEST_F(SorvelHostSyncCalls, everyRequestComesOnTheHostsUiThreadWithTheEditorOpenedAndClosed)
{
    if (!HostEditorWindow::hasDisplay())
        GTEST_SKIP() << "no display";
    XErrorGuard::install();
    const auto xErrors = XErrorGuard::count();
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    const auto gain = idOf("Output Gain");
    const auto learnt = editedState(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.getChildByName("MIDIMAPPING")->setAttribute("outputGain", 20);
        });
    ASSERT_TRUE(host.loadPresetUnderStateLock(learnt));
    const auto controller = host.findMidiControllerParameter(0, 20);
    ASSERT_TRUE(controller.has_value());

    juce::Component window;
    window.setSize(1200, 700);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(host.openEditor((unsigned long)(juce::pointer_sized_uint)window.getWindowHandle()));
    play(500);
    ASSERT_TRUE(host.usesRunLoop()) << "the plug-in took the host's run loop";
    ASSERT_TRUE(host.process({{*controller, 1.0}}));
    EXPECT_TRUE(showsAfterPlaying(gain, 1.0)) << "editor open: the host shows " << host.getShownValue(gain);
    EXPECT_EQ(host.getHostRequests().offHostThread, 0) << "editor open";

    host.closeEditor();
    play(300);
    ASSERT_TRUE(host.process({{*controller, 0.0}}));
    EXPECT_TRUE(showsAfterPlaying(gain, 0.0)) << "editor closed: the host shows " << host.getShownValue(gain);

    const auto requests = host.getHostRequests();
    EXPECT_GT(requests.edits, 0);
    EXPECT_EQ(requests.offHostThread, 0) << "editor closed";
    EXPECT_EQ(requests.misplacedRunLoopCalls, 0) << "the run loop called off its thread or from a handler";
    host.unload();
    EXPECT_EQ(host.getHostRequests().offHostThread, 0);
    EXPECT_EQ(XErrorGuard::count(), xErrors);
}

// A host that passes a request made off its UI thread to that thread and waits for it, while that
// thread removes the plug-in: the removal finishes.
TEST_F(SorvelHostSyncCalls, theRemovalFinishesWhileTheHostWaitsForItsUiThread)
{
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE)), "");
    const auto learnt = editedState(
        [](juce::XmlElement& root)
        {
            root.setAttribute("isMidiEnabled", "1");
            root.getChildByName("MIDIMAPPING")->setAttribute("outputGain", 20);
        });
    ASSERT_TRUE(host.setComponentState(learnt));
    ASSERT_TRUE(host.setControllerComponentState(learnt));
    const auto controller = host.findMidiControllerParameter(0, 20);
    ASSERT_TRUE(controller.has_value());

    // Beyond the bound the host gives up waiting (and counts it): the removal would have waited for
    // the request.
    host.waitForUiThreadOnForeignCalls(quorin::test::onScreenEventMs);
    ASSERT_TRUE(host.process({{*controller, 1.0}}));
    // The plug-in's message thread has reported the move, or is held by a request waiting here.
    quorin::host::test::SorvelMessageMarker marker;
    ASSERT_TRUE(marker.handledSoFar([&] { return host.getWaitingForeignCalls() > 0; }));

    host.unload();
    host.runUiThreadCalls();

    const auto requests = host.getHostRequests();
    EXPECT_EQ(requests.gaveUpWaiting, 0) << "the removal waited for a request that waited for it";
    EXPECT_EQ(requests.offHostThread, 0);
}

// A host that hands the controller no state shows its values as they come (as Ardour does for a
// new instance); a reset as Ardour makes it sets each control that differs from its default, and
// the plug-in's own consequences reach the host's controls.
TEST_F(SorvelHostSyncCalls, aFreshInstanceAndAResetShowWhatThePluginPlays)
{
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    play(200);
    expectShowsWhatPlays("a fresh instance");

    // A preset with free times loaded as a host loads one; the host re-reads its controls.
    const auto freeTimes =
        stateWith({{"syncLeft", "0.0"}, {"syncRight", "0.0"}, {"timeLeft", "0.5"}, {"timeRight", "0.5"}});
    ASSERT_TRUE(host.loadPresetUnderStateLock(freeTimes));
    play(200);

    const auto reset = resetShownToDefaults();
    ASSERT_FALSE(reset.empty());
    ASSERT_TRUE(host.process(reset));
    play(1000);

    expectShowsWhatPlays("after a reset");
    EXPECT_EQ(host.getHostRequests().offHostThread, 0);
}

// A host that shows the declared defaults until told otherwise (Ardour 7.3) shows the values the
// plug-in starts with, which are those defaults; a state the host gives afterwards is not undone.
TEST_F(SorvelHostSyncCalls, aHostShowingTheDeclaredDefaultsShowsTheStartValues)
{
    host.showDeclaredDefaultsAtLoad(true);
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    play(200);
    expectShowsWhatPlays("a fresh instance");

    const auto halfSecond = editedState([](juce::XmlElement& root)
                                        { root.getChildByName("PARAMS")->setAttribute("timeLeft", "0.5"); });
    host.unload();
    ASSERT_EQ(host.load(juce::File(SORVEL_VST3_BUNDLE), 48000.0, 256, false), "");
    ASSERT_TRUE(host.loadPresetUnderStateLock(halfSecond));
    play(200);
    expectShowsWhatPlays("after a state");
    EXPECT_EQ(host.getHostRequests().offHostThread, 0);
}
} // namespace

#endif
