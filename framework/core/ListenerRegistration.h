#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace quorin
{
/** A listener's place in a source's list, removed again when this object goes (or on reset).

    Sources hand one out from their add call; the listener keeps it as a member declared after
    everything its call-backs touch, so it is removed before those are destroyed. The source must
    outlive the registration, unless its remove function checks (the state sections' does). The
    object is two pointers and a plain function, cheap to make and move. */
class [[nodiscard]] ListenerRegistration
{
public:
    using RemoveFunction = void (*)(void* source, void* listener);

    ListenerRegistration() noexcept = default;

    ListenerRegistration(void* sourceToUse, void* listenerToUse, RemoveFunction removeToUse) noexcept
        : source(sourceToUse), listener(listenerToUse), remove(removeToUse)
    {
    }

    /** A registration that calls `removeFn (source, listener)` once. `removeFn` is a lambda without
        captures written where the removal is accessible (usually inside the source's add call). */
    template <typename Source, typename Listener, typename Remove>
    static ListenerRegistration make(Source& source, Listener* listener, Remove removeFn) noexcept
    {
        static_assert(std::is_empty_v<Remove> && std::is_default_constructible_v<Remove>,
                      "the remove function must be a lambda without captures");
        (void)removeFn;
        if (listener == nullptr)
            return {};
        return ListenerRegistration(const_cast<void*>(static_cast<const void*>(&source)),
                                    const_cast<void*>(static_cast<const void*>(listener)),
                                    [](void* s, void* l)
                                    { Remove{}(*static_cast<Source*>(s), static_cast<Listener*>(l)); });
    }

    /** The one way a source hands out registrations for its listener list (a juce::ListenerList or a
        RealtimeListenerList): adds the listener unless it is null or listed already, and returns the
        registration that calls `removeFn (source, listener)`; an empty one when nothing was added,
        so a listener's first registration stays the one that removes it. */
    template <typename List, typename Listener, typename Source, typename Remove>
    static ListenerRegistration addTo(List& list, Listener* listener, Source& source, Remove removeFn)
    {
        if (!addOnce(list, listener))
            return {};
        return make(source, listener, removeFn);
    }

    /** The same for a source whose removal is only the list's: the registration takes the listener
        out of the list itself. */
    template <typename List, typename Listener>
    static ListenerRegistration addTo(List& list, Listener* listener)
    {
        return addTo(list, listener, list, [](List& l, Listener* x) { l.remove(x); });
    }

    /** The same for a source that may go before its listeners: the registration reaches it through
        a weak reference (its one allocation) and removes nothing once it has gone. */
    template <typename List, typename Listener, typename Source, typename Remove>
    static ListenerRegistration addToWeak(List& list, Listener* listener, Source& source, Remove removeFn)
    {
        static_assert(std::is_empty_v<Remove> && std::is_default_constructible_v<Remove>,
                      "the remove function must be a lambda without captures");
        (void)removeFn;
        if (!addOnce(list, listener))
            return {};
        using Weak = juce::WeakReference<Source>;
        return ListenerRegistration(new Weak(&source), listener,
                                    [](void* s, void* l)
                                    {
                                        const std::unique_ptr<Weak> weak(static_cast<Weak*>(s));
                                        if (auto* alive = weak->get())
                                            Remove{}(*alive, static_cast<Listener*>(l));
                                    });
    }

    ListenerRegistration(ListenerRegistration&& other) noexcept
        : source(std::exchange(other.source, nullptr)), listener(std::exchange(other.listener, nullptr)),
          remove(std::exchange(other.remove, nullptr))
    {
    }

    /** Removes the registration held so far, then takes over the other one. */
    ListenerRegistration& operator=(ListenerRegistration&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            source = std::exchange(other.source, nullptr);
            listener = std::exchange(other.listener, nullptr);
            remove = std::exchange(other.remove, nullptr);
        }
        return *this;
    }

    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;

    ~ListenerRegistration() { reset(); }

    /** Removes the listener now (once); afterwards this registration is empty. */
    void reset() noexcept
    {
        if (auto* fn = std::exchange(remove, nullptr))
            fn(std::exchange(source, nullptr), std::exchange(listener, nullptr));
        source = listener = nullptr;
    }

    bool isActive() const noexcept { return remove != nullptr; }
    explicit operator bool() const noexcept { return isActive(); }

private:
    template <typename List, typename Listener> static bool addOnce(List& list, Listener* listener)
    {
        if (listener == nullptr)
            return false;
        if constexpr (std::is_same_v<decltype(list.add(listener)), bool>)
            return list.add(listener);
        else
        {
            if (list.contains(listener))
                return false;
            list.add(listener);
            return true;
        }
    }

    void* source = nullptr;
    void* listener = nullptr;
    RemoveFunction remove = nullptr;
};
} // namespace quorin
