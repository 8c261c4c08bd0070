#include "framework/services/UpdateChecker.h"
#include "tests/services/LocalHttpServer.h"
#include "tests/support/StubProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using quorin::UpdateChecker;
using quorin::VersionNumber;
using quorin::test::LocalHttpServer;
using quorin::test::onScreenEventMs;
using quorin::test::pumpUntil;
using quorin::test::runMessagesPostedSoFar;

const juce::String updatePath = "/releaseNotes/sorvel";
const juce::String versionRequest = "GET /releaseNotes/sorvel/lastVersion.php HTTP/1.1";
const juce::String versionPage = updatePath + "/lastVersion.php";
const juce::String changeLogPage = updatePath + "/changeLogWin.php";
const juce::String changeLogRequest = "GET /releaseNotes/sorvel/changeLogWin.php HTTP/1.1";
const juce::String missingPage = "<p>Sorry, the page you're looking for is not available.</p>";

struct Report
{
    juce::String kind;
    bool updateAvailable = false;
    juce::int64 releaseDate = 0;
    juce::String changeLog;
    bool succeeded = false;
    int listenerId = 0;
};

struct UpdateRecordingListener : UpdateChecker::Listener
{
    explicit UpdateRecordingListener(std::vector<Report>& reportsToUse, int idToUse = 0)
        : reports(reportsToUse), id(idToUse)
    {
    }

    void versionChecked(UpdateChecker* checker, bool updateAvailable, juce::int64 releaseDate) override
    {
        reports.push_back({"version", updateAvailable, releaseDate, {}, checker->lastRequestSucceeded(), id});
    }

    void changeLogReceived(UpdateChecker* checker, const juce::String& changeLog) override
    {
        reports.push_back({"changeLog", false, 0, changeLog, checker->lastRequestSucceeded(), id});
    }

    std::vector<Report>& reports;
    int id;
};

/** A checker for a processor of version 1.5.0, aimed at the test server, with a recording listener. */
struct CheckerRun
{
    explicit CheckerRun(const juce::URL& baseUrl, bool changeLogMode = false)
    {
        checker.setBaseUrl(baseUrl);
        checker.setChangeLogMode(changeLogMode);
        registration = checker.addListener(&listener);
    }

    bool startAndWaitForReport(int timeoutMs = onScreenEventMs)
    {
        checker.startThread();
        return pumpUntil([this] { return !reports.empty(); }, timeoutMs);
    }

    /** Once the thread has ended and what it posted has been handled: every report it will send
        has arrived. */
    bool settled() { return checker.waitForThreadToExit(onScreenEventMs) && runMessagesPostedSoFar(); }

    quorin::test::StubProcessor processor;
    UpdateChecker checker{processor.getVersionString()};
    std::vector<Report> reports;
    UpdateRecordingListener listener{reports};
    quorin::ListenerRegistration registration;
};

// ---------------------------------------------------------------------------------------------
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

struct ParseCase
{
    const char* text;
    int majorPart, minorPart, patchPart;
    bool isBeta;
    int betaNumber;
};

TEST(UpdateCheckerVersionNumber, ParsesReleasesAndBetas)
{
    const ParseCase cases[] = {
        {"1.5.0", 1, 5, 0, false, 99},
        {"  2.10.3 \n", 2, 10, 3, false, 99},
        {"1.6.0 beta 2", 1, 6, 0, true, 2},
        {"1.5.0beta7", 1, 5, 0, true, 7},
        {"1.5.0 beta", 1, 5, 0, true, 0},
        {"0.0.0", 0, 0, 0, false, 99},
        {"3", 3, 0, 0, false, 99},
        {"", 0, 0, 0, false, 99},
        {"1.5.0 Beta 3", 1, 5, 0, false, 99}, // "beta" is matched case-sensitively
        // Parts too large for an int count as the largest one instead of wrapping.
        {"1.5.4294967296", 1, 5, intMax, false, 99},
        {"99999999999999999999.0.0", intMax, 0, 0, false, 99},
        {"1.0.0 beta 4294967297", 1, 0, 0, true, intMax},
        {"2.-4294967296.1", 2, intMin, 1, false, 99},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto v = VersionNumber::fromString(c.text);
        EXPECT_EQ(v.majorPart, c.majorPart);
        EXPECT_EQ(v.minorPart, c.minorPart);
        EXPECT_EQ(v.patchPart, c.patchPart);
        EXPECT_EQ(v.isBeta, c.isBeta);
        EXPECT_EQ(v.betaNumber, c.betaNumber);
    }
}

