#pragma once

#include <mutex>

/** The packet dispatcher's lock: re-entrant for the thread that holds it, so a packet handler may
    call back into the dispatcher. A standard recursive mutex keeps the owner bookkeeping atomic. */
class AAX_CMutex
{
public:
    AAX_CMutex() = default;
    AAX_CMutex(const AAX_CMutex&) = delete;
    AAX_CMutex& operator=(const AAX_CMutex&) = delete;

    /** Blocks until the calling thread holds the mutex (at once when it already does); true. */
    bool Lock();
    /** Gives back one level taken by Lock. */
    void Unlock();
    /** Takes the mutex only when it is free or already held by the calling thread. */
    bool Try_Lock();

private:
    std::recursive_mutex mMutex;
};

/** Holds an AAX_CMutex for its own lifetime. */
class AAX_StLock_Guard
{
public:
    explicit AAX_StLock_Guard(AAX_CMutex& mutex) : mMutex(mutex), mNeedsUnlock(mutex.Lock()) {}
    ~AAX_StLock_Guard()
    {
        if (mNeedsUnlock)
            mMutex.Unlock();
    }
    AAX_StLock_Guard(const AAX_StLock_Guard&) = delete;
    AAX_StLock_Guard& operator=(const AAX_StLock_Guard&) = delete;

private:
    AAX_CMutex& mMutex;
    bool mNeedsUnlock;
};
