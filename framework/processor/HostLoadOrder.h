#pragma once

#include <atomic>
#include <cstdint>

namespace quorin
{
/**
    Orders the loads a plug-in hands to its message thread (a host's program choice, a MIDI program
    change) after what the host does itself: a value of its own that moves a parameter (its reset,
    its control, a pass's end) or a state it hands over. The host decides on the values it knows;
    a load queued before such an action and still waiting when it comes never lands after it, so a
    host's reset lands on its values whatever came before it. A load takes a ticket when it is
    queued and asks, when its turn comes, whether it still holds. Any thread.
*/
class HostLoadOrder
{
public:
    using Ticket = std::uint32_t;

    virtual ~HostLoadOrder() = default;

    /** What a load queued now holds. */
    Ticket takeTicket() const noexcept { return hostActions.load(); }

    /** The host moved a parameter to a value of its own, or handed over a state. */
    void hostActed() noexcept { hostActions.fetch_add(1); }

    /** The host set the parameter at this index to this normalised value of its own (its control,
        its reset): an action when the value moves the parameter. A value it hands back that plays
        already (a lane's value, after the block that carried it) is none. */
    void hostSetValue(int index, double normalised)
    {
        if (wouldMove(index, normalised))
            hostActed();
    }

    /** Whether a load queued with this ticket may still land: the host has not acted since. */
    bool holds(Ticket ticket) const noexcept { return hostActions.load() == ticket; }

protected:
    /** Whether setting the parameter at this index to this normalised value changes it. */
    virtual bool wouldMove(int index, double normalised) const = 0;

private:
    std::atomic<Ticket> hostActions{0};
};
} // namespace quorin