TEST(UpdateCheckerVersionNumber, OrdersPartByPartWithBetasBelowTheirRelease)
{
    const struct
    {
        const char* older;
        const char* newer;
    } cases[] = {
        {"1.5.0", "1.5.1"},
        {"1.5.0 beta 7", "1.5.0"},
        {"1.5.0", "1.6.0 beta 2"},
        {"0.0.0", "1.5.0"},
        {"1.5.0 beta 1", "1.5.0 beta 2"},
        {"1.5.10", "1.6.0"},
        {"1.9.9", "1.10.0"},
        {"1.5.9", "1.5.10"},
        {"1.5.0", "1.5.4294967296"},
        {"1.5.2147483646", "1.5.99999999999"},
        {"2147483646.9.9", "4294967297.0.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.older) + " < " + c.newer);
        const auto older = VersionNumber::fromString(c.older);
        const auto newer = VersionNumber::fromString(c.newer);
        EXPECT_TRUE(older < newer);
        EXPECT_FALSE(newer < older);
        EXPECT_FALSE(older < older);
    }
}

// ---------------------------------------------------------------------------------------------
struct VersionCase
{
    const char* name;
    std::vector<std::pair<juce::String, LocalHttpServer::Response>> routes;
    bool refused;
    bool updateAvailable;
    juce::int64 releaseDate;
    bool succeeded;
    int requestCount;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

LocalHttpServer::Response reply(const juce::String& body)
{
    return {200, body, {}, false};
}

LocalHttpServer::Response redirectTo(const juce::String& location)
{
    return {302, "moved", location, false};
}

/** A chain of redirects from the version page through /hop1 ... /hopN to a reply. */
std::vector<std::pair<juce::String, LocalHttpServer::Response>> redirectChain(int redirects)
{
    std::vector<std::pair<juce::String, LocalHttpServer::Response>> routes;
    for (int hop = 0; hop < redirects; ++hop)
        routes.push_back({hop == 0 ? versionPage : "/hop" + juce::String(hop),
                          redirectTo("/hop" + juce::String(hop + 1))});
    routes.push_back({"/hop" + juce::String(redirects), reply("winVersion:1.5.1;winReleaseDate:7")});
    return routes;
}

class UpdateCheckerVersionCheck : public testing::TestWithParam<VersionCase>
{
};

TEST_P(UpdateCheckerVersionCheck, ReportsTheServersAnswer)
{
    const auto& c = GetParam();
    LocalHttpServer server;
    const auto port = juce::String(server.getUrl({}).getPort());
    for (auto [path, response] : c.routes)
    {
        response.location = response.location.replace("{port}", port);
        server.setResponse(path, response);
    }

    const auto base =
        c.refused
            ? juce::URL("http://127.0.0.1:" + juce::String(LocalHttpServer::findClosedPort()) + updatePath)
            : server.getUrl(updatePath);
    CheckerRun run(base);
    ASSERT_TRUE(run.startAndWaitForReport());
    ASSERT_TRUE(run.settled());

    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_EQ(run.reports[0].kind, "version");
    EXPECT_EQ(run.reports[0].updateAvailable, c.updateAvailable);
    EXPECT_EQ(run.reports[0].releaseDate, c.releaseDate);
    EXPECT_EQ(run.reports[0].succeeded, c.succeeded);

    const auto requests = server.getRequests();
    ASSERT_EQ(requests.size(), c.requestCount);
    EXPECT_EQ(server.getConnectionCount(), c.requestCount) << "no connection without a request";
    if (c.requestCount > 0)
    {
        EXPECT_EQ(requests[0], versionRequest);
    }
}

// Columns: routes, connection refused, update available, release date, succeeded, requests.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateCheckerVersionCheck,
    testing::Values(
        VersionCase{"UpToDate", {{versionPage, reply("winVersion:1.5.0;winReleaseDate:1671408000000")}},
                    false, false, 1671408000000, true, 1},
        VersionCase{"NewerRelease", {{versionPage, reply("winVersion:1.5.1;winReleaseDate:1671408000000\n")}},
                    false, true, 1671408000000, true, 1},
        VersionCase{"NewerBeta", {{versionPage, reply("winReleaseDate:99;winVersion:1.6.0 beta 2")}},
                    false, true, 99, true, 1},
        VersionCase{"KeysIgnoreCaseAndQuotesKeepSemicolons",
                    {{versionPage, reply("note:\"a;winVersion:9.0.0\";WINVERSION:1.0.0;winversion:1.5.2;winreleasedate:12")}},
                    false, true, 12, true, 1},
        VersionCase{"KeyWithBlankBeforeColonIsNotRead", {{versionPage, reply("winVersion :1.5.1;winReleaseDate:3")}},
                    false, false, 3, false, 1},
        VersionCase{"VersionKeyWithoutValue", {{versionPage, reply("winVersion:;winReleaseDate:7")}},
                    false, false, 7, false, 1},
        VersionCase{"VersionKeyWithoutColon", {{versionPage, reply("winReleaseDate:7;winVersion")}},
                    false, false, 7, false, 1},
        VersionCase{"VersionOfBlanksOrNoNumber", {{versionPage, reply("winVersion: ;winversion:soon;winReleaseDate:7")}},
                    false, false, 7, false, 1},
        VersionCase{"VersionOfOneDigit", {{versionPage, reply("winVersion:2")}}, false, true, 0, true, 1},
        VersionCase{"ReleaseDateNotANumber", {{versionPage, reply("winVersion:1.5.1;winReleaseDate:soon")}},
                    false, true, 0, true, 1},
        VersionCase{"MalformedReply", {{versionPage, reply("<html>oops</html>")}}, false, false, 0, false, 1},
        VersionCase{"NotFound", {}, false, false, 0, false, 1},
        VersionCase{"ServerError", {{versionPage, {500, "winVersion:9.0.0", {}, false}}}, false, false, 0, false, 1},
        VersionCase{"Refused", {}, true, false, 0, false, 0},
        VersionCase{"FiveRedirectsFollowed", redirectChain(5), false, true, 7, true, 6},
        VersionCase{"SixthRedirectRefused", redirectChain(6), false, false, 0, false, 6},
        VersionCase{"PartsBeyondAnIntAreNewer",
                    {{versionPage, reply("winVersion:1.5.4294967296;winReleaseDate:18446744073709551617")}},
                    false, true, UpdateChecker::maxReleaseDate, true, 1},
        VersionCase{"RedirectToFtpIsNotFollowed", {{versionPage, redirectTo("ftp://127.0.0.1:{port}/hop1")}},
                    false, false, 0, false, 1},
        VersionCase{"RedirectToPlainHttpElsewhereIsNotFollowed",
                    {{versionPage, redirectTo("http://localhost:{port}/hop1")}, {"/hop1", reply("winVersion:2.0.0")}},
                    false, false, 0, false, 1},
        VersionCase{"RedirectWithLocationAsFirstHeaderIsFollowed",
                    {{versionPage, {.status = 302, .headers = {"Location: /hop1"}}},
                     {"/hop1", reply("winVersion:1.5.1;winReleaseDate:7")}},
                    false, true, 7, true, 2},
        VersionCase{"RedirectToHttpsIsFollowed", {{versionPage, redirectTo("https://127.0.0.1:{port}/hop1")}},
                    false, false, 0, false, 2}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------------------------------------
/** The version reply or change log padded with spaces to the given size. */
juce::String replyOfSize(bool changeLog, size_t bytes)
{
    const juce::String text = changeLog ? "Version 9.0.0\n" : "winVersion:9.0.0;winReleaseDate:5;";
    return text + juce::String::repeatedString(" ", (int)(bytes - (size_t)text.length()));
}

// Replies of any size or duration end the request within its time and memory bounds; a refused
// reply reports as a failed connection does (no update, no change log).
TEST(UpdateCheckerBounds, RepliesTooLargeOrTooSlowAreRefusedInTime)
{
    const auto bound = UpdateChecker::maxReplyBytes;
    const struct
    {
        const char* name;
        bool accepted;
        std::function<LocalHttpServer::Response(bool changeLog)> response;
        bool slow = false;
    } cases[] = {
        {"at the bound", true, [&](bool changeLog) { return reply(replyOfSize(changeLog, bound)); }},
        {"one byte over", false, [&](bool changeLog) { return reply(replyOfSize(changeLog, bound + 1)); }},
        {"chunked, at the bound", true,
         [&](bool changeLog)
         {
             auto chunked = reply(replyOfSize(changeLog, bound));
             chunked.chunked = true;
             return chunked;
         }},
        {"chunked, one byte over", false,
         [&](bool changeLog)
         {
             auto chunked = reply(replyOfSize(changeLog, bound + 1));
             chunked.chunked = true;
             return chunked;
         }},
        {"a head at its bound", true,
         [&](bool changeLog)
         {
             auto padded = reply(replyOfSize(changeLog, bound));
             padded.headBytes = (int)UpdateChecker::maxHeadBytes;
             return padded;
         }},
        {"a head of distinct header names near its bound", true,
         [&](bool changeLog)
         {
             auto named = reply(replyOfSize(changeLog, bound));
             named.headers = LocalHttpServer::distinctHeaderLines(UpdateChecker::maxHeadBytes - 256);
             return named;
         }},
        {"a head one byte over its bound", false,
         [&](bool changeLog)
         {
             auto padded = reply(replyOfSize(changeLog, bound));
             padded.headBytes = (int)UpdateChecker::maxHeadBytes + 1;
             return padded;
         }},
        {"64 MB announced", false,
         [](bool changeLog)
         {
             auto huge = reply(replyOfSize(changeLog, 1 << 20));
             huge.repeat = 64;
             return huge;
         }},
        {"endless", false,
         [](bool changeLog)
         {
             auto endless = reply(replyOfSize(changeLog, 4096));
             endless.endless = true;
             return endless;
         }},
        // Fast enough that curl's own low-speed limit (100 bytes a second) never ends it, slow
        // enough that the size bound is not reached before the deadline.
        {"trickling at 400 bytes a second", false,
         [](bool changeLog)
         {
             auto trickle = reply(replyOfSize(changeLog, 4096));
             trickle.endless = true;
             trickle.bytesPerSecond = 400;
             return trickle;
         },
         true},
    };
    for (const auto& c : cases)
    {
        for (const bool changeLog : {false, true})
        {
            // One trickle is enough to show the deadline: it takes the whole request time.
            if (c.slow && !changeLog)
                continue;
            SCOPED_TRACE(juce::String(c.name) + (changeLog ? ", change log" : ", version"));
            LocalHttpServer server;
            server.setResponse(changeLog ? changeLogPage : versionPage, c.response(changeLog));
            CheckerRun run(server.getUrl(updatePath), changeLog);

            const auto start = juce::Time::getMillisecondCounter();
            ASSERT_TRUE(run.startAndWaitForReport(UpdateChecker::maxRequestMs + onScreenEventMs));
            const auto elapsed = juce::Time::getMillisecondCounter() - start;
            if (c.slow)
            {
                std::printf("[ figures  ] %s: report %d ms after the deadline\n", c.name,
                            (int)elapsed - UpdateChecker::maxRequestMs);
            }
            // A trickle ends at the deadline; every other reply at its bound, not waited out.
            EXPECT_EQ(run.checker.lastRequestEnding(),
                      c.slow ? UpdateChecker::RequestEnding::timer : UpdateChecker::RequestEnding::reply);

            ASSERT_EQ(run.reports.size(), 1u);
            EXPECT_EQ(run.reports[0].succeeded, c.accepted);
            if (changeLog)
            {
                EXPECT_EQ(run.reports[0].changeLog.length(), c.accepted ? (int)bound : 0);
            }
            else
            {
                EXPECT_EQ(run.reports[0].updateAvailable, c.accepted);
                EXPECT_EQ(run.reports[0].releaseDate, c.accepted ? 5 : 0);
            }
        }
    }
}

/** How far the process's resident memory rises above where it stood when the probe was made. */
class UpdateCheckPeakMemory
{
public:
    UpdateCheckPeakMemory()
    {
        idleKb = readKb("VmRSS:");
        // Resets the peak (VmHWM) to the present resident size; where the kernel does not allow
        // it, the resident size at the end has to do.
        std::ofstream("/proc/self/clear_refs") << "5";
        peakWasReset = readKb("VmHWM:") <= idleKb + 1024;
    }

    juce::int64 riseBytes() const { return (readKb(peakWasReset ? "VmHWM:" : "VmRSS:") - idleKb) * 1024; }

private:
    static juce::int64 readKb(const char* key)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(key, 0) == 0)
                return std::stoll(line.substr(std::string(key).size()));
        return 0;
    }

    juce::int64 idleKb = 0;
    bool peakWasReset = false;
};

LocalHttpServer::Response gzipReply(const char* header, std::shared_ptr<const juce::MemoryBlock> bytes)
{
    return {.headers = {header}, .bytes = std::move(bytes), .lengthUnknown = true};
}

/** Replies that a size or time bound only reaches when it counts what is read and decoded: curl
    decodes a transfer coding it knows whatever the request asked for, a content coding the request
    never asked for is no text, and a head is read before any body. */
std::vector<std::pair<juce::String, LocalHttpServer::Response>> hostileEncodedReplies()
{
    using Bomb = LocalHttpServer;
    const char threeBytes[] = {'\x1f', '\x8b', '\x08'};
    return {
        {"1 GiB in Transfer-Encoding: gzip",
         gzipReply("Transfer-Encoding: gzip", Bomb::gzipOfZeros(1024, 1))},
        {"4 GiB in Transfer-Encoding: gzip",
         gzipReply("Transfer-Encoding: gzip", Bomb::gzipOfZeros(4096, 1))},
        {"1 GiB in Content-Encoding: gzip, gzip",
         gzipReply("Content-Encoding: gzip, gzip", Bomb::gzipOfZeros(1024, 2))},
        {"4 GiB in Content-Encoding: gzip, gzip",
         gzipReply("Content-Encoding: gzip, gzip", Bomb::gzipOfZeros(4096, 2))},
        {"3 bytes in Content-Encoding: gzip",
         gzipReply("Content-Encoding: gzip",
                   std::make_shared<const juce::MemoryBlock>(threeBytes, sizeof(threeBytes)))},
        {"header lines without end", {.endlessHeaders = true}},
    };
}

TEST(UpdateCheckerBounds, EncodedRepliesAreRefusedWithinTheMemoryAndTimeBounds)
{
    constexpr juce::int64 memoryBound = 64 << 20;
    for (const auto& [name, response] : hostileEncodedReplies())
    {
        for (const bool changeLog : {false, true})
        {
            SCOPED_TRACE(name + (changeLog ? ", change log" : ", version"));
            LocalHttpServer server;
            server.setResponse(changeLog ? changeLogPage : versionPage, response);
            CheckerRun run(server.getUrl(updatePath), changeLog);

            const UpdateCheckPeakMemory memory;
            const auto start = juce::Time::getMillisecondCounterHiRes();
            ASSERT_TRUE(run.startAndWaitForReport(UpdateChecker::maxRequestMs + 30000));
            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
            const auto rise = memory.riseBytes();
            std::printf("[ figures  ] %s%s: report after %.0f ms, memory %.1f MB above idle\n",
                        name.toRawUTF8(), changeLog ? ", change log" : ", version", elapsed,
                        (double)rise / (1 << 20));

            // Refused by what the reply is, not waited out to a timeout or the deadline.
            EXPECT_EQ(run.checker.lastRequestEnding(), UpdateChecker::RequestEnding::reply);
            EXPECT_LT(rise, memoryBound);
            ASSERT_EQ(run.reports.size(), 1u);
            EXPECT_FALSE(run.reports[0].succeeded);
            EXPECT_FALSE(run.reports[0].updateAvailable);
            EXPECT_EQ(run.reports[0].changeLog, juce::String());
        }
    }
}

TEST(UpdateCheckerBounds, RedirectsAreFollowedOnlyToHttpsOrWithinTheAddress)
{
    const juce::URL base("https://www.example.com/releaseNotes/sorvel");
    const juce::URL local("http://127.0.0.1:4000/releaseNotes/sorvel");
    const struct
    {
        const juce::URL& from;
        const char* target;
        bool allowed;
    } cases[] = {
        {base, "https://cdn.example.org/changeLog.txt", true},
        {base, "HTTPS://www.example.com/other", true},
        {base, "http://www.example.com/releaseNotes/sorvel/lastVersion.php", false},
        {base, "ftp://www.example.com/lastVersion.php", false},
        {base, "file:///etc/passwd", false},
        {local, "http://127.0.0.1:4000/hop", true},
        {local, "http://127.0.0.1:4001/hop", false},
        {local, "http://localhost:4000/hop", false},
        {local, "ftp://127.0.0.1:4000/hop", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.from.toString(false)) + " -> " + c.target);
        EXPECT_EQ(UpdateChecker::isRedirectAllowed(c.from, juce::URL(c.target)), c.allowed);
    }
}

