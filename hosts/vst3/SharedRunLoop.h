#pragma once

#include <memory>

namespace Steinberg::Linux
{
class IRunLoop;
} // namespace Steinberg::Linux

namespace quorin::host
{
/**
    One host run loop for every plug-in view of the process, as Ardour gives the same run loop to
    all the views it opens (hand it to each Vst3InterfaceHost with shareRunLoop). It keeps the
    plug-ins' file descriptors, each once (a second registration of one is refused), and their
    timers; unregistering a handler drops every descriptor it registered. run() handles them on the
    calling thread, the host's UI thread. Call it from that thread only.
*/
class SharedRunLoop
{
public:
    SharedRunLoop();
    ~SharedRunLoop();

    /** The run loop as plug-ins query it from their view's frame. */
    Steinberg::Linux::IRunLoop* get();

    /** One turn: each ready descriptor's handler, then each timer that is due. */
    void run();

    /** File descriptors and timers registered now. */
    int getDescriptorCount() const;
    int getTimerCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    SharedRunLoop(const SharedRunLoop&) = delete;
    SharedRunLoop& operator=(const SharedRunLoop&) = delete;
};
} // namespace quorin::host
