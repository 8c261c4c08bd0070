#include "framework/core/RealtimeAsyncUpdater.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quorin
{
/** Polls the flags of all instances on the message thread. Its lock guards the instance list and
    the calls in flight; triggering never takes it. */
class RealtimeAsyncUpdater::Poller : private juce::Timer
{
public:
    static Poller& get()
    {
        static Poller poller;
        return poller;
    }

    void add(RealtimeAsyncUpdater* updater)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        updater->order = ++lastOrder;
        updater->registered = true;
        instances.push_back(updater);
        // Starting a timer without a message manager would never call back.
        if (!isTimerRunning() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer(intervalMs);
    }

    void remove(RealtimeAsyncUpdater* updater)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (updater->registered)
        {
            updater->registered = false;
            instances.erase(std::find(instances.begin(), instances.end(), updater));
            if (instances.empty())
                stopTimer();
        }
        // An instance deleted from inside a call on the delivering thread must not wait for itself.
        if (std::this_thread::get_id() != deliveringThread)
            callEnded.wait(
                lock, [&] { return std::find(inFlight.begin(), inFlight.end(), updater) == inFlight.end(); });
    }

private:
    // 10 ms keeps a hand-over well within one display frame, about as quick as a posted message
    // on a busy message thread, while checking a few flags a hundred times a second costs nothing.
    static constexpr int intervalMs = 10;

    Poller() { inFlight.reserve(8); }

    void timerCallback() override { deliverPending(); }

    /** Calls each flagged instance once, in creation order. The lock is released during a call, so
        the call may create, delete or trigger instances; one it deletes is not called any more. */
    void deliverPending()
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::uint64_t lastCalled = 0;
        for (;;)
        {
            auto next = std::upper_bound(instances.begin(), instances.end(), lastCalled,
                                         [](std::uint64_t order, const RealtimeAsyncUpdater* updater)
                                         { return order < updater->order; });
            while (next != instances.end() && !(*next)->pending.exchange(false, std::memory_order_acq_rel))
                ++next;
            if (next == instances.end())
                return;

            auto* updater = *next;
            lastCalled = updater->order;
            const CallInFlight call(*this, updater, lock);
            updater->handleAsyncUpdate();
        }
    }

    /** Marks a call in flight and releases the lock for its duration. */
    struct CallInFlight
    {
        CallInFlight(Poller& p, RealtimeAsyncUpdater* updater, std::unique_lock<std::mutex>& l)
            : poller(p), lock(l)
        {
            poller.inFlight.push_back(updater);
            poller.deliveringThread = std::this_thread::get_id();
            lock.unlock();
        }

        ~CallInFlight()
        {
            lock.lock();
            poller.inFlight.pop_back();
            if (poller.inFlight.empty())
                poller.deliveringThread = {};
            poller.callEnded.notify_all();
        }

        Poller& poller;
        std::unique_lock<std::mutex>& lock;
    };

    std::mutex mutex;
    std::condition_variable callEnded;
    std::vector<RealtimeAsyncUpdater*> instances; // in creation order
    std::vector<RealtimeAsyncUpdater*> inFlight;  // innermost last (a call may pump messages)
    std::thread::id deliveringThread;
    std::uint64_t lastOrder = 0;
};

RealtimeAsyncUpdater::RealtimeAsyncUpdater()
{
    Poller::get().add(this);
}

RealtimeAsyncUpdater::~RealtimeAsyncUpdater()
{
    close();
}

void RealtimeAsyncUpdater::close()
{
    cancelPendingUpdate();
    Poller::get().remove(this);
}

void RealtimeAsyncUpdater::handleUpdateNowIfNeeded()
{
    if (pending.exchange(false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}
} // namespace quorin