// ---------------------------------------------------------------------------------------------
TEST(UpdateCheckerTimeout, ServerThatNeverAnswersReportsFailureAfterTheTimeout)
{
    LocalHttpServer server;
    server.setResponse(versionPage, {200, {}, {}, true});
    CheckerRun run(server.getUrl(updatePath));

    ASSERT_TRUE(run.startAndWaitForReport(UpdateChecker::connectionTimeoutMs + onScreenEventMs));

    // Ended by the request's own bound, not by an error before it.
    EXPECT_EQ(run.checker.lastRequestEnding(), UpdateChecker::RequestEnding::timer);
    ASSERT_EQ(run.reports.size(), 1u);
    EXPECT_FALSE(run.reports[0].updateAvailable);
    EXPECT_FALSE(run.reports[0].succeeded);
    EXPECT_EQ(server.getRequests(), juce::StringArray(versionRequest));
}

// The stop follows the start at once, so it comes before the thread's first request can: the
// request waits out the whole initial wait first. Whether it came within the wait shows afterwards:
// no request was begun. A run whose stop a loaded machine held back until the wait was over tells
// nothing and is made again; a checker that goes on past a stop in its wait begins a request every
// time.
TEST(UpdateCheckerStop, StopDuringTheInitialWaitMakesNoRequestAndNoReport)
{
    bool stoppedInTheWait = false;
    for (int attempt = 0; attempt < 20 && !stoppedInTheWait; ++attempt)
    {
        LocalHttpServer server;
        server.setResponse(versionPage, reply("winVersion:2.0.0"));
        CheckerRun checkerRun(server.getUrl(updatePath));
        EXPECT_EQ(checkerRun.checker.getThreadName(), "Web Updater");

        checkerRun.checker.startThread();
        checkerRun.checker.stop();
        ASSERT_TRUE(runMessagesPostedSoFar());
        if (checkerRun.checker.lastRequestEnding() != UpdateChecker::RequestEnding::none)
            continue;
        stoppedInTheWait = true;
        EXPECT_TRUE(checkerRun.reports.empty());
        EXPECT_TRUE(server.getRequests().isEmpty());
    }
    EXPECT_TRUE(stoppedInTheWait) << "every stop in the wait was followed by a request";
}

