#include "hosts/vst3/SharedRunLoop.h"

#include <pluginterfaces/gui/iplugview.h>

#include <juce_core/juce_core.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace quorin::host
{
using namespace Steinberg;

struct SharedRunLoop::Impl : public Linux::IRunLoop
{
    virtual ~Impl() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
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
        // A host that keys its watches by descriptor watches each one once.
        if (handler == nullptr || descriptors.count(fd) != 0)
            return kInvalidArgument;
        descriptors[fd] = handler;
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        const auto before = descriptors.size();
        for (auto it = descriptors.begin(); it != descriptors.end();)
            it = it->second == handler ? descriptors.erase(it) : std::next(it);
        return descriptors.size() != before ? kResultOk : kResultFalse;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler,
                                     Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        const auto interval = std::max((Linux::TimerInterval)1, milliseconds);
        timers.push_back({handler, interval, now() + interval});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        const auto before = timers.size();
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [handler](const auto& t) { return t.handler == handler; }),
                     timers.end());
        return timers.size() != before ? kResultOk : kResultFalse;
    }

    void run()
    {
        // A handler may register and unregister while it runs: each call finds its entry again.
        const auto ready = descriptors;
        for (const auto& [fd, handler] : ready)
        {
            for (int turn = 0; turn < 64 && isRegistered(fd, handler) && isReadable(fd); ++turn)
                handler->onFDIsSet(fd);
        }
        const auto due = timers;
        for (const auto& timer : due)
        {
            if (timer.next > now())
                continue;
            const auto found = std::find_if(timers.begin(), timers.end(),
                                            [&](const auto& t) { return t.handler == timer.handler; });
            if (found == timers.end())
                continue;
            found->next = now() + found->interval;
            timer.handler->onTimer();
        }
    }

    struct Timer
    {
        Linux::ITimerHandler* handler;
        Linux::TimerInterval interval, next;
    };

    static Linux::TimerInterval now() { return (Linux::TimerInterval)juce::Time::getMillisecondCounter(); }

    static bool isReadable(int fd)
    {
        pollfd entry{fd, POLLIN, 0};
        return poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0;
    }

    bool isRegistered(int fd, Linux::IEventHandler* handler) const
    {
        const auto found = descriptors.find(fd);
        return found != descriptors.end() && found->second == handler;
    }

    std::map<int, Linux::IEventHandler*> descriptors;
    std::vector<Timer> timers;
};

SharedRunLoop::SharedRunLoop() : impl(std::make_unique<Impl>()) {}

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
    return (int)impl->descriptors.size();
}

int SharedRunLoop::getTimerCount() const
{
    return (int)impl->timers.size();
}
} // namespace quorin::host
