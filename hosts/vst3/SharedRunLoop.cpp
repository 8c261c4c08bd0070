/*
 * Implements the Linux run loop that plug-in views register with, as a vector of handler and
 * descriptor pairs and a vector of timers that run() works through on the caller's thread. The
 * Rules value fixed at construction decides how duplicates, null handlers, unknown unregistrations
 * and a timer's first due time are treated. Every register or unregister call is checked against
 * the thread that built the loop and against a handler running at the time, and counted when
 * misplaced. run walks copies of both lists and finds each entry again in the live list before
 * calling it.
 */
#include "hosts/vst3/SharedRunLoop.h"

#include <pluginterfaces/gui/iplugview.h>

#include <juce_core/juce_core.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace quorin::host
{
using namespace Steinberg;

struct SharedRunLoop::Impl : public Linux::IRunLoop
{
    explicit Impl(Rules r) : rules(r) {}
    virtual ~Impl() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        // Only FUnknown and IRunLoop are answered; any other id gets a null pointer and
        // kNoInterface.
        if (std::memcmp(iid, FUnknown::iid.toTUID(), sizeof(TUID)) == 0 ||
            std::memcmp(iid, Linux::IRunLoop::iid.toTUID(), sizeof(TUID)) == 0)
        {
            *obj = static_cast<Linux::IRunLoop*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // The host owns the loop; it outlives every view that holds it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        noteCall();
        // Per view: appended unchecked, so a descriptor registered twice is in the list twice and
        // both entries are handled on a turn.
        if (rules == Rules::perView)
        {
            descriptors.emplace_back(handler, fd);
            return kResultOk;
        }
        // A host that keys its watches by descriptor watches each one once, in the descriptors' order.
        const auto at = std::lower_bound(descriptors.begin(), descriptors.end(), fd,
                                         [](const auto& d, int key) { return d.second < key; });
        // The list stays sorted by descriptor: with 5 and 9 registered, 7 goes between them, while
        // 9 again, or a null handler, is refused.
        if (handler == nullptr || (at != descriptors.end() && at->second == fd))
            return kInvalidArgument;
        descriptors.emplace(at, handler, fd);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        noteCall();
        const auto before = descriptors.size();
        descriptors.erase(std::remove_if(descriptors.begin(), descriptors.end(),
                                         [handler](const auto& d) { return d.first == handler; }),
                          descriptors.end());
        // Every entry of the handler goes; with nothing removed the shared rules report
        // kResultFalse, the per-view rules still kResultOk.
        return descriptors.size() != before || rules == Rules::perView ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval milliseconds) override
    {
        noteCall();
        // The per-view rules take a null handler as it comes.
        if (handler == nullptr && rules == Rules::shared)
            return kInvalidArgument;
        // At least 1 ms between calls. Registered at counter 1000 with 0 ms: shared makes it first
        // due at 1001, per view at 1000, so the next turn.
        const auto interval = std::max((Linux::TimerInterval)1, milliseconds);
        timers.push_back({handler, interval, now() + (rules == Rules::shared ? interval : milliseconds)});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        noteCall();
        const auto before = timers.size();
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [handler](const auto& t) { return t.handler == handler; }),
                     timers.end());
        return timers.size() != before || rules == Rules::perView ? kResultOk : kResultFalse;
    }

    void run()
    {
        // A handler may register and unregister while it runs: each call finds its entry again.
        const auto ready = descriptors;
        // Walks a copy, as handlers may change the live list while they run.
        for (const auto& [handler, fd] : ready)
        {
            // At most 64 calls per descriptor in a turn, stopping as soon as it is unregistered or
            // no longer readable.
            for (int turn = 0; turn < 64 && isRegistered(handler, fd) && isReadable(fd); ++turn)
            {
                // Marks the call as inside a handler, so registrations made from it count as
                // misplaced.
                const InHandler in{*this};
                handler->onFDIsSet(fd);
            }
        }
        const auto due = timers;
        for (const auto& timer : due)
        {
            // The time is read afresh for each timer, so one that fell due while earlier handlers
            // ran is still called this turn.
            if (timer.next > now())
                continue;
            // Finds the live entry by handler; one unregistered by an earlier call this turn is
            // skipped.
            const auto found = std::find_if(timers.begin(), timers.end(),
                                            [&](const auto& t) { return t.handler == timer.handler; });
            if (found == timers.end())
                continue;
            // Rescheduled from now, before the call: a 10 ms timer found 35 ms late is called
            // once, not three times.
            found->next = now() + found->interval;
            const InHandler in{*this};
            timer.handler->onTimer();
        }
    }

    void noteCall()
    {
        // Counts calls from another thread, or from inside a handler's call.
        if (std::this_thread::get_id() != uiThread || inHandler.load())
            ++misplacedCalls;
    }

    struct InHandler
    {
        // The earlier flag is kept and put back, so a guard inside another leaves the outer one's
        // mark standing.
        explicit InHandler(Impl& o) : owner(o), was(o.inHandler.exchange(true)) {}
        ~InHandler() { owner.inHandler = was; }
        Impl& owner;
        const bool was;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval, next;
    };

    static Linux::TimerInterval now() { return (Linux::TimerInterval)juce::Time::getMillisecondCounter(); }

    static bool isReadable(int fd)
    {
        pollfd entry{fd, POLLIN, 0};
        // A zero timeout never blocks; only POLLIN counts, so a descriptor reporting only an error
        // or hang-up is not read.
        return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
    }

    bool isRegistered(Linux::IEventHandler* handler, int fd) const
    {
        // Needs the exact pair: the same handler on another descriptor does not match.
        return std::find(descriptors.begin(), descriptors.end(), std::make_pair(handler, fd)) !=
               descriptors.end();
    }

    const Rules rules;
    // The thread that builds the loop is taken as the UI thread.
    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<bool> inHandler{false};
    std::atomic<int> misplacedCalls{0};
    std::vector<std::pair<Linux::IEventHandler*, int>> descriptors;
    std::vector<Timer> timers;
};

SharedRunLoop::SharedRunLoop(Rules rules) : impl(std::make_unique<Impl>(rules)) {}

SharedRunLoop::~SharedRunLoop() = default;

Linux::IRunLoop* SharedRunLoop::get()
{
    return impl.get();
}

void SharedRunLoop::run()
{
    impl->run();
}

int SharedRunLoop::getDescriptorCount() const
{
    // Counts entries, so a descriptor registered twice per view counts twice.
    return (int)impl->descriptors.size();
}

int SharedRunLoop::getTimerCount() const
{
    return (int)impl->timers.size();
}

int SharedRunLoop::getMisplacedCalls() const
{
    return impl->misplacedCalls.load();
}
} // namespace quorin::host
