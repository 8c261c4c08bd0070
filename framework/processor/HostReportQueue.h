#pragma once

#include <atomic>
#include <memory>

namespace quorin
{
/**
    The plug-in's own parameter changes that wait to be reported to the host: a VST3 host's
    component handler is called on its UI thread only, and JUCE's report path locks, so a change
    made elsewhere waits here until the thread that reports runs. What the host restores or sets
    itself stands over anything waiting: its own value of a parameter drops that parameter's report,
    a state it hands over drops every report. Any thread may queue; the reporting thread takes.
*/
class HostReportQueue
{
public:
    explicit HostReportQueue(int numParameters);

    int getNumParameters() const noexcept { return numParameters; }

    /** A change of the parameter at this index that the host has not heard of. */
    void queue(int index) noexcept;
    /** The host set this parameter itself: no older report of it goes out. */
    void hostSet(int index) noexcept;
    /** The host handed over a state, whose values it knows: no report waits any more. */
    void hostRestoredState() noexcept;

    /** Calls report (index) for each waiting report, in index order, clearing each before its
        call. */
    template <typename Report> void take(Report&& report)
    {
        for (int i = 0; i < numParameters; ++i)
            if (pending[(size_t)i].exchange(false))
                report(i);
    }

    bool isWaiting(int index) const noexcept;

private:
    const int numParameters;
    std::unique_ptr<std::atomic<bool>[]> pending;
};

inline HostReportQueue::HostReportQueue(int numParametersToUse)
    : numParameters(numParametersToUse > 0 ? numParametersToUse : 0),
      pending(std::make_unique<std::atomic<bool>[]>((size_t)numParameters))
{
    for (int i = 0; i < numParameters; ++i)
        pending[(size_t)i] = false;
}

inline void HostReportQueue::queue(int index) noexcept
{
    if (index >= 0 && index < numParameters)
        pending[(size_t)index] = true;
}

inline void HostReportQueue::hostSet(int index) noexcept
{
    if (index >= 0 && index < numParameters)
        pending[(size_t)index] = false;
}

inline void HostReportQueue::hostRestoredState() noexcept
{
    for (int i = 0; i < numParameters; ++i)
        pending[(size_t)i] = false;
}

inline bool HostReportQueue::isWaiting(int index) const noexcept
{
    return index >= 0 && index < numParameters && pending[(size_t)index].load();
}
} // namespace quorin
