/*
 * Runs an update check on its own thread: after a short wait it fetches the version page, or in
 * change-log mode the change-log page, then triggers an async update so listeners hear the result
 * on the message thread. fetch sends each request through the one BoundedHttpRequest under a
 * single deadline and follows redirects itself, resolving each Location against the address that
 * sent it and dropping targets isRedirectAllowed refuses. A RequestCanceller, listening to the
 * thread, wakes a blocked request when the thread is told to exit. Results go into members that
 * handleAsyncUpdate copies before it calls the listeners.
 */
#include "framework/services/UpdateChecker.h"

#include "framework/core/ThreadStop.h"

namespace quorin
{
namespace
{
// 49 steps of 5 ms delay the version request by about 245 ms, with a stop checked between steps so
// it ends the wait within one step.
constexpr int initialWaitSteps = 49;
constexpr int initialWaitStepMs = 5;
// A change-log reply containing this sentence counts as no change log.
const char* const missingPageSentence = "the page you're looking for is not available";

/** The address a Location header names, read against the address that sent it. */
juce::URL resolveLocation(const juce::URL& from, const juce::String& location)
{
    if (location.contains("://"))
        return juce::URL(location);
    const auto scheme = from.getScheme();
    if (location.startsWith("//"))
        return juce::URL(scheme + ":" + location);
    auto origin = scheme + "://" + from.getDomain();
    // The port is written only when the sender's address names one.
    if (from.getPort() > 0)
        origin << ":" << from.getPort();
    if (location.startsWithChar('/'))
        return juce::URL(origin + location);
    const auto path = from.getSubPath(false);
    const auto folder = path.containsChar('/') ? path.upToLastOccurrenceOf("/", true, false) : juce::String();
    return juce::URL(origin + "/" + folder + location);
}
} // namespace

// A stop wakes a request waiting on the network, so that it ends at once.
class UpdateChecker::RequestCanceller : public juce::Thread::Listener
{
public:
    explicit RequestCanceller(BoundedHttpRequest& requestToWake) : request(requestToWake) {}

    // JUCE calls this when an exit is signalled to the thread, so a request blocked in http.get
    // returns at once instead of at its deadline.
    void exitSignalSent() override { request.wake(); }

private:
    BoundedHttpRequest& request;
};

UpdateChecker::UpdateChecker(const juce::String& runningVersion)
    : juce::Thread("Web Updater"), running(VersionNumber::fromString(runningVersion)),
      http({connectionTimeoutMs, maxHeadBytes, maxReplyBytes}),
      canceller(std::make_unique<RequestCanceller>(http))
{
    juce::Thread::addListener(canceller.get());
}

UpdateChecker::~UpdateChecker()
{
    // The thread ends first, so no run can trigger an update after it is cancelled; the canceller
    // is removed last, so the stop can still wake a request in flight.
    stop();
    cancelPendingUpdate();
    juce::Thread::removeListener(canceller.get());
}

void UpdateChecker::stop()
{
    ThreadStop::stopAndWait(*this);
}

ListenerRegistration UpdateChecker::addListener(Listener* listener)
{
    return ListenerRegistration::addTo(listeners, listener);
}

void UpdateChecker::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void UpdateChecker::run()
{
    if (changeLogMode)
    {
        fetchChangeLog();
    }
    else
    {
        for (int step = 0; step < initialWaitSteps; ++step)
        {
            if (threadShouldExit())
                return;
            wait(initialWaitStepMs);
        }
        fetchLatestVersion();
        // Computed on this thread and read by handleAsyncUpdate only after the async update it
        // triggers.
        updateAvailable = isUpdateAvailable();
    }

    // A stopped run reports nothing.
    if (threadShouldExit())
        return;
    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode)
    {
        // Cleared before the listeners run, so a listener may set the mode again for the next run.
        changeLogMode = false;
        // Copied before the calls, so every listener gets the same text whatever one of them does
        // to the checker.
        const auto text = changeLog;
        listeners.call([this, &text](Listener& l) { l.changeLogReceived(this, text); });
    }
    else
    {
        const auto available = updateAvailable;
        const auto date = releaseDate;
        listeners.call([this, available, date](Listener& l) { l.versionChecked(this, available, date); });
    }
}

void UpdateChecker::fetchLatestVersion()
{
    // Cleared first, so every early return leaves the request counted as failed.
    requestSucceeded = false;
    juce::String reply;
    bool endKnown = false;
    if (!fetch("lastVersion.php", reply, endKnown))
        return;
    const auto read = parseVersionReply(reply, endKnown);
    // A reply that is not whole leaves everything as a failed request does.
    if (!read.whole)
        return;
    releaseDate = read.releaseDate;
    latest = read.latest;
    requestSucceeded = read.valid;
}

