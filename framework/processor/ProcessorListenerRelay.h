#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace quorin
{
/**
    Forwards a processor's reports to the listener attached, if any: a plug-in wrapper's controller
    hears its processor through it. The relay stays registered with the processor for the
    processor's whole life (a listener removed while the processor reports on another thread would
    race JUCE's unlocked walk of its listener list), and the controller attaches and detaches.

    No lock at all, since reports come on the audio thread too: a report counts itself in flight
    before it reads the target, and detaching clears the target before it waits for the reports in
    flight on other threads, so no report that saw the target outlives the detach. A report running
    on the detaching thread itself (the controller detaching from inside a report) is not waited for.
*/
class ProcessorListenerRelay : public juce::AudioProcessorListener
{
public:
    void attach(juce::AudioProcessorListener* newTarget) noexcept { target.store(newTarget); }

    /** No report starts after this returns, and none runs on another thread. */
    void detach() noexcept
    {
        target.store(nullptr);
        const auto own = current.relay == this ? current.depth : 0;
        while (inFlight.load() > own)
            std::this_thread::yield();
    }

    /** Runs fn (target) for the target attached, if any, counted in flight. */
    template <typename Fn> void deliver(Fn&& fn)
    {
        ++inFlight;
        auto* t = target.load();
        if (t == nullptr)
        {
            --inFlight;
            return;
        }
        const auto outer = current;
        current = {this, outer.relay == this ? outer.depth + 1 : 1};
        fn(*t);
        current = outer;
        --inFlight;
    }

    void audioProcessorParameterChanged(juce::AudioProcessor* p, int index, float value) override
    {
        deliver([&](juce::AudioProcessorListener& t) { t.audioProcessorParameterChanged(p, index, value); });
    }

    void audioProcessorChanged(juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        deliver([&](juce::AudioProcessorListener& t) { t.audioProcessorChanged(p, details); });
    }

    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor* p, int index) override
    {
        deliver([&](juce::AudioProcessorListener& t)
                { t.audioProcessorParameterChangeGestureBegin(p, index); });
    }

    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor* p, int index) override
    {
        deliver([&](juce::AudioProcessorListener& t)
                { t.audioProcessorParameterChangeGestureEnd(p, index); });
    }

private:
    // The relay whose report this thread is running, and how deeply nested.
    struct Delivering
    {
        const void* relay;
        int depth;
    };

    static inline thread_local Delivering current{nullptr, 0};

    std::atomic<juce::AudioProcessorListener*> target{nullptr};
    std::atomic<int> inFlight{0};
};
} // namespace quorin
