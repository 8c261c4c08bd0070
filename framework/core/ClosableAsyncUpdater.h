#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace quorin
{
/**
    juce::AsyncUpdater for an owner that may be destroyed on another thread than the message
    thread, as a host releases a plug-in's controller on its own thread while the plug-in's
    message thread runs. JUCE's updater withdraws a pending call in its destructor but cannot wait
    for one that has begun, which then runs on an object being destroyed.

    Here the posted message is a small shared object that outlives the owner, and the call runs
    under its lock: close () takes the same lock, so once it returns no call runs on another
    thread and none starts. The owner calls close () first in its destructor, before any of what
    the call touches goes (the destructor here closes too, too late for a derived class's
    members). Triggers post one reused message, as JUCE's do; a trigger during a call gives
    another call later.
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

    /** No call starts after this returns, and none runs on another thread; a call on this thread
        (the owner destroyed from inside its own call) goes on. Any thread, any number of times. */
    void close()
    {
        const juce::ScopedLock sl(message->lock);
        message->owner = nullptr;
        message->pending = false;
    }

private:
    struct Message final : juce::MessageManager::MessageBase
    {
        explicit Message(ClosableAsyncUpdater& o) : owner(&o) {}

        void messageCallback() override
        {
            const juce::ScopedLock sl(lock);
            if (owner != nullptr && pending.exchange(false))
                owner->handleAsyncUpdate();
        }

        juce::CriticalSection lock; // re-entrant: a call may trigger, cancel or close its owner
        ClosableAsyncUpdater* owner;
        std::atomic<bool> pending{false};
    };

    const juce::ReferenceCountedObjectPtr<Message> message;

    JUCE_DECLARE_NON_COPYABLE(ClosableAsyncUpdater)
};

/**
    Calls posted to the message thread, each with what it carries, for an owner that may go on
    another thread: like ClosableAsyncUpdater, a call runs under a lock that close () takes, so
    once close () returns none runs on another thread and none starts. (A juce::WeakReference
    checked on the message thread cannot promise that: the owner may go while the call runs.)
*/
class ClosableMessageCalls
{
public:
    ClosableMessageCalls() = default;
    ~ClosableMessageCalls() { close(); }

    /** Runs fn on the message thread later, unless closed by then. Not on a real-time thread. */
    template <typename Fn> void post(Fn&& fn)
    {
        juce::MessageManager::callAsync(
            [gate = gate, fn = std::forward<Fn>(fn)]() mutable
            {
                const std::lock_guard<std::recursive_mutex> held(gate->lock);
                if (gate->open)
                    fn();
            });
    }

    /** As ClosableAsyncUpdater::close (). */
    void close()
    {
        const std::lock_guard<std::recursive_mutex> held(gate->lock);
        gate->open = false;
    }

private:
    struct Gate
    {
        std::recursive_mutex lock; // re-entrant: a call may post or close
        bool open = true;
    };
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();

    JUCE_DECLARE_NON_COPYABLE(ClosableMessageCalls)
};
} // namespace quorin
