#pragma once

#include <memory>

namespace Steinberg::Linux
{
class IRunLoop;
} // namespace Steinberg::Linux

namespace quorin::host
{
/**
    A host run loop for plug-in views, as Linux hosts give it from a view's frame: the plug-ins'
    file descriptors and timers, handled by run() on the calling thread, the host's UI thread. Call
    it from that thread only. Unregistering a handler drops every descriptor it registered.

    With the shared rules it is one run loop for every plug-in view of the process, as Ardour gives
    the same run loop to all the views it opens (hand it to each Vst3InterfaceHost with
    shareRunLoop): it watches each file descriptor once (a second registration of one, or a null
    handler, is refused), unregistering what is not registered is reported, and a timer is first due
    after its interval.

    With the per-view rules it is the loop a host gives one view alone: it takes every registration
    as it comes (a descriptor twice, each handled), reports every call as done, and a timer asked
    for no interval is due on the next turn.
*/
class SharedRunLoop
{
public:
    enum class Rules
    {
        shared,
        perView
    };

    explicit SharedRunLoop(Rules rules = Rules::shared);
    ~SharedRunLoop();

    /** The run loop as plug-ins query it from their view's frame. */
    Steinberg::Linux::IRunLoop* get();

    /** One turn: each ready descriptor's handler, then each timer that is due. */
    void run();

    /** File descriptors and timers registered now. */
    int getDescriptorCount() const;
    int getTimerCount() const;

    /** Registrations and unregistrations made where a host's run loop may not be called: on a
        thread other than the one that made the loop (the host's UI thread), or from inside a call
        of one of its handlers (hosts such as JUCE's walk their handlers while they call them). */
    int getMisplacedCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    SharedRunLoop(const SharedRunLoop&) = delete;
    SharedRunLoop& operator=(const SharedRunLoop&) = delete;
};
} // namespace quorin::host
