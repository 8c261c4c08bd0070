#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/services/BoundedHttpRequest.h"
#include "framework/services/VersionNumber.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace quorin
{
/** Asks the maker's update server, on its own thread, for the latest version of the product or for
    the change log of that version, and reports the answer on the message thread.

    The owner sets the base address and the change-log mode while the thread is not running, then
    starts the thread. A report follows every run that was not stopped; in the report callbacks,
    lastRequestSucceeded() tells a failed or refused request from a real answer. */
class UpdateChecker : private juce::Thread, public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A version check ended; updateAvailable is false when the request failed. */
        virtual void versionChecked(UpdateChecker* checker, bool updateAvailable,
                                    juce::int64 releaseDate) = 0;

        /** A change-log request ended; the text is empty when there is no change log. */
        virtual void changeLogReceived(UpdateChecker* checker, const juce::String& changeLog) = 0;
    };

    /** runningVersion is the product's own version text, e.g. "1.5.0" or "1.6.0 beta 2". */
    explicit UpdateChecker(const juce::String& runningVersion);

    /** Stops the thread, aborting a request in flight, and drops a report not yet delivered. */
    ~UpdateChecker() override;

    using juce::Thread::getThreadName;
    using juce::Thread::isThreadRunning;
    using juce::Thread::startThread;
    using juce::Thread::waitForThreadToExit;

    /** Stops the thread, aborting a request in flight, and returns once it has ended by itself: a
        thread that is killed can leave curl's or the allocator's locks held. */
    void stop();

    /** Empty when the listener is null or already registered. */
    ListenerRegistration addListener(Listener* listener);

    void setBaseUrl(const juce::URL& url) { baseUrl = url; }

    /** When set, the next run fetches the change log instead of the version; cleared when reported. */
    void setChangeLogMode(bool shouldFetchChangeLog) { changeLogMode = shouldFetchChangeLog; }
    bool isChangeLogMode() const noexcept { return changeLogMode; }

    /** True when the latest version known is newer than the running one. */
    bool isUpdateAvailable() const noexcept { return running < latest; }

    /** False when the last request failed, was refused, answered with an HTTP error, or (for the
        version check) answered without a version. Read it in the report callbacks. */
    bool lastRequestSucceeded() const noexcept { return requestSucceeded; }

    /** What ended the last request; a timer that ended it after a stop was asked means the stop
        waited for the timer instead of cutting the request. Read it once the thread has stopped. */
    enum class RequestEnding
    {
        none,
        reply,
        stop,
        timer,
        timerAfterStop
    };
    RequestEnding lastRequestEnding() const noexcept { return lastEnding; }
    /** The requests of every checker in this process that a timer ended after a stop was asked. */
    static int requestsTimedOutAfterAStop() noexcept { return timedOutAfterAStop; }

    static constexpr int connectionTimeoutMs = 4000;
    static constexpr int maxRedirects = 5;
    /** A request, its redirects included, is abandoned after this long: a server that trickles
        bytes keeps a connection alive past any connection timeout. A stop ends it at once. */
    static constexpr int maxRequestMs = 10000;
    /** A longer reply is refused, counted after any decoding of the transfer: real change logs
        take a few kilobytes, and this much still shows at once in the change-log overlay. */
    static constexpr size_t maxReplyBytes = 64 * 1024;
    /** The status line and header lines of a reply, all together: real heads take a few hundred
        bytes, and a head without end would otherwise be read for as long as the request lasts. */
    static constexpr size_t maxHeadBytes = 64 * 1024;

    /** A release date beyond this counts as this: far past any date, and room for the day or week
        a listener adds to it. */
    static constexpr juce::int64 maxReleaseDate = std::numeric_limits<juce::int64>::max() / 4;

    /** The setting that holds when the last version check without a valid answer ended (a failed,
        refused or unanswered request), in milliseconds since 1970. Only a valid answer sets the
        time of the last check, so a failure is tried again at a later editor opening. */
    static constexpr const char* lastFailedCheckSetting = "lastFailedVersionCheck";
    static constexpr juce::int64 checkIntervalMs = 86400000; // a day after a valid answer
    static constexpr juce::int64 retryIntervalMs = 3600000;  // an hour after a failure

    /** Whether a version check is due at nowMs, given the time of the last check that got a valid
        answer and of the last one that failed (0 for never). */
    static bool isVersionCheckDue(juce::int64 lastCheckMs, juce::int64 lastFailureMs, juce::int64 nowMs);

    /** A stored time as the schedule takes it at nowMs: one ahead of now (a clock that was once
        wrong, a copied settings file) counts as now, so that it holds the next check off for one
        interval, not until that date. Whoever reads it stores the time so taken. */
    static juce::int64 timeAsOf(juce::int64 storedMs, juce::int64 nowMs) { return std::min(storedMs, nowMs); }

    /** What a version reply says. */
    struct VersionReply
    {
        /** The reply is known to be whole; the rest is read only then. */
        bool whole = false;
        /** A whole reply with a version: the day's answer. */
        bool valid = false;
        VersionNumber latest = VersionNumber::fromString("0.0.0");
        juce::int64 releaseDate = 0;
    };

    /** Reads the text of a version reply. endKnown: the transfer said where the reply ends (and
        it came to that end). A reply that only the connection's close ended counts only when its
        last token is ended by its separator (blanks aside): a reply cut inside a token (a version
        of "1.1" for "1.10.0") is no answer. */
    static VersionReply parseVersionReply(const juce::String& reply, bool endKnown);

    /** Whether a redirect from the checker's address may be followed to the target: only to
        https, or within the address's own scheme, host and port. */
    static bool isRedirectAllowed(const juce::URL& base, const juce::URL& target);

private:
    void removeListener(Listener* listener);
    class RequestCanceller;

    void run() override;
    void handleAsyncUpdate() override;

    void fetchLatestVersion();
    void fetchChangeLog();
    /** endKnown: see BoundedHttpRequest::Reply::endKnown. */
    bool fetch(const juce::String& page, juce::String& reply, bool& endKnown);
    bool updateCheckShouldContinue() const { return !threadShouldExit(); }

    juce::ListenerList<Listener> listeners;
    juce::URL baseUrl;
    VersionNumber running;
    VersionNumber latest;
    bool updateAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;
    // Set on the message thread, read by the request thread.
    std::atomic<bool> changeLogMode{false};
    bool requestSucceeded = false;
    std::atomic<RequestEnding> lastEnding{RequestEnding::none};
    static inline std::atomic<int> timedOutAfterAStop{0};

    BoundedHttpRequest http;
    std::unique_ptr<RequestCanceller> canceller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdateChecker)
};
} // namespace quorin
