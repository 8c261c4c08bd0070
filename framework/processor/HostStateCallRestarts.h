#pragma once

#include "framework/processor/DeferredRestarter.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace quorin
{
/**
    Where a VST3 controller's restart requests go around a host's state calls. Nothing is asked
    from inside a state call: some hosts hold a lock around the state calls that their refresh takes
    again, and freeze. A request raised inside one goes out from the message loop once the call has
    returned, where the calling thread runs the plug-in's messages (a host run loop drives them).
    Elsewhere the plug-in gets no later turn on the host's UI thread (from its own message thread
    the request would come off it): the request to re-read the values is left out, and the
    controller answers that it took the state, after which hosts re-read the values themselves.
*/
class HostStateCallRestarts
{
public:
    static constexpr std::int32_t resultOk = 0; // VST3's kResultOk

    /** restartLater (flags) asks the host, called from the message loop. */
    explicit HostStateCallRestarts(std::function<void(std::int32_t)> restartLater)
        : deferred(std::move(restartLater))
    {
    }

    /** The end of the controller's setComponentState, whose values are now the processor's: asks
        for valuesChanged once the call has returned, where it can, and answers that the controller
        took the state while it has a processor (JUCE answered "not implemented"); without one,
        what base () answers. */
    template <typename Base>
    std::int32_t controllerTookState(std::int32_t valuesChanged, bool hasProcessor, Base&& base)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            deferred.restart(valuesChanged);

        if (hasProcessor)
            return resultOk;
        return base();
    }

    /** A restart the controller raises: on the message thread, now (flags) at once, unless a state
        loads, when it waits until the load has returned; from another thread, posted to the
        message loop. */
    template <typename Now> void restart(std::int32_t flags, bool loadingState, Now&& now)
    {
        if (juce::MessageManager::existsAndIsCurrentThread() && !loadingState)
            now(flags);
        else
            deferred.restart(flags);
    }

    /** The controller is going, perhaps on another thread than the message thread: once this
        returns, no posted request goes out there and none starts. */
    void close() { deferred.close(); }

private:
    DeferredRestarter deferred;
};
} // namespace quorin
