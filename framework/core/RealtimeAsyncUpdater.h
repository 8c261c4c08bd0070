#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace quorin
{
/** An asynchronous updater that the audio thread may trigger. Its interface is that of
    juce::AsyncUpdater, but triggerAsyncUpdate only sets an atomic flag: wait-free, with no
    allocation, lock or system call. (JUCE's posts a message, which on Linux takes a lock, may grow
    the queue and writes to a pipe.)

    One poller for the whole process delivers handleAsyncUpdate on the message thread to every
    flagged instance, in the order the instances were created; it runs while instances exist. Any
    number of triggers before a delivery give one call; a trigger during the call gives another
    call later.

    An instance registers in its constructor and leaves in close (), which its destructor calls:
    once close () has begun, no call starts, and a close () on another thread returns only after a
    call running on the message thread has ended. A class that may be destroyed off the message
    thread calls close () first in its own destructor, before its members go; the base's call comes
    after them, too late.

    Without a message manager nothing is delivered by itself (the poller starts with the first
    instance created while one exists); handleUpdateNowIfNeeded delivers on the calling thread. */
class RealtimeAsyncUpdater
{
public:
    RealtimeAsyncUpdater();
    virtual ~RealtimeAsyncUpdater();

    virtual void handleAsyncUpdate() = 0;

    /** Any thread, real time included. */
    void triggerAsyncUpdate() noexcept { pending.store(true, std::memory_order_release); }
    /** Drops a pending update; a call already running goes on. */
    void cancelPendingUpdate() noexcept { pending.store(false, std::memory_order_release); }
    /** Calls handleAsyncUpdate at once, on this thread, when an update is pending. */
    void handleUpdateNowIfNeeded();
    bool isUpdatePending() const noexcept { return pending.load(std::memory_order_acquire); }

    /** No call starts after this returns, and none runs on another thread; a call on this thread
        (the instance closed from inside its own call) goes on. Any thread, any number of times. */
    void close();

private:
    class Poller;
    static_assert(std::atomic<bool>::is_always_lock_free);

    std::atomic<bool> pending{false};
    std::uint64_t order = 0; // creation order, set and read under the poller's lock
    bool registered = false; // under the poller's lock

    JUCE_DECLARE_NON_COPYABLE(RealtimeAsyncUpdater)
};
} // namespace quorin
