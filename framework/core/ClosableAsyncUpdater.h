#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace quorin
{
/**
    Where calls on the message thread meet their owner's close (), which may come from any thread.
    A call counts itself in flight before it looks whether the gate is open, and close () shuts
    the gate before it waits for the calls in flight, so no call that found it open outlives
    close (). No lock: a call may reach the host, and the plug-in holds none of its own while it
    does.
*/
class MessageCallGate
{
public:
    /** Runs fn unless closed; on the message thread. */
    template <typename Fn> void pass(Fn&& fn)
    {
        ++inFlight;
        if (open.load())
            fn();
        --inFlight;
    }

    /** Any thread, any number of times. Calls run on the message thread only, so one in flight
        there when it closes is the closing call itself, which goes on. */
    void close() noexcept
    {
        open.store(false);
        if (juce::MessageManager::existsAndIsCurrentThread())
            return;
        while (inFlight.load() > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> open{true};
    std::atomic<int> inFlight{0};
};

/**
    juce::AsyncUpdater for an owner that may be destroyed on another thread than the message
    thread, as a host releases a plug-in's controller on its own thread while the plug-in's
    message thread runs. JUCE's updater withdraws a pending call in its destructor but cannot wait
    for one that has begun, which then runs on an object being destroyed.

    Here the posted message is a small shared object that outlives the owner, and its call passes
    a MessageCallGate that close () shuts: once close () returns, no call runs on another thread
    and none starts. The owner calls close () first in its destructor, before any of what the call
    touches goes (the destructor here closes too, too late for a derived class's members).
    Triggers post one reused message, as JUCE's do; a trigger during a call gives another call
    later.
*/
class ClosableAsyncUpdater
{
public:
    ClosableAsyncUpdater() : message(new Message(*this)) {}
    virtual ~ClosableAsyncUpdater() { close(); }

    virtual void handleAsyncUpdate() = 0;

    /** Any thread but a real-time one (it posts a message). */
    void triggerAsyncUpdate()
    {
        if (!message->pending.exchange(true) && !message->post())
            message->pending = false; // no message loop: nothing would ever deliver it
    }

    void cancelPendingUpdate() noexcept { message->pending = false; }

    /** As MessageCallGate::close (); a pending call is dropped. */
    void close() noexcept
    {
        message->pending = false;
        message->gate.close();
    }

private:
    struct Message final : juce::MessageManager::MessageBase
    {
        explicit Message(ClosableAsyncUpdater& o) : owner(o) {}

        void messageCallback() override
        {
            gate.pass(
                [this]
                {
                    if (pending.exchange(false))
                        owner.handleAsyncUpdate();
                });
        }

        ClosableAsyncUpdater& owner;
        MessageCallGate gate;
        std::atomic<bool> pending{false};
    };

    const juce::ReferenceCountedObjectPtr<Message> message;

    JUCE_DECLARE_NON_COPYABLE(ClosableAsyncUpdater)
};

/**
    Calls posted to the message thread, each with what it carries, for an owner that may go on
    another thread, with ClosableAsyncUpdater's promise. (A juce::WeakReference checked on the
    message thread cannot promise it: the owner may go while the call runs.)
*/
class ClosableMessageCalls
{
public:
    ClosableMessageCalls() = default;
    ~ClosableMessageCalls() { close(); }

    /** Runs fn on the message thread later, unless closed by then. Not on a real-time thread. */
    template <typename Fn> void post(Fn&& fn)
    {
        juce::MessageManager::callAsync([gate = gate, fn = std::forward<Fn>(fn)]() mutable
                                        { gate->pass(fn); });
    }

    /** As MessageCallGate::close (). */
    void close() noexcept { gate->close(); }

private:
    const std::shared_ptr<MessageCallGate> gate = std::make_shared<MessageCallGate>();

    JUCE_DECLARE_NON_COPYABLE(ClosableMessageCalls)
};
} // namespace quorin