UpdateChecker::VersionReply UpdateChecker::parseVersionReply(const juce::String& reply, bool endKnown)
{
    VersionReply read;
    // Without a known end, "winVersion:1.10.0;" is whole, but "winVersion:1.1" is not, since it
    // could be a cut-off token.
    read.whole = endKnown || reply.trimEnd().endsWithChar(';');
    if (!read.whole)
        return read;

    juce::StringPairArray values; // keys compare ignoring case; a later key replaces an earlier one
    // Each ";"-separated token splits at its first ":", so "winReleaseDate:12:5" gives the key
    // winReleaseDate and the value "12:5".
    for (const auto& token : juce::StringArray::fromTokens(reply, ";", "\""))
        values.set(token.upToFirstOccurrenceOf(":", false, false),
                   token.fromFirstOccurrenceOf(":", false, false));

    // A missing key reads as 0; any value is clamped to plus or minus maxReleaseDate.
    read.releaseDate =
        parseLeadingInteger(values.getValue("winReleaseDate", "0"), -maxReleaseDate, maxReleaseDate);
    // A reply may end at the key: only a version (a number first) counts as an answer.
    const auto version = values.getValue("winVersion", {}).trim();
    // An empty version gives a null first character, which is not a digit, so the reply is not
    // valid.
    read.valid = juce::CharacterFunctions::isDigit(version[0]);
    read.latest = VersionNumber::fromString(read.valid ? version : juce::String("0.0.0"));
    return read;
}

void UpdateChecker::fetchChangeLog()
{
    requestSucceeded = false;
    juce::String reply;
    bool endKnown = false;
    if (!fetch("changeLogWin.php", reply, endKnown))
        return;

    // A request that got an answer can still be the missing-page text; that counts as failed and
    // leaves the change log empty.
    requestSucceeded = !reply.contains(missingPageSentence);
    changeLog = requestSucceeded ? reply : juce::String();
}

bool UpdateChecker::fetch(const juce::String& page, juce::String& reply, bool& endKnown)
{
    if (threadShouldExit())
        return false;

    // The whole request, its redirects included, ends at one deadline.
    const auto deadline = BoundedHttpRequest::Clock::now() + std::chrono::milliseconds(maxRequestMs);
    const auto shouldContinue = [this] { return updateCheckShouldContinue(); };
    const auto firstUrl = baseUrl.getChildURL(page);
    auto url = firstUrl;
    for (int redirects = 0;; ++redirects)
    {
        // Redirects are followed here, not by curl, so that each target is checked before it is asked.
        const auto answer = http.get(url, deadline, shouldContinue);
        using Ending = BoundedHttpRequest::Ending;
        // A timer that ends a request after an exit was signalled is counted in a process-wide
        // total.
        lastEnding = answer.ending == Ending::reply  ? RequestEnding::reply
                     : answer.ending == Ending::stop ? RequestEnding::stop
                     : threadShouldExit()            ? RequestEnding::timerAfterStop
                                                     : RequestEnding::timer;
        if (lastEnding == RequestEnding::timerAfterStop)
            ++timedOutAfterAStop;
        // Once a stop is asked, the fetch fails even if an answer has arrived.
        if (!updateCheckShouldContinue())
            return false;
        if (answer.outcome == BoundedHttpRequest::Outcome::answered)
        {
            reply = juce::String::createStringFromData(answer.body.getData(), (int)answer.body.getSize());
            endKnown = answer.endKnown;
            return true;
        }
        // With maxRedirects at 5, at most six requests are made; a redirect in the sixth answer
        // fails the fetch.
        if (answer.outcome != BoundedHttpRequest::Outcome::redirected || redirects == maxRedirects)
            return false;
        const auto target = resolveLocation(url, answer.location);
        // Each target is checked against the first address, not the previous one, so a chain
        // through https cannot end at a plain-http host other than the first.
        if (!isRedirectAllowed(firstUrl, target))
        {
            DBG("Update check: redirect to " << target.toString(false) << " not followed");
            return false;
        }
        url = target;
    }
}

bool UpdateChecker::isVersionCheckDue(juce::int64 lastCheckMs, juce::int64 lastFailureMs, juce::int64 nowMs)
{
    // Compared without overflow, whatever time a settings file holds.
    const auto passed = [nowMs](juce::int64 time, juce::int64 interval)
    { return timeAsOf(time, nowMs) <= nowMs - interval; };
    // Example: a last check at 1000 becomes due at 1000 + 86400000 once the last failure (0 for
    // never) lies an hour back; a stored time ahead of nowMs counts as nowMs.
    return passed(lastCheckMs, checkIntervalMs) && passed(lastFailureMs, retryIntervalMs);
}

bool UpdateChecker::isRedirectAllowed(const juce::URL& base, const juce::URL& target)
{
    const auto scheme = target.getScheme().toLowerCase();
    // A target without a host is refused, whatever its scheme.
    if (target.getDomain().isEmpty())
        return false;
    if (scheme == "https")
        return true;
    return scheme == base.getScheme().toLowerCase() &&
           target.getDomain().equalsIgnoreCase(base.getDomain()) && target.getPort() == base.getPort();
}
} // namespace quorin
