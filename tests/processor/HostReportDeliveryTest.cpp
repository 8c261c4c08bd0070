#include "framework/processor/HostReportDelivery.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace quorin;

namespace
{
// A controller with a component handler that writes down every call it gets.
struct RecordingController : HostReportDelivery::Controller
{
    bool isLoadingState() const override { return loadingState; }
    bool hasProcessor() const override { return processor; }
    bool currentValue(int index, std::uint32_t& id, double& value) const override
    {
        if (index >= (int)values.size())
            return false;
        id = 100 + (std::uint32_t)index;
        value = values[(size_t)index];
        return true;
    }
    bool isGestureOpen(std::uint32_t id) const override { return openGestures.count(id) > 0; }
    void beginHostEdit(std::uint32_t id) override { calls.push_back("begin " + std::to_string(id)); }
    void performHostEdit(std::uint32_t id, double value) override
    {
        calls.push_back("perform " + std::to_string(id) + " " + juce::String(value, 2).toStdString());
    }
    void endHostEdit(std::uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
    void restartHostNow(std::int32_t flags) override { calls.push_back("restart " + std::to_string(flags)); }
    void reportedToHost(int index, double value) override
    {
        calls.push_back("reported " + std::to_string(index) + " " + juce::String(value, 2).toStdString());
    }
    void sendWithNextBlock(int index, double value) override
    {
        calls.push_back("next block " + std::to_string(index) + " " + juce::String(value, 2).toStdString());
        values[(size_t)index] = value;
    }

    bool loadingState = false, processor = true;
    std::vector<double> values{0.25, 0.5, 0.75};
    std::set<std::uint32_t> openGestures;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

void runOnAnotherThread(const std::function<void()>& fn)
{
    std::thread(fn).join();
}
} // namespace

// The handler hears waiting reports as knob moves, each inside a gesture of its own unless the
// host has one open, in index order, then the waiting restarts; each goes out once.
TEST(HostReportDelivery, waitingReportsGoOutAsKnobMovesThenTheRestarts)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    delivery.setNumParameters(3);
    controller.openGestures.insert(102);
    runOnAnotherThread(
        [&]
        {
            delivery.queue(2);
            delivery.queue(0);
            delivery.restart(4);
            delivery.restart(1);
        });
    EXPECT_TRUE(controller.calls.empty()) << "nothing from another thread";

    delivery.flush();
    EXPECT_EQ(controller.calls,
              (Calls{"begin 100", "perform 100 0.25", "end 100", "perform 102 0.75", "restart 5"}));
    controller.calls.clear();
    delivery.flush();
    EXPECT_TRUE(controller.calls.empty());

