#pragma once

#include <utility>

namespace quorin
{
/**
    Marks, on the calling thread, that the processor's changes reported now are consequences of a
    value the host set itself (a sync switch converting a time, a link setting the other links):
    the host believes its own value was all that changed, so it may hold an older value of these
    parameters (a host's reset skips the parameters it holds at their defaults).
*/
class HostValueConsequence
{
public:
    /** While alive, changes reported on this thread are such consequences. */
    class Scope
    {
    public:
        Scope() noexcept : outer(std::exchange(active, true)) {}
        ~Scope() { active = outer; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const bool outer;
    };

    static bool isActive() noexcept { return active; }

private:
    static inline thread_local bool active = false;
};
} // namespace quorin