TEST(UpdateCheckerStop, StopDuringARequestAbortsItWithoutAReport)
{
    LocalHttpServer server;
    server.setResponse(versionPage, {200, {}, {}, true});
    CheckerRun run(server.getUrl(updatePath));

    run.checker.startThread();
    ASSERT_TRUE(pumpUntil([&] { return server.getRequests().size() == 1; }));
    run.checker.stop();
    // The stop cut the request; it did not wait for the connection's timeout.
    EXPECT_EQ(run.checker.lastRequestEnding(), UpdateChecker::RequestEnding::stop);
    ASSERT_TRUE(runMessagesPostedSoFar());

    EXPECT_TRUE(run.reports.empty());
}

// Whatever the reply is doing, a stop (as the editor's close makes) ends the request at once.
TEST(UpdateCheckerStop, StopDuringAHostileReplyReturnsAtOnce)
{
    auto trickle = reply(juce::String::repeatedString("x", 4096));
    trickle.endless = true;
    trickle.bytesPerSecond = 400;
    auto endless = reply(juce::String::repeatedString("x", 4096));
    endless.endless = true;
    std::vector<std::pair<juce::String, LocalHttpServer::Response>> cases = {
        {"no answer", {.neverAnswer = true}},
        {"a trickling head", {.bytesPerSecond = 400, .endlessHeaders = true}},
        {"a trickle", trickle},
        {"an endless body", endless},
        // Each header line once cost a search through all kept before it, inside curl's step.
        {"64 KiB of distinct header names",
         {.body = "Fixes",
          .headers = LocalHttpServer::distinctHeaderLines(UpdateChecker::maxHeadBytes - 256)}}};
    for (const auto& hostile : hostileEncodedReplies())
        cases.push_back(hostile);

    for (const auto& [name, response] : cases)
    {
        SCOPED_TRACE(name);
        LocalHttpServer server;
        server.setResponse(changeLogPage, response);
        CheckerRun run(server.getUrl(updatePath), true);

        run.checker.startThread();
        ASSERT_TRUE(pumpUntil([&] { return server.getRequests().size() == 1; }));
        // The reply is under way (one that never comes, once asked for).
        const bool silent = response.neverAnswer;
        ASSERT_TRUE(pumpUntil([&] { return silent || server.getBytesSent() > 0; }));
        const auto start = juce::Time::getMillisecondCounterHiRes();
        run.checker.stop();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        std::printf("[ figures  ] stop during %s: %.1f ms\n", name.toRawUTF8(), elapsed);
        // The stop cut the request (or found it refused already); no timer ended it after the stop.
        EXPECT_NE(run.checker.lastRequestEnding(), UpdateChecker::RequestEnding::timerAfterStop);
    }
}

