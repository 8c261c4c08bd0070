#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quorin
{
namespace detail
{
/** The listener lists that the calling thread is notifying right now, innermost last.
    A list being changed from inside one of its own call-backs must not wait for itself. */
struct NotifyingLists
{
    static constexpr int capacity = 64;
    const void* lists[capacity] = {};
    int depth = 0;
};

inline thread_local NotifyingLists notifyingLists;
} // namespace detail

/** A listener list that any thread may notify without locks or allocation (the audio thread among
    them), while other threads add and remove listeners.

    Notifying walks an immutable snapshot from the last registered listener to the first and skips a
    listener that was removed meanwhile. Adding and removing publish a new snapshot; `remove` returns
    only when no other thread is still inside a notification of this list, so a removed listener is
    never called afterwards and may be deleted at once. Removing from inside a call-back of the same
    list is allowed (that thread's own notification goes on with the listeners that remain). */
template <typename ListenerType> class RealtimeListenerList
{
public:
    RealtimeListenerList() = default;
    RealtimeListenerList(const RealtimeListenerList&) = delete;
    RealtimeListenerList& operator=(const RealtimeListenerList&) = delete;

    ~RealtimeListenerList()
    {
        delete current.load();
        freeRetired();
    }

    /** Appends the listener unless it is null or already registered; returns true when it was added. */
    bool add(ListenerType* listener)
    {
        if (listener == nullptr)
            return false;

        const std::lock_guard<std::mutex> lock(writeLock);
        auto* old = current.load();
        if (contains(old, listener))
            return false;

        auto* next = new Snapshot(old != nullptr ? old->items : std::vector<ListenerType*>());
        next->items.push_back(listener);
        publish(old, next);

        if (callsInFlight.load() == 0)
            freeRetired();
        return true;
    }

    /** Removes the first occurrence; returns once no other thread is calling into this list. */
    bool remove(ListenerType* listener)
    {
        const std::lock_guard<std::mutex> lock(writeLock);
        auto* old = current.load();
        if (!contains(old, listener))
            return false;

        Snapshot* next = nullptr;
        if (old->items.size() > 1)
        {
            next = new Snapshot(old->items);
            next->items.erase(std::find(next->items.begin(), next->items.end(), listener));
        }
        publish(old, next);

        // Every notification that started before the new snapshot was published may still reach
        // the listener; wait for those on other threads. The calls of this thread are on its stack.
        const int ownCalls = callsOfThisThread();
        while (callsInFlight.load() > ownCalls)
            std::this_thread::yield();

        if (ownCalls == 0)
            freeRetired();
        return true;
    }

    bool contains(ListenerType* listener) const { return contains(current.load(), listener); }

    int size() const
    {
        auto* snapshot = current.load();
        return snapshot != nullptr ? (int)snapshot->items.size() : 0;
    }

    /** Calls fn(listener) for every registered listener, last registered first. Lock-free. */
    template <typename Callback> void call(Callback&& fn)
    {
        const CallScope scope(*this);
        auto* snapshot = current.load();
        if (snapshot == nullptr)
            return;

        for (auto i = snapshot->items.size(); i-- > 0;)
        {
            auto* listener = snapshot->items[i];
            auto* now = current.load();
            if (now != snapshot && !contains(now, listener))
                continue;
            fn(*listener);
        }
    }

private:
    struct Snapshot
    {
        explicit Snapshot(std::vector<ListenerType*> itemsToUse) : items(std::move(itemsToUse)) {}
        std::vector<ListenerType*> items;
    };

    struct CallScope
    {
        explicit CallScope(RealtimeListenerList& listToUse) : list(listToUse)
        {
            list.callsInFlight.fetch_add(1);
            auto& stack = detail::notifyingLists;
            if (stack.depth < detail::NotifyingLists::capacity)
                stack.lists[stack.depth] = &list;
            ++stack.depth;
        }

        ~CallScope()
        {
            --detail::notifyingLists.depth;
            list.callsInFlight.fetch_sub(1);
        }

        RealtimeListenerList& list;
    };

    static bool contains(const Snapshot* snapshot, ListenerType* listener)
    {
        if (snapshot == nullptr)
            return false;
        for (auto* item : snapshot->items)
            if (item == listener)
                return true;
        return false;
    }

    void publish(Snapshot* old, Snapshot* next)
    {
        current.store(next);
        if (old != nullptr)
            retired.push_back(old);
    }

    int callsOfThisThread() const
    {
        const auto& stack = detail::notifyingLists;
        const int tracked =
            stack.depth < detail::NotifyingLists::capacity ? stack.depth : detail::NotifyingLists::capacity;
        int calls = 0;
        for (int i = 0; i < tracked; ++i)
            if (stack.lists[i] == this)
                ++calls;
        return calls;
    }

    // Snapshots replaced while a notification may still walk them; freed once none is in flight.
    void freeRetired()
    {
        for (auto* snapshot : retired)
            delete snapshot;
        retired.clear();
    }

    std::atomic<Snapshot*> current{nullptr};
    std::atomic<int> callsInFlight{0};
    std::mutex writeLock;
    std::vector<Snapshot*> retired;
};
} // namespace quorin
