#include "framework/services/UpdateChecker.h"

namespace quorin
{
namespace
{
constexpr int initialWaitSteps = 49;
constexpr int initialWaitStepMs = 5;
const char* const missingPageSentence = "the page you're looking for is not available";

bool isSuccessStatus(int statusCode)
{
    return statusCode >= 200 && statusCode < 300;
}

bool isRedirectStatus(int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

/** The address a Location header names, read against the address that sent it. */
juce::URL resolveLocation(const juce::URL& from, const juce::String& location)
{
    if (location.contains("://"))
        return juce::URL(location);
    const auto scheme = from.getScheme();
    if (location.startsWith("//"))
        return juce::URL(scheme + ":" + location);
    auto origin = scheme + "://" + from.getDomain();
    if (from.getPort() > 0)
        origin << ":" << from.getPort();
    if (location.startsWithChar('/'))
        return juce::URL(origin + location);
    const auto path = from.getSubPath(false);
    const auto folder = path.containsChar('/') ? path.upToLastOccurrenceOf("/", true, false) : juce::String();
    return juce::URL(origin + "/" + folder + location);
}

/** The request's progress callback, which lets a stop abort the request. */
class ProgressCallback : public juce::WebInputStream::Listener
{
public:
    explicit ProgressCallback(std::function<bool()> shouldContinueToUse)
        : shouldContinue(std::move(shouldContinueToUse))
    {
    }

    bool postDataSendProgress(juce::WebInputStream&, int, int) override { return shouldContinue(); }

private:
    std::function<bool()> shouldContinue;
};
} // namespace

// curl calls the progress callback only while it sends a request body, so a plain GET could
// otherwise keep the stopping thread waiting until the connection times out.
class UpdateChecker::RequestCanceller : public juce::Thread::Listener
{
public:
    explicit RequestCanceller(UpdateChecker& ownerToUse) : owner(ownerToUse) {}

    void exitSignalSent() override { owner.cancelActiveRequest(); }

private:
    UpdateChecker& owner;
};

// curl keeps a connection alive for as long as bytes trickle in; the whole request, redirects
// included, ends at its deadline.
class UpdateChecker::RequestDeadline : private juce::Thread
{
public:
    explicit RequestDeadline(UpdateChecker& ownerToUse)
        : juce::Thread("Web Updater deadline"), owner(ownerToUse)
    {
        startThread();
    }

    ~RequestDeadline() override
    {
        signalThreadShouldExit();
        notify();
        stopThread(-1);
    }

private:
    void run() override
    {
        if (wait(maxRequestMs) || threadShouldExit())
            return;
        {
            const juce::ScopedLock lock(owner.requestLock);
            owner.requestExpired = true;
        }
        owner.cancelActiveRequest();
    }

    UpdateChecker& owner;
};

UpdateChecker::UpdateChecker(const juce::String& runningVersion)
    : juce::Thread("Web Updater"), running(VersionNumber::fromString(runningVersion)),
      canceller(std::make_unique<RequestCanceller>(*this))
{
    juce::Thread::addListener(canceller.get());
}

UpdateChecker::~UpdateChecker()
{
    stopThread(stopTimeoutMs);
    cancelPendingUpdate();
    juce::Thread::removeListener(canceller.get());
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
        updateAvailable = isUpdateAvailable();
    }