// curl calls back once for each line of a head that arrived at once, all inside one step, where the
// request's loop cannot ask for a stop: a head of distinct names once held a stop half a second or
// more. Every callback asks, so a stop ends the request at the line it reached, whatever that step
// still holds. The stop comes at the 200th question, inside a head of thousands of lines.
TEST(UpdateCheckerStop, AStopWhileAHeadIsReadEndsTheRequestAtTheLineItReached)
{
    const auto headLines = LocalHttpServer::distinctHeaderLines(UpdateChecker::maxHeadBytes - 256);
    juce::StringArray repeatedCoding;
    for (size_t bytes = 0; bytes + 256 < UpdateChecker::maxHeadBytes; bytes += 28)
        repeatedCoding.add("Content-Encoding: identity");
    const std::pair<const char*, juce::StringArray> heads[] = {
        {"64 KiB of distinct header names", headLines},
        // A header that is kept grows its list with each line.
        {"64 KiB of one kept header", repeatedCoding},
    };
    for (const auto& [name, headers] : heads)
    {
        SCOPED_TRACE(name);
        LocalHttpServer server;
        server.setResponse(changeLogPage, {.body = "Fixes", .headers = headers});
        quorin::BoundedHttpRequest request(
            {UpdateChecker::connectionTimeoutMs, UpdateChecker::maxHeadBytes, UpdateChecker::maxReplyBytes});
        int questions = 0;
        const auto answer = request.get(server.getUrl(changeLogPage),
                                        quorin::BoundedHttpRequest::Clock::now() + std::chrono::seconds(60),
                                        [&] { return ++questions < 200; });
        std::printf("[ figures  ] %s: %d questions, %d callbacks after the stop\n", name, questions,
                    answer.callbacksAfterStop);
        EXPECT_EQ(answer.ending, quorin::BoundedHttpRequest::Ending::stop);
        EXPECT_EQ(answer.outcome, quorin::BoundedHttpRequest::Outcome::failed);
        EXPECT_LE(answer.callbacksAfterStop, 1);
    }
}

