#include "framework/core/ThreadStop.h"
#include "framework/presetbrowser/PresetListScanner.h"
#include "framework/presets/PresetFolderVisits.h"
#include "framework/services/UpdateChecker.h"
#include "tests/services/LocalHttpServer.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
using quorin::PresetListScanner;
using quorin::ThreadStop;
using quorin::UpdateChecker;
using quorin::test::LocalHttpServer;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/** Waits for something another thread does; the bound only ends a wait for what never comes. */
bool waitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 60000 && !condition(); ++i)
        sleepMs(1);
    return condition();
}

/** Every core kept busy by this process while it lives, so the stops meet threads run late. */
class BusyCores
{
public:
    BusyCores()
    {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back(
                [this]
                {
                    while (!done.load(std::memory_order_relaxed))
                    {
                    }
                });
    }

    ~BusyCores()
    {
        done = true;
        for (auto& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
};

/** A step of an owned thread that no stop can wake (a slow file read), held until opened. */
struct HeldStep
{
    void hold()
    {
        entered = true;
        while (!open)
            sleepMs(1);
        left = true;
    }

    std::atomic<bool> entered{false}, open{false}, left{false};
};

/** Stops the owner with the step held, and opens the step once the stop has been logged as a hang
    (or has returned, which only a kill allows). Whether the owned thread then left the step by
    itself before the stop returned. */
bool stopPastAHang(HeldStep& step, const std::function<void()>& stopOwner)
{
    const int hangsBefore = ThreadStop::hangsReported();
    const int bound = ThreadStop::getHangReportMs();
    ThreadStop::setHangReportMs(20);
    std::atomic<bool> returned{false};
    std::thread opener(
        [&]
        {
            while (ThreadStop::hangsReported() == hangsBefore && !returned)
                sleepMs(1);
            step.open = true;
        });
    stopOwner();
    const bool leftByItself = step.left;
    returned = true;
    opener.join();
    ThreadStop::setHangReportMs(bound);
    EXPECT_EQ(ThreadStop::hangsReported(), hangsBefore + 1) << "the stop waited past the hang bound";
    return leftByItself;
}

/** An update checker aimed at the server, its request under way. */
std::unique_ptr<UpdateChecker> checkerInARequest(LocalHttpServer& server,
                                                 const LocalHttpServer::Response& reply)
{
    server.setResponse("/u/changeLogWin.php", reply);
    auto checker = std::make_unique<UpdateChecker>("1.5.0");
    checker->setBaseUrl(server.getUrl("/u"));
    checker->setChangeLogMode(true);
    checker->startThread();
    EXPECT_TRUE(waitFor([&] { return server.getRequests().size() == 1; }));
    return checker;
}

// Every class that owns a thread, stopped as its owner stops it while the thread is busy, beside a
// load on every core. A stop wakes what the thread waits on and waits for it to end by itself,
// however long that takes: a thread held in a step no stop can wake is waited for past the hang
// bound and leaves the step itself. A kill (JUCE's stopThread past its timeout) fails the test by
// JUCE's assertion, and the held case also by its step never left.
TEST(ThreadStops, EveryOwnedThreadEndsByItselfWhenStoppedWhileBusy)
{
    const auto folder = quorin::test::testHome().getChildFile("thread-stops");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("one.preset").create());

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"presets list scanner, waiting for a folder",
         [] { PresetListScanner scanner([](const juce::File&) { return true; }, {}); }},
        {"presets list scanner, in a file read no stop can wake",
         [&]
         {
             HeldStep step;
             int batches = 0;
             auto scanner = std::make_unique<PresetListScanner>(
                 [&](const juce::File&)
                 {
                     step.hold();
                     return true;
                 },
                 [&](const juce::StringArray&, bool) { ++batches; });
             scanner->scan(folder);
             ASSERT_TRUE(waitFor([&] { return step.entered.load(); }));
             EXPECT_TRUE(stopPastAHang(step, [&] { scanner.reset(); }));
             ASSERT_TRUE(quorin::test::runMessagesPostedSoFar());
             EXPECT_EQ(batches, 0) << "a batch of a stopped scan";
         }},
        {"update checker, in its first wait",
         []
         {
             UpdateChecker checker("1.5.0");
             checker.startThread();
             checker.stop();
             EXPECT_FALSE(checker.isThreadRunning());
         }},
        {"update checker, asking a server that never answers",
         []
         {
             LocalHttpServer server;
             auto checker = checkerInARequest(server, {.neverAnswer = true});
             checker->stop();
             EXPECT_EQ(checker->lastRequestEnding(), UpdateChecker::RequestEnding::stop);
         }},
        {"update checker, reading a head that trickles",
         []
         {
             LocalHttpServer server;
             auto checker = checkerInARequest(server, {.bytesPerSecond = 400, .endlessHeaders = true});
             checker->stop();
             EXPECT_EQ(checker->lastRequestEnding(), UpdateChecker::RequestEnding::stop);
         }},
        {"update checker, reading a body that trickles",
         []
         {
             LocalHttpServer server;
             auto checker =
                 checkerInARequest(server, {.body = "Fixes", .endless = true, .bytesPerSecond = 400});
             // The body flows: more went out after the head.
             ASSERT_TRUE(waitFor([&] { return server.getBytesSent() > 0; }));
             const auto head = server.getBytesSent();
             ASSERT_TRUE(waitFor([&] { return server.getBytesSent() > head; }));
             checker->stop();
             EXPECT_EQ(checker->lastRequestEnding(), UpdateChecker::RequestEnding::stop);
         }},
        // As many instances of a host do, each closing on a thread of its own.
        {"eight update checkers in a request and eight scanners in a folder, stopped at once",
         [&]
         {
             const auto many = folder.getChildFile("many");
             ASSERT_TRUE(many.createDirectory());
             for (int i = 0; i < 200; ++i)
                 ASSERT_TRUE(many.getChildFile(juce::String(i) + ".preset").create());
             // A server each: one serves a connection at a time.
             std::vector<std::unique_ptr<LocalHttpServer>> servers;
             std::vector<std::unique_ptr<UpdateChecker>> checkers;
             std::vector<std::unique_ptr<PresetListScanner>> scanners;
             std::atomic<int> filesTested{0};
             for (int i = 0; i < 8; ++i)
             {
                 servers.push_back(std::make_unique<LocalHttpServer>());
                 checkers.push_back(checkerInARequest(
                     *servers.back(), {.body = "Fixes", .endless = true, .bytesPerSecond = 400}));
                 scanners.push_back(std::make_unique<PresetListScanner>(
                     [&](const juce::File&)
                     {
                         ++filesTested;
                         sleepMs(1);
                         return true;
                     },
                     [](const juce::StringArray&, bool) {}));
                 scanners.back()->scan(many);
             }
             ASSERT_TRUE(waitFor([&] { return filesTested >= 8; }));
             std::vector<std::thread> closers;
             for (auto& checker : checkers)
                 closers.emplace_back([&checker] { checker->stop(); });
             for (auto& scanner : scanners)
                 closers.emplace_back([&scanner] { scanner.reset(); });
             for (auto& closer : closers)
                 closer.join();
             // Started one after another on a loaded machine, the first requests may reach their own
             // bound before the last one starts: that ending is theirs, not the stop's. A request
             // the stop left running until its bound is the fault.
             for (const auto& checker : checkers)
             {
                 const auto ending = checker->lastRequestEnding();
                 EXPECT_TRUE(ending == UpdateChecker::RequestEnding::stop ||
                             ending == UpdateChecker::RequestEnding::timer)
                     << "ending " << (int)ending;
             }
         }},
    };

    BusyCores load;
    for (const auto& [name, stopWhileBusy] : cases)
    {
        SCOPED_TRACE(name);
        stopWhileBusy();
    }
}
} // namespace

