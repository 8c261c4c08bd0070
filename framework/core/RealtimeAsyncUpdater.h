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

    An instance registers in its constructor and leaves in its destructor: once the destructor has
    begun, no call starts, and a destructor on another thread returns only after a call running on
    the message thread has ended. That wait comes after the derived class's destructor, so a class
    destroyed off the message thread must not let a running call touch what it has destroyed.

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

private:
    class Poller;
    static_assert(std::atomic<bool>::is_always_lock_free);

    std::atomic<bool> pending{false};
    std::uint64_t order = 0; // creation order, set and read under the poller's lock

    JUCE_DECLARE_NON_COPYABLE(RealtimeAsyncUpdater)
};
} // namespace quorin