TEST(UpdateCheckerSchedule, ADayAfterAnAnswerAndAnHourAfterAFailure)
{
    constexpr juce::int64 hour = 3600000, day = 24 * hour, now = 1765700000000;
    const struct
    {
        const char* name;
        juce::int64 lastCheck, lastFailure;
        bool due;
    } cases[] = {
        {"never checked", 0, 0, true},
        {"answered an hour ago", now - hour, 0, false},
        {"answered a day less a millisecond ago", now - day + 1, 0, false},
        {"answered a day ago", now - day, 0, true},
        {"answered now", now, 0, false},
        {"failed a minute ago", 0, now - 60000, false},
        {"failed an hour less a millisecond ago", 0, now - hour + 1, false},
        {"failed an hour ago", 0, now - hour, true},
        {"failed now", 0, now, false},
        {"failed a moment ahead", 0, now + 1, false},
        {"answered two days ago, failed a minute ago", now - 2 * day, now - 60000, false},
        {"answered two days ago, failed an hour ago", now - 2 * day, now - hour, true},
        {"times beyond any clock", std::numeric_limits<juce::int64>::min(),
         std::numeric_limits<juce::int64>::min(), true},
        {"a time far ahead", std::numeric_limits<juce::int64>::max(), 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateChecker::isVersionCheckDue(c.lastCheck, c.lastFailure, now), c.due) << c.name;
}

TEST(UpdateCheckerStop, DeletingTheCheckerDropsAReportNotYetDelivered)
{
    LocalHttpServer server;
    server.setResponse(changeLogPage, reply("Fixes"));
    std::vector<Report> reports;
    UpdateRecordingListener listener(reports);
    {
        UpdateChecker checker("1.5.0");
        checker.setBaseUrl(server.getUrl(updatePath));
        checker.setChangeLogMode(true);
        auto registration = checker.addListener(&listener);
        checker.startThread();
        // The message loop is not run here, so the report stays posted until the checker is gone.
        ASSERT_TRUE(checker.waitForThreadToExit(onScreenEventMs));
    }
    ASSERT_TRUE(runMessagesPostedSoFar());
    EXPECT_TRUE(reports.empty());
}

// ---------------------------------------------------------------------------------------------
TEST(UpdateCheckerChangeLog, FetchesTheTextOrNothing)
{
    const struct
    {
        const char* name;
        bool routed;
        LocalHttpServer::Response response;
        juce::String expected;
        bool succeeded;
    } cases[] = {
        {"text", true, reply("Version 1.5.1\r\n- faster; \"quoted\"\n"),
         "Version 1.5.1\r\n- faster; \"quoted\"\n", true},
        {"error sentence", true, reply("<html><body>" + missingPage + "</body></html>"), {}, false},
        {"not found", false, {}, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        if (c.routed)
            server.setResponse(changeLogPage, c.response);
        CheckerRun run(server.getUrl(updatePath), true);

        ASSERT_TRUE(run.startAndWaitForReport());
        ASSERT_EQ(run.reports.size(), 1u);
        EXPECT_EQ(run.reports[0].kind, "changeLog");
        EXPECT_EQ(run.reports[0].changeLog, c.expected);
        EXPECT_EQ(run.reports[0].succeeded, c.succeeded);
        EXPECT_FALSE(run.checker.isChangeLogMode());
        EXPECT_EQ(server.getRequests(), juce::StringArray(changeLogRequest));
    }
}

TEST(UpdateCheckerListeners, AreCalledOnceEachLastRegisteredFirst)
{
    LocalHttpServer server;
    server.setResponse(changeLogPage, reply("Fixes"));
    std::vector<Report> reports;
    UpdateRecordingListener first(reports, 1), second(reports, 2), removed(reports, 3);
    UpdateChecker checker("1.5.0");
    checker.setBaseUrl(server.getUrl(updatePath));
    checker.setChangeLogMode(true);
    auto firstRegistration = checker.addListener(&first);
    EXPECT_FALSE(checker.addListener(nullptr));
    auto secondRegistration = checker.addListener(&second);
    // Already registered: an empty registration, whose end leaves the first one in place.
    EXPECT_FALSE(checker.addListener(&first));
    checker.addListener(&removed).reset();

    checker.startThread();
    ASSERT_TRUE(pumpUntil([&] { return reports.size() >= 2; }));
    ASSERT_TRUE(checker.waitForThreadToExit(onScreenEventMs));
    ASSERT_TRUE(runMessagesPostedSoFar());

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].listenerId, 2);
    EXPECT_EQ(reports[1].listenerId, 1);
}