// A folder may hold millions of entries (a bank linked into a huge folder). The scanner once read a
// folder whole and sorted it before it looked at a stop, so a stop waited seconds; and read past the
// walk's bound of entries. Counted in allocations of the listing on this thread (each entry read
// makes its path): a stop asked at once ends it within a few hundred entries, and a walk without a
// stop reads no entry past its bound.
TEST(ThreadStops, AScannerReadsNoEntryPastItsBoundOrAStop)
{
    const auto folder = quorin::test::testHome().getChildFile("thread-stops-big");
    const auto small = quorin::test::testHome().getChildFile("thread-stops-small");
    const auto fill = [](const juce::File& where, int files)
    {
        ASSERT_TRUE(where.createDirectory());
        for (int i = 0; i < files; ++i)
        {
            const auto path = where.getChildFile("p" + juce::String(i).paddedLeft('0', 6) + ".preset");
            const int fd = ::open(path.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
    };
    constexpr int bound = quorin::PresetFolderVisits::maxEntries;
    fill(folder, bound + 8192);
    fill(small, 4096);
    const auto allocationsOfListing = [](const juce::File& where, const std::function<bool()>& shouldStop)
    {
        juce::StringArray paths;
        const quorin::test::AllocationCounter allocations;
        PresetListScanner::collect(
            where, [](const juce::File&) { return true; }, paths, shouldStop);
        return allocations.count();
    };

    const double perEntry = (double)allocationsOfListing(small, {}) / 4096.0;
    const auto stoppedAtOnce = allocationsOfListing(folder, [] { return true; });
    const auto whole = allocationsOfListing(folder, [] { return false; });
    std::printf("[ figures  ] %.2f allocations per entry; listing %d entries: %zu allocations stopped at "
                "once, %zu without a stop\n",
                perEntry, bound + 8192, stoppedAtOnce, whole);
    EXPECT_LE((double)stoppedAtOnce, 1024.0 * perEntry) << "a stop waited for the folder's listing";
    EXPECT_LE((double)whole, (bound + 1024.0) * perEntry) << "entries read past the walk's bound";
    folder.deleteRecursively();
    small.deleteRecursively();
}
