#include "framework/processor/HostParameterSetter.h"
#include "framework/processor/HostReportDelivery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quorin;

namespace
{
using Calls = std::vector<std::string>;
using Kind = HostParameterSetter::Controller::Kind;

std::string twoDecimals(double value)
{
    return juce::String(value, 2).toStdString();
}

// A controller that writes down the calls the setter makes, in order.
struct SetterRecordingController : HostParameterSetter::Controller
{
    Kind kindOf(std::uint32_t) override { return kind; }
    HostOutputEchoes::FromHost takeValueFromHost(std::uint32_t, double) override { return taken; }
    void hostValueStands(std::uint32_t id, double value) override
    {
        calls.push_back("stands " + std::to_string(id) + " " + twoDecimals(value));
    }
    std::int32_t setControllerValue(std::uint32_t id, double value) override
    {
        calls.push_back("set " + std::to_string(id) + " " + twoDecimals(value));
        return baseResult;
    }
    void noteHostProgramChoice(double value) override { calls.push_back("choice " + twoDecimals(value)); }
    void loadHostProgramChoice(std::uint32_t id, double value, bool onMessageThread) override
    {
        calls.push_back("load " + std::to_string(id) + " " + twoDecimals(value) +
                        (onMessageThread ? " on the message thread" : " here"));
    }
    void endHostProgramChoice() override { calls.push_back("choice returned"); }
    bool mayCallHost() const override { return hostMayBeCalled; }
    void flushReports() override { calls.push_back("flush"); }

    Kind kind = Kind::processorParameter;
    HostOutputEchoes::FromHost taken;
    std::int32_t baseResult = HostParameterSetter::resultTrue;
    bool hostMayBeCalled = true;
    Calls calls;
};

// A processor parameter's value: the host's own stands over any report still waiting before the
// controller takes it and the reports go out; an echo takes no such precedence, and a late one
// is replaced by the parameter's current value.
TEST(HostParameterSetter, theHostsOwnValueStandsAndALateEchoTakesTheCurrentValue)
{
    struct Case
    {
        const char* name;
        HostOutputEchoes::FromHost taken;
        Calls calls;
    };
    for (const auto& c :
         std::vector<Case>{{"the host's own", {true, std::nullopt}, {"stands 7 0.30", "set 7 0.30", "flush"}},
                           {"an echo in time", {false, std::nullopt}, {"set 7 0.30", "flush"}},
                           {"a late echo", {false, 0.75f}, {"set 7 0.75", "flush"}}})
    {
        SCOPED_TRACE(c.name);
        SetterRecordingController controller;
        controller.taken = c.taken;
        HostParameterSetter setter(controller);
        EXPECT_EQ(setter.set(7, 0.3), HostParameterSetter::resultTrue);
        EXPECT_EQ(controller.calls, c.calls);
    }
}

// The program-change parameter's value is a host program choice, loaded while the call runs: the
// message thread loads it while a host's UI thread apart from it waits; elsewhere it loads at
// once. A value the controller refused chooses nothing; without a processor nothing is chosen.
TEST(HostParameterSetter, aProgramValueIsAChoiceLoadedWhereTheHostMayWaitForIt)
{
    struct Case
    {
        const char* name;
        Kind kind;
        std::int32_t baseResult;
        bool mayCallHost, fromAnotherThread;
        Calls calls;
    };
    const Calls choice{"set 3 0.50", "choice 0.50", "load 3 0.50 on the message thread", "choice returned",
                       "flush"};
    const Calls choiceHere{"set 3 0.50", "choice 0.50", "load 3 0.50 here", "choice returned", "flush"};
    for (const auto& c : std::vector<Case>{
             {"the host's UI thread apart from the message thread", Kind::programChoice, 0, true, true,
              choice},
             {"the host's UI thread is the message thread", Kind::programChoice, 0, true, false, choiceHere},
             {"a thread where the host may not be called", Kind::programChoice, 0, false, true, choiceHere},
             {"refused by the controller", Kind::programChoice, 1, true, true, {"set 3 0.50", "flush"}},
             {"no processor", Kind::other, 0, true, false, {"set 3 0.50", "flush"}}})
    {
        SCOPED_TRACE(c.name);
        SetterRecordingController controller;
        controller.kind = c.kind;
        controller.baseResult = c.baseResult;
        controller.hostMayBeCalled = c.mayCallHost;
        HostParameterSetter setter(controller);
        std::int32_t result = -1;
        if (c.fromAnotherThread)
            std::thread([&] { result = setter.set(3, 0.5); }).join();
        else
            result = setter.set(3, 0.5);
        EXPECT_EQ(result, c.baseResult);
        EXPECT_EQ(controller.calls, c.calls);
    }
}

// The setter wired to the real report delivery and echoes, as the wrapper wires them: a component
// handler that writes down its calls, and a processor that still holds its own values (while the
// transport plays the host's value reaches the processor only with the next block).
struct WiredController : HostParameterSetter::Controller, HostReportDelivery::Controller
{
    Kind kindOf(std::uint32_t) override { return Kind::processorParameter; }
    HostOutputEchoes::FromHost takeValueFromHost(std::uint32_t id, double value) override
    {
        return echoes.fromHost((int)id, value, (float)processor[id]);
    }
    void hostValueStands(std::uint32_t id, double) override { reports.hostSet((int)id); }
    std::int32_t setControllerValue(std::uint32_t id, double value) override
    {
        controller[id] = value;
        return HostParameterSetter::resultTrue;
    }
    void noteHostProgramChoice(double) override {}
    void loadHostProgramChoice(std::uint32_t, double, bool) override {}
    void endHostProgramChoice() override {}
    bool mayCallHost() const override { return reports.mayCallHost(); }
    void flushReports() override { reports.flush(); }

