#pragma once

#include "hosts/vst3/HeadlessHost.h"
#include "hosts/vst3/Vst3InterfaceHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#ifdef SORVEL_VST3_BUNDLE

namespace quorin::host::test
{
/**
    The sign a test waits for before it checks that something did NOT happen in Sorvel: the
    plug-in's message thread has handled whatever was queued to it before the call, so a load, a
    report or a request it would make has been made.

    Sorvel runs its own copy of JUCE, so a test cannot post into its message queue. A second
    instance of the bundle in this process shares that queue, and the poller that hands the audio
    thread's work to the message thread (which calls instances in the order they were made, so the
    checked one first). The marker is a move of a learnt MIDI controller in that second instance:
    its processor reports the move from the message thread, and the report reaches this host the
    next time it calls the controller on its UI thread. Each round waits for that report before the
    next is sent, and so lands in a later pass of the poller than the one before, after any message
    posted before the round began: a chain of such hand-overs is covered round by round. The checked
    instance sees nothing of it.
*/
class SorvelMessageMarker
{
public:
    ~SorvelMessageMarker() { marker.unload(); }

    /** Waits until the plug-in has handled what was queued before the call (rounds of the marker),
        or until stop () holds (a request that blocks the message thread). The time given only ends
        a hang. False when a round's report never came. */
    bool handledSoFar(const std::function<bool()>& stop = {}, int rounds = 3)
    {
        if (stop && stop())
            return true;
        if (!load())
            return false;
        for (int round = 0; round < rounds; ++round)
            if (!passRound(stop))
                return stop && stop();
        return true;
    }

private:
    static constexpr int learntController = 20;

    bool load()
    {
        if (gain.has_value())
            return true;
        if (const auto error = marker.load(juce::File(SORVEL_VST3_BUNDLE)); error.isNotEmpty())
        {
            ADD_FAILURE() << "the marker instance: " << error;
            return false;
        }
        // The processor's echoes never reach this controller, so only its reports count.
        marker.handOutputChangesOnUiTurn(true);
        const auto block = HeadlessHost::withoutWrapperData(marker.getComponentState());
        auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int)block.getSize());
        auto* mapping = xml != nullptr ? xml->getChildByName("MIDIMAPPING") : nullptr;
        if (mapping == nullptr)
        {
            ADD_FAILURE() << "the marker instance has no MIDI mapping in its state";
            return false;
        }
        xml->setAttribute("isMidiEnabled", "1");
        mapping->setAttribute("outputGain", learntController);
        juce::MemoryBlock learnt;
        juce::AudioProcessor::copyXmlToBinary(*xml, learnt);
        controller = marker.findMidiControllerParameter(0, learntController);
        for (int i = 0; i < marker.getParameterCount(); ++i)
        {
            const auto info = marker.getParameterInfo(i);
            if (info.title == "Output Gain")
                gain = info.id;
            else if (info.title == "Dry/Wet")
                dryWet = info.id;
        }
        if (!marker.setComponentState(learnt) || !marker.setControllerComponentState(learnt) ||
            !controller.has_value() || !gain.has_value())
        {
            ADD_FAILURE() << "the marker instance learns no controller";
            gain.reset();
            return false;
        }
        return true;
    }

    /** One move of the controller, and its report from the message thread. */
    bool passRound(const std::function<bool()>& stop)
    {
        marker.takePerformedEdits();
        high = !high;
        if (!marker.process({{*controller, high ? 1.0 : 0.0}}))
            return false;
        // A move the audio thread makes reaches the host only as the processor's report from the
        // message thread.
        bool reported = false;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(onScreenEventMs);
        while (std::chrono::steady_clock::now() < end)
        {
            // The host's own value, unchanged, on its UI thread: the controller sends what waits.
            marker.setParamNormalized(dryWet, marker.getParamNormalized(dryWet));
            for (const auto& [id, value] : marker.takePerformedEdits())
                reported = reported || id == *gain;
            if (reported || (stop && stop()))
                return reported;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static constexpr int onScreenEventMs = quorin::test::onScreenEventMs;

    Vst3InterfaceHost marker;
    std::optional<unsigned> controller, gain;
    unsigned dryWet = 0;
    bool high = false;
};
} // namespace quorin::host::test

#endif