// ---------------------------------------------------------------------------------------------
// A reply cut anywhere never counts as the day's answer with a version it does not hold: cut inside
// a token ("winVersion:1.1" of 1.10.0 reads as older than the running 1.5.0), a reply that only the
// connection's close ended is no answer; cut right after a separator, its tokens are whole.
TEST(UpdateCheckerWholeReply, EveryCutPointOfAReplyIsReadAsNoAnswerOrAsItsWholeVersion)
{
    const std::string whole = "winVersion:1.10.0;winReleaseDate:1671408000000;";
    const auto version = VersionNumber::fromString("1.10.0");
    const auto sameVersion = [&](const VersionNumber& v) { return !(v < version) && !(version < v); };
    for (size_t cut = 0; cut <= whole.size(); ++cut)
    {
        const auto text = whole.substr(0, cut);
        SCOPED_TRACE(text);
        const auto read = UpdateChecker::parseVersionReply(text, false);
        const bool afterSeparator = cut > 0 && whole[cut - 1] == ';';
        EXPECT_EQ(read.whole, afterSeparator);
        // Whole tokens: the version, when there, is the server's own.
        EXPECT_EQ(read.valid, afterSeparator && cut >= whole.find(';') + 1);
        if (read.valid)
        {
            EXPECT_TRUE(sameVersion(read.latest));
            EXPECT_EQ(read.releaseDate, cut == whole.size() ? 1671408000000 : 0);
        }
        // Where the transfer told the end, the text is the server's whole reply as it is.
        EXPECT_TRUE(UpdateChecker::parseVersionReply(text, true).whole);
    }
    // Blanks after the last separator are no cut.
    EXPECT_TRUE(UpdateChecker::parseVersionReply("winVersion:1.10.0;\r\n", false).valid);
}

