/*
 * Tests TapTempo against a hand-driven clock. Each tap reads the clock, and listeners are told the
 * interval since the previous tap unless it equals the last one reported. A maximum interval of 0
 * means no limit, while a pause longer than a nonzero limit makes the next tap arm again, as a
 * first tap does. Listeners may remove themselves or others while being called.
 */
#include "framework/dsp/TapTempo.h"

#include <gtest/gtest.h>

using quorin::TapTempo;

namespace
{
class ManualClock final : public quorin::HighResolutionClock
{
public:
    juce::int64 getTicks() const override { return ticks; }
    // Ticks are microseconds: setSeconds(10.5) sets 10500000 ticks.
    juce::int64 getTicksPerSecond() const override { return 1000000; }
    void setSeconds(double s) { ticks = (juce::int64)(s * 1.0e6); }

private:
    juce::int64 ticks = 123456789;
};

struct Recorder final : TapTempo::Listener
{
    void tapTempoChanged(TapTempo*, double interval) override { intervals.push_back(interval); }
    std::vector<double> intervals;
};
} // namespace

TEST(TapTempo, reportsTheIntervalBetweenTaps)
{
    struct Case
    {
        const char* name;
        double maximumInterval;
        std::vector<double> tapTimes;
        std::vector<double> reported;
    };
    const Case cases[] = {
        {"one tap only arms", 0.0, {10.0}, {}},
        {"two taps", 0.0, {10.0, 10.5}, {0.5}},
        {"the same interval again is not reported", 0.0, {10.0, 10.5, 11.0, 11.75}, {0.5, 0.75}},
        {"no limit reports a long pause", 0.0, {10.0, 10.5, 70.5}, {0.5, 60.0}},
        {"a pause beyond the limit arms again", 2.0, {10.0, 10.5, 13.5, 14.25}, {0.5, 0.75}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManualClock clock;
        TapTempo tapTempo(c.maximumInterval, clock);
        Recorder recorder;
        tapTempo.addListener(&recorder);
        // Adding the same listener twice still records each interval once.
        tapTempo.addListener(&recorder);
        for (double t : c.tapTimes)
        {
            clock.setSeconds(t);
            // In the last case the 3.0 s pause exceeds the 2.0 s limit, so the tap at 13.5 only
            // arms and the tap at 14.25 reports 0.75.
            tapTempo.tap();
        }
        EXPECT_EQ(recorder.intervals, c.reported);
    }
}

TEST(TapTempo, listenersMayRemoveListenersWhileBeingCalled)
{
    ManualClock clock;
    TapTempo tapTempo(0.0, clock);
    std::vector<int> called;
    struct Remover final : TapTempo::Listener
    {
        std::function<void()> action;
        void tapTempoChanged(TapTempo*, double) override { action(); }
    };
    Remover first, second, third;
    first.action = [&] { called.push_back(1); };
    second.action = [&] { called.push_back(2); };
    // Called first (last added): removes itself and the first listener.
    third.action = [&]
    {
        called.push_back(3);
        tapTempo.removeListener(&third);
        tapTempo.removeListener(&first);
    };
    for (auto* l : {&first, &second, &third})
        tapTempo.addListener(l);
    // The first tap only arms, so no listener is called.
    tapTempo.tap();
    clock.setSeconds(1.0);
    tapTempo.tap();
    // third runs first and removes first before its turn, so only second follows.
    EXPECT_EQ(called, (std::vector<int>{3, 2}));
}
