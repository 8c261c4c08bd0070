#pragma once

#include "framework/core/ClosableAsyncUpdater.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

namespace quorin
{
/**
    A VST3 controller's restart requests, always posted to the message thread, also from it: a
    request raised inside a host's state call reaches the host once the call has returned (some
    hosts hold a lock around the state calls that their refresh takes again). Requests raised
    before the posted call runs go out together, as one.
*/
class DeferredRestarter : private ClosableAsyncUpdater
{
public:
    explicit DeferredRestarter(std::function<void(std::int32_t)> restartToUse)
        : restartNow(std::move(restartToUse))
    {
    }

    ~DeferredRestarter() override { close(); }

    /** Its owner is going, perhaps on another thread than the message thread: once this returns,
        no request goes out there and none starts. */
    using ClosableAsyncUpdater::close;

    void restart(std::int32_t newFlags)
    {
        if (newFlags == 0)
            return;

        flags.fetch_or(newFlags);
        triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override { restartNow(flags.exchange(0)); }

    std::function<void(std::int32_t)> restartNow;
    std::atomic<std::int32_t> flags{0};
};
} // namespace quorin
