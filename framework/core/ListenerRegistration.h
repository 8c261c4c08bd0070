#pragma once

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
    void* source = nullptr;
    void* listener = nullptr;
    RemoveFunction remove = nullptr;
};
} // namespace quorin
