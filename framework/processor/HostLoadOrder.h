#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace quorin
{
/**
    Orders the loads a plug-in hands to its message thread (a host's program choice, a MIDI program
    change) after what the host does itself: a value of its own that moves a parameter (its reset,
    its control, a pass's end) or a state it hands over. The host decides on the values it knows;
    a load queued before such an action, or still loading when it comes, never lands after it, so a
    host's reset lands on its values whatever came before it. A load takes a ticket when it is
    queued and asks, when its turn comes and again once it is applied, whether it still holds.
    Any thread; nothing here allocates or waits once the parameters are counted.
*/
class HostLoadOrder
{
public:
    using Ticket = std::uint32_t;

    virtual ~HostLoadOrder() = default;

    /** Sizes the record of the host's own values; called once, before the host sets any. */
    void setNumHostValues(int numParameters)
    {
        numHostValues = numParameters > 0 ? numParameters : 0;
        hostValues = std::make_unique<std::atomic<double>[]>((size_t)numHostValues);
        hostValueSets = std::make_unique<std::atomic<std::uint32_t>[]>((size_t)numHostValues);
        for (int i = 0; i < numHostValues; ++i)
            hostValueSets[(size_t)i].store(0);
    }

    /** What a load queued now holds: a load the host chose earlier on this thread keeps that
        choice's ticket (ChosenEarlier). */
    Ticket takeTicket() const noexcept
    {
        if (chooser.load() == std::this_thread::get_id())
            return chosenTicket.load();
        return hostActions.load();
    }

    /** Where a load stands among the others: the host's choices and the MIDI program changes take
        places in the order they come, and a load waiting on the message thread runs after every
        load that came before it, whichever the message thread reaches first. */
    using Place = std::uint32_t;

    Place takePlace() noexcept { return places.fetch_add(1) + 1; }

    static bool cameBefore(Place a, Place b) noexcept { return (std::int32_t)(a - b) < 0; }

    /** A host's program choice: the ticket and the place it takes when the host makes it. */
    struct Choice
    {
        Ticket ticket = 0;
        Place place = 0;
    };

    Choice hostChoseProgram() noexcept { return {takeTicket(), takePlace()}; }

    /** The place of a load the host chooses now: the place of the choice made earlier on this
        thread (ChosenEarlier), else a new one. */
    Place placeOfChoice() noexcept
    {
        if (chooser.load() == std::this_thread::get_id())
            return chosenPlace.load();
        return takePlace();
    }

    /** The host's actions so far; a ticket holds while they are what it was taken at. */
    Ticket actionsNow() const noexcept { return hostActions.load(); }

    /** The host moved a parameter to a value of its own. */
    void hostActed() noexcept { hostActions.fetch_add(1); }

    /** The host handed over a state: an action, after which its values are the state's. */
    void hostHandedOverState() noexcept
    {
        stateHandovers.fetch_add(1);
        hostActed();
    }

    /** The host set the parameter at this index to this normalised value of its own (its control,
        its reset): an action when the value moves the parameter. A value it hands back that plays
        already (a lane's value, after the block that carried it) is none. Either way the value is
        kept, so a load it interleaved with can give it back (HostValuesSince). */
    void hostSetValue(int index, double normalised)
    {
        if (index >= 0 && index < numHostValues)
        {
            hostValues[(size_t)index].store(normalised);
            hostValueSets[(size_t)index].store(hostSets.fetch_add(1) + 1);
        }
        if (wouldMove(index, normalised))
            hostActed();
    }

    /** Whether a load queued with this ticket may still land: the host has not acted since. */
    bool holds(Ticket ticket) const noexcept { return hostActions.load() == ticket; }

    /** The host's own values set from now on, to be given back after a load they met. */
    struct HostValuesSince
    {
        std::uint32_t mark = 0;
        std::uint32_t states = 0;
    };
    HostValuesSince hostValuesFromNow() const noexcept { return {hostSets.load(), stateHandovers.load()}; }

    /** Whether the host handed over a state since the mark. */
    bool stateHandedOverSince(HostValuesSince since) const noexcept
    {
        return stateHandovers.load() != since.states;
    }

    /** Calls fn (index, normalised) with each parameter's latest own value the host set since the
        mark. */
    template <typename Fn> void forEachHostValueSince(HostValuesSince since, Fn&& fn) const
    {
        for (int i = 0; i < numHostValues; ++i)
            if (hostValueSets[(size_t)i].load() > since.mark)
                fn(i, hostValues[(size_t)i].load());
    }

    /** While it lives, what this thread queues or loads holds the ticket and the place of a host
        choice made earlier: the load the choice led to, on the thread it ended up on. */
    class ChosenEarlier
    {
    public:
        ChosenEarlier(HostLoadOrder& orderToUse, Choice choice) : order(orderToUse)
        {
            order.chosenTicket.store(choice.ticket);
            order.chosenPlace.store(choice.place);
            order.chooser.store(std::this_thread::get_id());
        }
        ~ChosenEarlier() { order.chooser.store(std::thread::id{}); }
        ChosenEarlier(const ChosenEarlier&) = delete;
        ChosenEarlier& operator=(const ChosenEarlier&) = delete;

    private:
        HostLoadOrder& order;
    };

protected:
    /** Whether setting the parameter at this index to this normalised value changes it. */
    virtual bool wouldMove(int index, double normalised) const = 0;

private:
    std::atomic<Ticket> hostActions{0};
    std::atomic<std::uint32_t> hostSets{0};
    std::atomic<std::uint32_t> stateHandovers{0};
    std::unique_ptr<std::atomic<double>[]> hostValues;
    std::unique_ptr<std::atomic<std::uint32_t>[]> hostValueSets; // the hostSets count of each latest set
    int numHostValues = 0;
    std::atomic<std::thread::id> chooser{};
    std::atomic<Ticket> chosenTicket{0};
    std::atomic<Place> chosenPlace{0};
    std::atomic<Place> places{0};
};
} // namespace quorin