// Over the wire: a reply cut inside the version is no answer however the server framed it (a
// length it did not send, chunks without their end, or just a closed connection).
TEST(UpdateCheckerWholeReply, AReplyCutInsideTheVersionIsNoAnswerOverEveryFraming)
{
    const juce::String whole = "winVersion:1.10.0;winReleaseDate:1671408000000;";
    struct Framing
    {
        const char* name;
        bool chunked, lengthUnknown;
    };
    const Framing framings[] = {{"length announced", false, false},
                                {"chunked", true, false},
                                {"ended by the connection's close", false, true}};
    for (const auto& framing : framings)
        for (const auto* cutAfter : {"winVersion:1", "winVersion:1.", "winVersion:1.1", ""})
        {
            SCOPED_TRACE(juce::String(framing.name) + ", cut after \"" + cutAfter + "\"");
            const bool cut = *cutAfter != 0;
            auto response = reply(whole);
            response.chunked = framing.chunked;
            response.lengthUnknown = framing.lengthUnknown;
            if (cut)
                response.bytesSent = (int)std::strlen(cutAfter) + (framing.chunked ? 4 : 0); // "2f\r\n" first
            LocalHttpServer server;
            server.setResponse(versionPage, response);
            CheckerRun run(server.getUrl(updatePath));
            ASSERT_TRUE(run.startAndWaitForReport());
            ASSERT_EQ(run.reports.size(), 1u);
            EXPECT_EQ(run.reports[0].succeeded, !cut);
            EXPECT_EQ(run.reports[0].updateAvailable, !cut);
            EXPECT_EQ(run.reports[0].releaseDate, cut ? 0 : 1671408000000);
        }
}
} // namespace
