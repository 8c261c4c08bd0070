#pragma once

#include "framework/core/ClosableAsyncUpdater.h"
#include "framework/processor/HostReportQueue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace quorin
{
/**
    When a VST3 controller calls its host's component handler. VST3 wants the handler called on
    the host's UI thread (the thread that initialises the controller and gives it the handler),
    and never from inside a state call: some hosts hold a lock around the state calls that their
    refresh takes again. A change made where the host may not be called waits (HostReportQueue)
    and reaches the handler as a knob move the next time the controller runs on the host's UI
    thread, or from the message thread, which is the host's UI thread once the host gave its run
    loop. Restart requests wait the same way, after the reports.
*/
class HostReportDelivery : private ClosableAsyncUpdater
{
public:
    /** The controller's side: its state and its calls of the component handler. */
    struct Controller
    {
        virtual ~Controller() = default;
        /** A state is loading into the processor through the controller's component. */
        virtual bool isLoadingState() const = 0;
        /** The controller has a processor (not yet terminated). */
        virtual bool hasProcessor() const = 0;
        /** The host's id and the current value of the parameter at this index, if it has one. */
        virtual bool currentValue(int index, std::uint32_t& id, double& value) const = 0;
        /** A gesture of the parameter is open with the host. */
        virtual bool isGestureOpen(std::uint32_t id) const = 0;
        virtual void beginHostEdit(std::uint32_t id) = 0;
        /** Sets the controller's value and tells the handler (performEdit). */
        virtual void performHostEdit(std::uint32_t id, double value) = 0;
        virtual void endHostEdit(std::uint32_t id) = 0;
        /** Asks the handler to restart now. */
        virtual void restartHostNow(std::int32_t flags) = 0;
        /** The host heard this value at once: a value of the parameter at this index still waiting
            to go out with the next block goes out as it is now, not as it was. */
        virtual void reportedToHost(int index, double value) = 0;
        /** Puts this value of the parameter at this index among the next block's output changes. */
        virtual void sendWithNextBlock(int index, double value) = 0;
    };

    explicit HostReportDelivery(Controller& controllerToUse) : controller(controllerToUse) {}
    ~HostReportDelivery() override { close(); }

    /** The controller is going, perhaps on another thread than the message thread: once this
        returns, no delivery runs there and none starts. */
    using ClosableAsyncUpdater::close;

    /** Made before any report can arrive: one waiting flag per parameter. */
    void setNumParameters(int numParameters) { reports = std::make_unique<HostReportQueue>(numParameters); }

    /** The calling thread is the host's UI thread (it initialises or gives the handler). */
    void hostUiThreadIsThisOne() noexcept { hostUiThread = std::this_thread::get_id(); }
    bool isHostUiThread() const noexcept { return std::this_thread::get_id() == hostUiThread.load(); }

    /** Whether the host may be called now: on its UI thread, outside any state call. */
    bool mayCallHost() const
    {
        return isHostUiThread() && !controller.isLoadingState() && !inControllerStateCall;
    }

    /** Runs fn (a controller state call, on any thread): nothing reaches the host from inside
        it, and nothing queued before it: the controller's values are now the processor's. */
    template <typename Fn> auto duringControllerStateCall(Fn&& fn)
    {
        hostRestoredState();
        const auto wasInStateCall = inControllerStateCall.exchange(true);
        const juce::ScopeGuard restore{[this, wasInStateCall] { inControllerStateCall = wasInStateCall; }};
        return fn();
    }

    /** A change of the processor's own: where the host may be called, told to the handler at once
        (after the reports that wait); elsewhere it goes out with the next block's output changes
        and waits to reach the handler from the host's UI thread. */
    void processorChanged(int index, std::uint32_t id, double value)
    {
        if (!mayCallHost())
        {
            controller.sendWithNextBlock(index, value);
            queue(index);
            return;
        }
        flush();
        controller.performHostEdit(id, value);
        controller.reportedToHost(index, value);
    }

    /** A change of the parameter at this index made where the host may not be called. */
    void queue(int index)
    {
        if (reports != nullptr)
            reports->queue(index);
        triggerAsyncUpdate();
    }

    /** The host has just given a state, whose values it knows. */
    void hostRestoredState() noexcept
    {
        if (reports != nullptr)
            reports->hostRestoredState();
    }

    /** The host set the parameter at this index itself: no older report of it goes out. Returns
        whether the index is one of the parameters. */
    bool hostSet(int index) noexcept
    {
        if (reports == nullptr || index < 0 || index >= reports->getNumParameters())
            return false;
        reports->hostSet(index);
        return true;
    }

    /** The host set the parameter at this index to a value of its own, which stands: no older
        report of it goes out, and takeHostValue () puts the host's value in place of one still
        waiting to go out with the next block. Nothing for an index of no parameter. */
    template <typename TakeHostValue> void hostValueStands(int index, TakeHostValue&& takeHostValue)
    {
        if (hostSet(index))
            takeHostValue();
    }

    /** A restart the controller asks for: at once where the host may be called (after the
        waiting reports), else later from there. */
    void restart(std::int32_t flags)
    {
        if (mayCallHost())
        {
            flush();
            controller.restartHostNow(flags);
            return;
        }
        pendingRestarts.fetch_or(flags);
        triggerAsyncUpdate();
    }

    /** Where the host may be called: every waiting report as a knob move (inside a gesture of
        its own unless one is open), then the waiting restart requests. */
    void flush()
    {
        if (!mayCallHost() || flushing || !controller.hasProcessor() || reports == nullptr)
            return;

        const juce::ScopedValueSetter<bool> busy(flushing, true);
        reports->take([this](int index) { report(index); });

        if (const auto flags = pendingRestarts.exchange(0); flags != 0)
            controller.restartHostNow(flags);
    }

private:
    void handleAsyncUpdate() override { flush(); }

    void report(int index)
    {
        std::uint32_t id = 0;
        double value = 0.0;
        if (!controller.currentValue(index, id, value))
            return;

        const auto ownGesture = !controller.isGestureOpen(id);
        if (ownGesture)
            controller.beginHostEdit(id);
        controller.performHostEdit(id, value);
        if (ownGesture)
            controller.endHostEdit(id);
    }

    Controller& controller;
    std::unique_ptr<HostReportQueue> reports;
    std::atomic<std::thread::id> hostUiThread{std::this_thread::get_id()};
    std::atomic<bool> inControllerStateCall{false}; // hosts may load a state on another thread
    bool flushing = false;                          // host's UI thread only
    std::atomic<std::int32_t> pendingRestarts{0};
};
} // namespace quorin
