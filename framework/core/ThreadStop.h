#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace quorin
{
/** How every thread the framework owns is stopped: it is told to stop (its Thread::Listeners then
    wake whatever it blocks on: a request, a read), its own wait is woken, and its owner waits until
    it has ended by itself. A thread is never killed: a kill can leave a lock held or memory
    half-written. A stop still waiting after the hang bound is logged once as a hang, and waits on. */
class ThreadStop
{
public:
    static void stopAndWait(juce::Thread& thread);

    /** The stops logged as hangs in this process. */
    static int hangsReported() noexcept { return hangs; }

    /** The wait after which a stop is logged as a hang; tests shorten it to meet a hang at once. */
    static int getHangReportMs() noexcept { return hangReportMs; }
    static void setHangReportMs(int ms) noexcept { hangReportMs = ms; }

    static constexpr int defaultHangReportMs = 5000;

private:
    static inline std::atomic<int> hangs{0};
    static inline std::atomic<int> hangReportMs{defaultHangReportMs};
};
} // namespace quorin
