#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

namespace quorin
{
/** One HTTP GET at a time, on the calling thread, bounded in what it reads and in time: the head
    and the body each stop being read at their size bound (the body counted after curl's decoding,
    so a compressed reply cannot grow past it), a transfer coding other than chunked or any content
    coding is refused before the body is read, and the request ends at its deadline or as soon as
    it is woken and told to stop, whatever the server is sending.

    Redirects are not followed: a redirect is returned with its target, for the caller to check. */
class BoundedHttpRequest
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        int connectionTimeoutMs = 4000;
        size_t maxHeadBytes = 64 * 1024;
        size_t maxBodyBytes = 64 * 1024;
    };

    enum class Outcome
    {
        failed,     // no connection, a timeout, an error status, a stop or the deadline
        refused,    // a head or body beyond its bound, or an encoding that is not read
        redirected, // a redirect status with a Location header; no body is read
        answered    // a success status, its whole body within the bound
    };

    /** What ended a request: the reply or the connection (whatever the outcome), a stop asked
        through shouldContinue, or a timer (the deadline or a timeout). */
    enum class Ending
    {
        reply,
        stop,
        timer
    };

    struct Reply
    {
        Outcome outcome = Outcome::failed;
        Ending ending = Ending::reply;
        int statusCode = 0;
        juce::String location;
        juce::MemoryBlock body;
        /** The transfer told where the body ends (a Content-Length, the chunked coding, or HTTP/2
            and later), and curl read to that end. Otherwise only the connection's end ended the
            body, which a reply cut short ends the same way (with TLS as well, when the server
            closes it properly): such a body is whole only if its own format shows it. */
        bool endKnown = false;
        /** The callbacks curl made into the transfer once a stop or the deadline had come: the
            first one ends it, so this is at most 1 however much curl had read in that step. */
        int callbacksAfterStop = 0;
    };

    explicit BoundedHttpRequest(const Limits& limits);
    ~BoundedHttpRequest();

    /** Runs the request until it ends, the deadline passes or shouldContinue returns false;
        shouldContinue is asked again whenever wake() is called. */
    Reply get(const juce::URL& url, Clock::time_point deadline, const std::function<bool()>& shouldContinue);

    /** From any thread: a get() in progress (or the next one) asks shouldContinue at once. */
    void wake();

private:
    class Transfer;

    const Limits limits;
    void* multi = nullptr; // the CURLM handle, kept for the object's life so that wake() may use it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoundedHttpRequest)
};
} // namespace quorin
