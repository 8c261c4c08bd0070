#include "framework/processor/ProcessorListenerRelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace quorin;

namespace
{
struct CountingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override
    {
        ++changes;
        if (onChange)
            onChange();
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestures; }

    std::atomic<int> changes{0}, gestures{0};
    std::function<void()> onChange;
};

TEST(ProcessorListenerRelay, forwardsToTheListenerAttachedAndToNoneOnceDetached)
{
    ProcessorListenerRelay relay;
    CountingListener listener;
    relay.audioProcessorParameterChanged(nullptr, 0, 0.5f);
    relay.attach(&listener);
    relay.audioProcessorParameterChanged(nullptr, 0, 0.5f);
    relay.audioProcessorChanged(nullptr, juce::AudioProcessorListener::ChangeDetails{});
    relay.audioProcessorParameterChangeGestureBegin(nullptr, 1);
    relay.audioProcessorParameterChangeGestureEnd(nullptr, 1);
    EXPECT_EQ(listener.changes.load(), 2);
    EXPECT_EQ(listener.gestures.load(), 2);

    // Detaching from inside a report on the same thread returns (it waits for no report of its own).
    listener.onChange = [&] { relay.detach(); };
    relay.audioProcessorParameterChanged(nullptr, 0, 0.5f);
    listener.onChange = nullptr;
    relay.audioProcessorParameterChanged(nullptr, 0, 0.5f);
    EXPECT_EQ(listener.changes.load(), 3);
}

// A report in flight on another thread (the audio thread) when the controller detaches: the detach
// returns only once that report has finished, and no report reaches the listener after it.
TEST(ProcessorListenerRelay, detachingWaitsForAReportInFlightOnAnotherThread)
{
    ProcessorListenerRelay relay;
    CountingListener listener;
    std::atomic<bool> entered{false}, finished{false}, stop{false};
    std::atomic<int> reportsMade{0};
    listener.onChange = [&]
    {
        if (!entered.exchange(true))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
        }
    };
    relay.attach(&listener);
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                relay.audioProcessorParameterChanged(nullptr, 0, 0.5f);
                ++reportsMade;
            }
        });
    while (!entered.load())
        std::this_thread::yield();
    relay.detach();
    EXPECT_TRUE(finished.load());
    const auto heard = listener.changes.load();
    // Two reports more begun and ended: at least one was made wholly after the detach.
    const auto madeAtDetach = reportsMade.load();
    while (reportsMade.load() < madeAtDetach + 2)
        std::this_thread::yield();
    EXPECT_EQ(listener.changes.load(), heard) << "a report after the detach";
    stop = true;
    audio.join();
}
} // namespace