    if (threadShouldExit())
        return;
    triggerAsyncUpdate();
}

void UpdateChecker::handleAsyncUpdate()
{
    if (changeLogMode)
    {
        changeLogMode = false;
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
    requestSucceeded = false;
    juce::String reply;
    if (!fetch("lastVersion.php", reply))
        return;

    juce::StringPairArray values; // keys compare ignoring case; a later key replaces an earlier one
    for (const auto& token : juce::StringArray::fromTokens(reply, ";", "\""))
        values.set(token.upToFirstOccurrenceOf(":", false, false),
                   token.fromFirstOccurrenceOf(":", false, false));

    releaseDate =
        parseLeadingInteger(values.getValue("winReleaseDate", "0"), -maxReleaseDate, maxReleaseDate);
    latest = VersionNumber::fromString(values.getValue("winVersion", "0.0.0"));
    requestSucceeded = values.containsKey("winVersion");
}

void UpdateChecker::fetchChangeLog()
{
    requestSucceeded = false;
    juce::String reply;
    if (!fetch("changeLogWin.php", reply))
        return;

    requestSucceeded = !reply.contains(missingPageSentence);
    changeLog = requestSucceeded ? reply : juce::String();
}

bool UpdateChecker::fetch(const juce::String& page, juce::String& reply)
{
    if (threadShouldExit())
        return false;

    {
        const juce::ScopedLock lock(requestLock);
        requestExpired = false;
    }
    const RequestDeadline deadline(*this);
    const auto firstUrl = baseUrl.getChildURL(page);
    auto url = firstUrl;
    for (int redirects = 0;; ++redirects)
    {
        juce::MemoryBlock body;
        juce::String location;
        const auto outcome = request(url, body, location);
        if (outcome == Outcome::answered)
        {
            reply = juce::String::createStringFromData(body.getData(), (int)body.getSize());
            return updateCheckShouldContinue();
        }
        if (outcome == Outcome::failed || redirects == maxRedirects)
            return false;
        const auto target = resolveLocation(url, location);
        if (!isRedirectAllowed(firstUrl, target))
        {
            DBG("Update check: redirect to " << target.toString(false) << " not followed");
            return false;
        }
        url = target;
    }
}

UpdateChecker::Outcome UpdateChecker::request(const juce::URL& url, juce::MemoryBlock& body,
                                              juce::String& location)
{
    // Redirects are followed here, not by curl, so that each target is checked before it is asked.
    juce::WebInputStream stream(url, false);
    stream.withConnectionTimeout(connectionTimeoutMs).withNumRedirectsToFollow(0);
    {
        const juce::ScopedLock lock(requestLock);
        if (threadShouldExit() || requestExpired)
            return Outcome::failed;
        activeRequest = &stream;
    }

    ProgressCallback progress([this] { return updateCheckShouldContinue(); });
    auto outcome = Outcome::failed;
    if (stream.connect(&progress) && !stream.isError() && updateCheckShouldContinue())
    {
        const auto status = stream.getStatusCode();
        if (isRedirectStatus(status))
        {
            location = stream.getResponseHeaders().getValue("Location", {}).trim();
            outcome = location.isNotEmpty() ? Outcome::redirected : Outcome::failed;
        }
        else if (isSuccessStatus(status) && readBody(stream, body))
        {
            outcome = Outcome::answered;
        }
    }

    const juce::ScopedLock lock(requestLock);
    activeRequest = nullptr;
    return requestExpired ? Outcome::failed : outcome;
}

bool UpdateChecker::readBody(juce::WebInputStream& stream, juce::MemoryBlock& body)
{
    if (stream.getTotalLength() > (juce::int64)maxReplyBytes)
    {
        DBG("Update check: a reply of " << stream.getTotalLength() << " bytes refused");
        return false;
    }
    char buffer[8192];
    for (;;)
    {
        const auto bytes = stream.read(buffer, (int)sizeof(buffer));
        if (bytes <= 0)
            break;
        if (body.getSize() + (size_t)bytes > maxReplyBytes)
        {
            DBG("Update check: a reply longer than " << (int)maxReplyBytes << " bytes refused");
            return false;
        }
        body.append(buffer, (size_t)bytes);
    }
    return !stream.isError() && updateCheckShouldContinue();
}

void UpdateChecker::cancelActiveRequest()
{
    const juce::ScopedLock lock(requestLock);
    if (activeRequest != nullptr)
        activeRequest->cancel();
}

bool UpdateChecker::isRedirectAllowed(const juce::URL& base, const juce::URL& target)
{
    const auto scheme = target.getScheme().toLowerCase();
    if (target.getDomain().isEmpty())
        return false;
    if (scheme == "https")
        return true;
    return scheme == base.getScheme().toLowerCase() &&
           target.getDomain().equalsIgnoreCase(base.getDomain()) && target.getPort() == base.getPort();
}
} // namespace quorin
