#include "framework/services/BoundedHttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quorin
{
namespace
{
// Long enough that a quiet wait costs nothing, short enough that a missed wake would still be
// noticed; wake() normally ends a wait at once.
constexpr int longestPollMs = 100;
// A connection that carries less than this many bytes a second for the connection timeout ends.
constexpr long lowSpeedBytesPerSecond = 100;

bool isRedirectStatus(int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

bool isSuccessStatus(int statusCode)
{
    return statusCode >= 200 && statusCode < 300;
}

/** Whether every coding listed in a header's value is one of the accepted ones. */
bool onlyCodings(const juce::String& list, std::initializer_list<const char*> accepted)
{
    for (auto coding : juce::StringArray::fromTokens(list, ",", {}))
    {
        coding = coding.trim();
        if (coding.isNotEmpty() &&
            std::none_of(accepted.begin(), accepted.end(),
                         [&](const char* name) { return coding.equalsIgnoreCase(name); }))
            return false;
    }
    return true;
}

/** The headers a reply is judged by; every other header is passed over. */
struct ReadHeaders
{
    juce::String location, transferEncoding, contentEncoding, contentLength;

    /** The value kept for a header name (compared ignoring case), or null for any other name. */
    juce::String* find(std::string_view name)
    {
        const auto is = [&](std::string_view wanted)
        {
            return name.size() == wanted.size() &&
                   std::equal(name.begin(), name.end(), wanted.begin(),
                              [](char a, char b)
                              { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
        };
        if (is("location"))
            return &location;
        if (is("transfer-encoding"))
            return &transferEncoding;
        if (is("content-encoding"))
            return &contentEncoding;
        if (is("content-length"))
            return &contentLength;
        return nullptr;
    }
};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

/** Header text as a string: UTF-8 where it is valid, else each byte as the character of that code. */
juce::String textOf(std::string_view text)
{
    if (juce::CharPointer_UTF8::isValidString(text.data(), (int)text.size()))
        return juce::String::fromUTF8(text.data(), (int)text.size());
    juce::String latin1;
    latin1.preallocateBytes(text.size() * 2);
    for (const auto c : text)
        latin1 += (juce::juce_wchar)(unsigned char)c;
    return latin1;
}

void initialiseCurlOnce()
{
    // Thread-safe in the curl this links (7.84 and later), and JUCE's streams call it too.
    static const auto result = curl_global_init(CURL_GLOBAL_DEFAULT);
    juce::ignoreUnused(result);
}
} // namespace

/** The state of one transfer, which curl's callbacks update. */
class BoundedHttpRequest::Transfer
{
public:
    Transfer(const Limits& limitsToUse, Clock::time_point deadlineToUse,
             const std::function<bool()>& shouldContinueToUse)
        : limits(limitsToUse), deadline(deadlineToUse), shouldContinue(shouldContinueToUse)
    {
    }

    bool shouldGoOn()
    {
        if (Clock::now() >= deadline)
        {
            deadlinePassed = true;
            return false;
        }
        return shouldContinue();
    }

    /** Asked in every callback: curl calls one for each line of a head that arrived at once, all
        inside a step where the request's own loop cannot ask, so a stop waits for none of them. */
    bool goesOnInCallback()
    {
        if (shouldGoOn())
            return true;
        ++reply.callbacksAfterStop;
        stoppedInCallback = true;
        return false;
    }

    /** What ended a transfer that neither a callback nor curl ended (curl's timeout aside). */
    Ending endingOf(bool done, CURLcode result) const
    {
        if (ended)
            return Ending::reply;
        if (result == CURLE_OPERATION_TIMEDOUT || deadlinePassed)
            return Ending::timer;
        return !done || stoppedInCallback || result == CURLE_ABORTED_BY_CALLBACK ? Ending::stop
                                                                                 : Ending::reply;
    }

    static size_t receiveHeader(char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*>(user)->onHeaderLine(data, size * count) ? size * count : 0;
    }

    static size_t receiveBody(char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*>(user)->onBody(data, size * count) ? size * count : 0;
    }

    static int reportProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer*>(user)->shouldGoOn() ? 0 : 1;
    }

    Reply reply;
    /** Set when a callback ended the transfer on purpose, with reply.outcome saying why. */
    bool ended = false;
    bool deadlinePassed = false;
    bool stoppedInCallback = false;

private:
    bool onHeaderLine(const char* data, size_t bytes)
    {
        if (!goesOnInCallback())
            return false;
        headBytes += bytes;
        if (headBytes > limits.maxHeadBytes)
            return end(Outcome::refused, "a head beyond its bound");
        if (headDone)
            return true; // the trailer of a chunked body: counted, not read

        // Only the few headers read below are kept, each line costing its own length: the head's
        // other lines (any number of distinct names) are passed over unread.
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        if (line.substr(0, 5) == "HTTP/")
        {
            // A new reply: an interim one (1xx) may come before the real one.
            reply.statusCode =
                textOf(line.substr(0, 64)).fromFirstOccurrenceOf(" ", false, false).getIntValue();
            // HTTP/2 and later end every body explicitly.
            framedVersion = line.size() > 5 && line[5] >= '2' && line[5] <= '9';
            headers = {};
            lastHeader = nullptr;
            return true;
        }
        if (line.empty())
            return reply.statusCode >= 100 && reply.statusCode < 200 ? true : onHeadEnd();
        if (line.front() == ' ' || line.front() == '\t')
        {
            // A folded line continues the header before it.
            if (lastHeader != nullptr)
                *lastHeader << " " << textOf(line).trim();
            return true;
        }
        const auto colon = line.find(':');
        lastHeader = colon == std::string_view::npos ? nullptr : headers.find(trimmed(line.substr(0, colon)));
        if (lastHeader != nullptr)
        {
            // Repeated headers form one list, as HTTP reads them.
            const auto value = textOf(line.substr(colon + 1)).trim();
            *lastHeader = lastHeader->isEmpty() ? value : *lastHeader + ", " + value;
        }
        return true;
    }

    bool onHeadEnd()
    {
        headDone = true;
        const auto status = reply.statusCode;
        if (isRedirectStatus(status) && headers.location.isNotEmpty())
        {
            reply.location = headers.location;
            return end(Outcome::redirected, {});
        }
        if (!isSuccessStatus(status))
            return end(Outcome::failed, "status " + juce::String(status));
        // curl decodes any transfer coding it knows, whatever the request asked for; the request
        // asks for no content coding, so none is read as text.
        if (!onlyCodings(headers.transferEncoding, {"chunked"}))
            return end(Outcome::refused, "Transfer-Encoding: " + headers.transferEncoding);
        if (!onlyCodings(headers.contentEncoding, {"identity"}))
            return end(Outcome::refused, "Content-Encoding: " + headers.contentEncoding);
        const auto length = headers.contentLength.trim();
        const bool lengthGiven = length.containsOnly("0123456789") && length.isNotEmpty();
        if (lengthGiven &&
            (length.length() > 18 || (juce::uint64)length.getLargeIntValue() > limits.maxBodyBytes))
            return end(Outcome::refused, "a body of " + length + " bytes");
        // curl fails a transfer that ends before the length given or the last chunk.
        reply.endKnown =
            framedVersion || lengthGiven || headers.transferEncoding.containsIgnoreCase("chunked");
        return true;
    }

    bool onBody(const char* data, size_t bytes)
    {
        if (!goesOnInCallback())
            return false;
        if (!headDone || !isSuccessStatus(reply.statusCode))
            return end(Outcome::failed, "a body before the head");
        if (reply.body.getSize() + bytes > limits.maxBodyBytes)
            return end(Outcome::refused, "a body beyond its bound");
        reply.body.append(data, bytes);
        return true;
    }

    /** Ends the transfer from a callback; always false, which is what makes curl stop. */
    bool end(Outcome outcome, const juce::String& reason)
    {
        if (reason.isNotEmpty())
        {
            DBG("Update check: reply refused or failed: " << reason);
        }
        reply.outcome = outcome;
        ended = true;
        return false;
    }

    const Limits& limits;
    const Clock::time_point deadline;
    const std::function<bool()>& shouldContinue;
    ReadHeaders headers;
    juce::String* lastHeader = nullptr; // the kept header a folded line continues, if any
    size_t headBytes = 0;
    bool headDone = false;
    bool framedVersion = false;
};

BoundedHttpRequest::BoundedHttpRequest(const Limits& limitsToUse) : limits(limitsToUse)
{
    initialiseCurlOnce();
    multi = curl_multi_init();
}

BoundedHttpRequest::~BoundedHttpRequest()
{
    if (multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(multi));
}

void BoundedHttpRequest::wake()
{
    if (multi != nullptr)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

BoundedHttpRequest::Reply BoundedHttpRequest::get(const juce::URL& url, Clock::time_point deadline,
                                                  const std::function<bool()>& shouldContinue)
{
    Transfer transfer(limits, deadline, shouldContinue);
    auto* const multiHandle = static_cast<CURLM*>(multi);
    auto* const easy = curl_easy_init();
    if (multiHandle == nullptr || easy == nullptr || !transfer.shouldGoOn())
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        Reply none;
        none.ending = transfer.deadlinePassed                     ? Ending::timer
                      : multiHandle == nullptr || easy == nullptr ? Ending::reply
                                                                  : Ending::stop;
        return none;
    }

    const auto address = url.toString(true).toStdString();
    const auto userAgent = juce::String("curl/") + curl_version_info(CURLVERSION_NOW)->version;
    const auto timeoutSeconds = (long)((limits.connectionTimeoutMs + 999) / 1000);
    const auto msLeft = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent.toRawUTF8());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, (long)limits.connectionTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, (long)juce::jmax((juce::int64)1, (juce::int64)msLeft.count()));
#if LIBCURL_VERSION_NUM >= 0x075700
    // Lets a name lookup still running at the end be left behind instead of waited for.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::reportProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    auto result = CURLE_FAILED_INIT; // until curl reports how the transfer ended
    bool done = false;
    if (curl_multi_add_handle(multiHandle, easy) == CURLM_OK)
    {
        while (transfer.shouldGoOn())
        {
            int running = 0;
            if (curl_multi_perform(multiHandle, &running) != CURLM_OK)
                break;
            if (running == 0)
            {
                int queued = 0;
                while (auto* message = curl_multi_info_read(multiHandle, &queued))
                    if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                        result = message->data.result;
                done = true;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const auto waitMs =
                (int)juce::jlimit((juce::int64)0, (juce::int64)longestPollMs, (juce::int64)left.count());
            // Returns on network activity, curl's own timers, wake() or the wait's end.
            curl_multi_poll(multiHandle, nullptr, 0, waitMs, nullptr);
        }
        curl_multi_remove_handle(multiHandle, easy);
    }
    curl_easy_cleanup(easy);

    auto reply = std::move(transfer.reply);
    reply.ending = transfer.endingOf(done, result);
    if (transfer.ended)
    {
        if (reply.outcome != Outcome::redirected)
            reply.body.reset();
        return reply;
    }
    if (!done || result != CURLE_OK || !isSuccessStatus(reply.statusCode))
    {
        Reply failed;
        failed.ending = reply.ending;
        failed.callbacksAfterStop = reply.callbacksAfterStop;
        return failed;
    }
    reply.outcome = Outcome::answered;
    return reply;
}
} // namespace quorin
