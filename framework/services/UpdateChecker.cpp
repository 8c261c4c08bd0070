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

    void exitSignalSent() override
    {
        const juce::ScopedLock lock(owner.requestLock);
        if (owner.activeRequest != nullptr)
            owner.activeRequest->cancel();
    }

private:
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

    releaseDate = values.getValue("winReleaseDate", "0").getLargeIntValue();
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

    juce::WebInputStream stream(baseUrl.getChildURL(page), false);
    stream.withConnectionTimeout(connectionTimeoutMs).withNumRedirectsToFollow(maxRedirects);
    {
        const juce::ScopedLock lock(requestLock);
        if (threadShouldExit())
            return false;
        activeRequest = &stream;
    }

    ProgressCallback progress([this] { return updateCheckShouldContinue(); });
    auto ok = stream.connect(&progress) && !stream.isError() && isSuccessStatus(stream.getStatusCode());
    if (ok && updateCheckShouldContinue())
    {
        reply = stream.readEntireStreamAsString();
        ok = !stream.isError();
    }

    {
        const juce::ScopedLock lock(requestLock);
        activeRequest = nullptr;
    }
    return ok && updateCheckShouldContinue();
}
} // namespace quorin