    // On the host's UI thread a restart goes at once, after what waits.
    delivery.queue(1);
    delivery.restart(8);
    EXPECT_EQ(controller.calls, (Calls{"begin 101", "perform 101 0.50", "end 101", "restart 8"}));
}

// Where the host may not be called nothing reaches it, and what waits goes out once it may. A
// controller without a processor has no values to report, but its restarts go out.
TEST(HostReportDelivery, theHostIsCalledOnlyOnItsUiThreadOutsideStateCalls)
{
    struct Case
    {
        const char* name;
        std::function<void(RecordingController&, HostReportDelivery&)> block, unblock;
        bool restartWaits = true;
    };
    const std::vector<Case> cases{
        {"a state loading", [](RecordingController& c, HostReportDelivery&) { c.loadingState = true; },
         [](RecordingController& c, HostReportDelivery&) { c.loadingState = false; }},
        {"no processor", [](RecordingController& c, HostReportDelivery&) { c.processor = false; },
         [](RecordingController& c, HostReportDelivery&) { c.processor = true; }, false},
        {"another thread is the host's",
         [](RecordingController&, HostReportDelivery& d)
         { runOnAnotherThread([&d] { d.hostUiThreadIsThisOne(); }); },
         [](RecordingController&, HostReportDelivery& d) { d.hostUiThreadIsThisOne(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingController controller;
        HostReportDelivery delivery(controller);
        delivery.setNumParameters(3);
        c.block(controller, delivery);
        delivery.queue(1);
        delivery.restart(2);
        delivery.flush();
        EXPECT_EQ(controller.calls, c.restartWaits ? Calls{} : Calls{"restart 2"});
        controller.calls.clear();
        c.unblock(controller, delivery);
        delivery.flush();
        Calls expected{"begin 101", "perform 101 0.50", "end 101"};
        if (c.restartWaits)
            expected.push_back("restart 2");
        EXPECT_EQ(controller.calls, expected);
    }
}

// A state the host hands the controller: what waited before it is dropped (the host knows the
// state's values) and nothing reaches the host from inside the call, on any thread.
TEST(HostReportDelivery, aControllerStateCallDropsWhatWaitedAndCallsNothing)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    delivery.setNumParameters(3);
    delivery.queue(0);
    const auto answer = delivery.duringControllerStateCall(
        [&]
        {
            EXPECT_FALSE(delivery.mayCallHost());
            delivery.restart(1);
            delivery.queue(2);
            delivery.flush();
            return 7;
        });
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_TRUE(delivery.mayCallHost());
    delivery.flush();
    EXPECT_EQ(controller.calls, (Calls{"begin 102", "perform 102 0.75", "end 102", "restart 1"}));
}

// The host's own value of a parameter drops the parameter's waiting report; indices outside the
// parameters are refused at both edges.
TEST(HostReportDelivery, theHostsOwnValueDropsItsReport)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    EXPECT_FALSE(delivery.hostSet(0)) << "no parameters yet";
    delivery.setNumParameters(3);
    for (const int index : {-1, 3})
        EXPECT_FALSE(delivery.hostSet(index));
    for (const int index : {0, 2})
    {
        delivery.queue(index);
        EXPECT_TRUE(delivery.hostSet(index));
    }
    delivery.queue(1);
    delivery.hostRestoredState();
    delivery.flush();
    EXPECT_TRUE(controller.calls.empty());
}

// The host's own value takes the place of a waiting value of its parameter only for the indices of
// the parameters, and drops the parameter's report.
TEST(HostReportDelivery, theHostsOwnValueStandsOnlyForItsParameters)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    std::vector<int> taken;
    delivery.hostValueStands(0, [&] { taken.push_back(0); });
    EXPECT_TRUE(taken.empty()) << "no parameters yet";

    delivery.setNumParameters(3);
    for (const int index : {-1, 0, 2, 3})
    {
        delivery.queue(index);
        delivery.hostValueStands(index, [&] { taken.push_back(index); });
    }
    EXPECT_EQ(taken, (std::vector<int>{0, 2}));
    delivery.flush();
    EXPECT_TRUE(controller.calls.empty());
}

// A report queued off the host's UI thread reaches the host from the message loop, which is the
// host's UI thread once the host gave its run loop.
TEST(HostReportDelivery, aQueuedReportGoesOutFromTheMessageLoop)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    delivery.setNumParameters(3);
    runOnAnotherThread([&] { delivery.queue(1); });
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_TRUE(test::pumpUntil([&] { return !controller.calls.empty(); }));
    EXPECT_EQ(controller.calls, (Calls{"begin 101", "perform 101 0.50", "end 101"}));
}

// The processor's own change: on the host's UI thread the handler hears it at once, after what
// waits, and the value waiting for the next block is brought up to it; from another thread it
// goes out with the next block and reaches the handler later, with the value the parameter holds.
TEST(HostReportDelivery, aProcessorChangeReachesTheHandlerAtOnceOrLater)
{
    RecordingController controller;
    HostReportDelivery delivery(controller);
    delivery.setNumParameters(3);
    runOnAnotherThread([&] { delivery.processorChanged(2, 102, 0.2); });
    EXPECT_EQ(controller.calls, (Calls{"next block 2 0.20"}));

    controller.calls.clear();
    controller.openGestures.insert(100);
    delivery.processorChanged(0, 100, 0.4);
    EXPECT_EQ(controller.calls,
              (Calls{"begin 102", "perform 102 0.20", "end 102", "perform 100 0.40", "reported 0 0.40"}));

    controller.calls.clear();
    controller.loadingState = true;
    delivery.processorChanged(1, 101, 0.6);
    EXPECT_EQ(controller.calls, (Calls{"next block 1 0.60"})) << "nothing from inside a state load";
}