    bool isLoadingState() const override { return false; }
    bool hasProcessor() const override { return true; }
    bool currentValue(int index, std::uint32_t& id, double& value) const override
    {
        id = (std::uint32_t)index;
        value = processor[(size_t)index];
        return true;
    }
    bool isGestureOpen(std::uint32_t) const override { return false; }
    void beginHostEdit(std::uint32_t) override {}
    void performHostEdit(std::uint32_t id, double value) override
    {
        controller[id] = value;
        handler.push_back("perform " + std::to_string(id) + " " + twoDecimals(value));
    }
    void endHostEdit(std::uint32_t) override {}
    void restartHostNow(std::int32_t) override {}
    void reportedToHost(int, double) override {}
    void sendWithNextBlock(int, double) override {}

    std::vector<double> processor{0.2, 0.5}, controller{0.2, 0.5};
    HostOutputEchoes echoes{2};
    HostReportDelivery reports{*this};
    Calls handler;
};

// Nothing the handler hears from inside the host's own call carries an older value of the
// parameter the host sets, and the controller holds what the host set; the reports of other
// parameters still go out. An echo is no value of the host's: its waiting report goes out, and a
// late one leaves the controller at the processor's current value.
TEST(HostParameterSetter, noReportFromInsideTheHostsCallCarriesAnOlderValueOfItsParameter)
{
    struct Case
    {
        const char* name;
        std::optional<float> sentOut; // the value of parameter 0 the processor sent out last
        double processorValue, hostValue;
        Calls handler;
        double controllerValue;
    };
    for (const auto& c : std::vector<Case>{
             {"the host's own value", std::nullopt, 0.2, 0.75, {"perform 1 0.50"}, 0.75},
             {"the host's own value, another one sent out", 0.4f, 0.2, 0.75, {"perform 1 0.50"}, 0.75},
             {"an echo in time", 0.4f, 0.4, 0.4, {"perform 0 0.40", "perform 1 0.50"}, 0.4},
             {"a late echo", 0.4f, 0.6, 0.4, {"perform 0 0.60", "perform 1 0.50"}, 0.6}})
    {
        SCOPED_TRACE(c.name);
        WiredController wired;
        wired.reports.setNumParameters(2);
        wired.processor[0] = c.processorValue;
        if (c.sentOut)
            wired.echoes.sentOut(0, *c.sentOut);
        // The processor's own changes of both parameters, made off the host's UI thread, wait.
        std::thread(
            [&]
            {
                wired.reports.processorChanged(0, 0, c.processorValue);
                wired.reports.processorChanged(1, 1, 0.5);
            })
            .join();

        HostParameterSetter setter(wired);
        setter.set(0, c.hostValue);
        EXPECT_EQ(wired.handler, c.handler);
        EXPECT_DOUBLE_EQ(wired.controller[0], c.controllerValue);
    }
}

// Which parameter an id names: nothing without a processor; the program-change parameter's id is
// a host program choice only where the controller's parameter of it chooses programs (asked of no
// other id); any other id is a processor parameter.
TEST(HostParameterSetter, theKindOfAnIdFollowsTheProcessorAndItsProgramParameter)
{
    struct Processor
    {
        std::uint32_t getProgramParamID() const { return 9; }
    } processor;
    struct Case
    {
        const char* name;
        const Processor* processor;
        std::uint32_t id;
        bool choosesPrograms;
        Kind kind;
        int asked;
    };
    for (const auto& c :
         std::vector<Case>{{"no processor", nullptr, 9, true, Kind::other, 0},
                           {"a processor parameter", &processor, 4, true, Kind::processorParameter, 0},
                           {"the program parameter", &processor, 9, true, Kind::programChoice, 1},
                           {"the program id, another parameter", &processor, 9, false, Kind::other, 1}})
    {
        SCOPED_TRACE(c.name);
        int asked = 0;
        EXPECT_EQ(HostParameterSetter::kindOf(c.processor, c.id,
                                              [&]
                                              {
                                                  ++asked;
                                                  return c.choosesPrograms;
                                              }),
                  c.kind);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
