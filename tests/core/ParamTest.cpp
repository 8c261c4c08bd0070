/*
 * Tests single parameters: clamping, the quarter-step tolerance, locking, which sources record
 * undo, notification order, skew, integer rounding, value text, MIDI mapping, freezing and how
 * stored values are tidied. Watched builds a 0..10 parameter at 5 with a recording listener
 * registered and the log cleared, and owns an UndoManager that tests pass to setValue.
 * ParamRecordingListener writes to a log shared between listeners, so their relative order can be
 * compared. Its onChange hook lets a test act from inside a notification.
 */
#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace quorin;

namespace
{
// One recorded call-back: which listener, the new value, its 0..1 form and the change source.
struct Event
{
    juce::String listener;
    double value;
    double normalised;
    int source;
};

/** Appends every call-back to a shared log, so tests can check order across listeners. */
struct ParamRecordingListener : Param::Listener
{
    ParamRecordingListener(juce::String nameToUse, std::vector<Event>& logToUse)
        : name(nameToUse), log(logToUse)
    {
    }

    void paramValueChanged(Param*, double value, double normalised, int source) override
    {
        log.push_back({name, value, normalised, source});
        // Runs after the log entry, so a test can inspect or change state from inside a
        // notification.
        if (onChange)
            onChange();
    }
    void paramFrozenChanged(Param*, bool frozen) override { frozenCalls.push_back(frozen); }

    juce::String name;
    std::vector<Event>& log;
    std::vector<bool> frozenCalls;
    std::function<void()> onChange;
};

/** A parameter with a listener registered, and the registration call-back cleared from the log. */
struct Watched
{
    // Starts at 5 in the given range; with the defaults 0..10 and step 1, its normalised value is
    // 0.5.
    explicit Watched(double minimum = 0.0, double maximum = 10.0, double step = 1.0)
        : param("p", "P", nullptr, 5.0, minimum, maximum, step, {})
    {
        registration = param.addListener(&listener);
        // Drops the call-back that registering makes at once, so each test's log holds only its
        // own changes.
        log.clear();
    }

    ParamFloat param;
    std::vector<Event> log;
    // Declared after log, so the reference it binds is to a vector that is already constructed.
    ParamRecordingListener listener{"a", log};
    juce::UndoManager undo;
    // Declared last so it is destroyed first, removing the listener while param and listener still
    // exist.
    ListenerRegistration registration;
};
} // namespace

TEST(Param, ClampsToTheRangeWhicheverWayItIsGiven)
{
    struct Case
    {
        double minimum, maximum, request, expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Minimum and maximum may come in either order: 10..0 clamps exactly like 0..10, and
    // infinities go to the nearer end.
    for (const auto& c : std::vector<Case>{{0, 10, 15, 10},
                                           {0, 10, -5, 0},
                                           {10, 0, 15, 10},
                                           {10, 0, -5, 0},
                                           {0, 10, 4, 4},
                                           {10, 0, 4, 4},
                                           {0, 10, inf, 10},
                                           {0, 10, -inf, 0}})
    {
        SCOPED_TRACE(juce::String(c.minimum) + ".." + juce::String(c.maximum) + " <- " +
                     juce::String(c.request));
        ParamFloat p("p", "P", nullptr, 5.0, c.minimum, c.maximum, 0.1, {});
        p.setValue(c.request, ChangeSource::widget);
        EXPECT_EQ(p.getValue(), c.expected);
    }
}

TEST(Param, IgnoresChangesWithinAQuarterStepAndNaN)
{
    struct Case
    {
        double step, request;
        bool applied;
    };
    // With step 1 the tolerance is 0.25, so 5.2 is ignored and 5.3 applied; with step 0.1 the edge
    // is 0.025. Step 0 ignores only an identical value, and NaN is dropped.
    for (const auto& c : std::vector<Case>{{1.0, 5.2, false},
                                           {1.0, 5.3, true},
                                           {0.1, 5.02, false},
                                           {0.1, 5.03, true},
                                           {0.0, 5.0000001, true},
                                           {0.0, 5.0, false},
                                           {1.0, std::nan(""), false},
                                           {0.0, std::nan(""), false}})
    {
        SCOPED_TRACE("step " + juce::String(c.step) + " request " + juce::String(c.request));
        Watched w(0.0, 10.0, c.step);
        w.param.setValue(c.request, ChangeSource::widget, &w.undo);
        EXPECT_EQ(w.param.getValue(), c.applied ? c.request : 5.0);
        // An ignored change neither notifies nor records undo.
        EXPECT_EQ(w.log.size(), c.applied ? 1u : 0u);
        EXPECT_EQ(w.undo.canUndo(), c.applied);
    }
}

TEST(Param, LockedParameterIgnoresEverySource)
{
    Watched w;
    w.param.locked = true;
    // Every source from 0 to 6, plus the normalised and MIDI setters, leaves a locked parameter at
    // 5.
    for (int source = 0; source <= 6; ++source)
        w.param.setValue(8.0, source, &w.undo);
    w.param.setNormalisedValue(0.9, ChangeSource::host);
    w.param.setValueFromMidi(127, ChangeSource::midiCC);
    EXPECT_EQ(w.param.getValue(), 5.0);
    EXPECT_TRUE(w.log.empty());
    EXPECT_FALSE(w.undo.canUndo());
}

TEST(Param, RecordsUndoOnlyForUserSources)
{
    // Host (0), MIDI (2), undo (3) and loads (4) are never recorded; any other source is.
    for (auto [source, recorded] : std::vector<std::pair<int, bool>>{{0, false},
                                                                     {1, true},
                                                                     {2, false},
                                                                     {3, false},
                                                                     {4, false},
                                                                     {5, true},
                                                                     {6, true},
                                                                     {7, true},
                                                                     {-1, true}})
    {
        SCOPED_TRACE(source);
        Watched w;
        w.param.setValue(8.0, source, &w.undo);
        EXPECT_EQ(w.param.getValue(), 8.0);
        EXPECT_EQ(w.undo.canUndo(), recorded);
        // ChangeSource::isUndoable must agree with what was recorded, including unnamed sources
        // such as 7 and -1.
        EXPECT_EQ(ChangeSource::isUndoable(source), recorded);

        // Without an undo manager, a change from any source is still applied.
        Watched withoutManager;
        withoutManager.param.setValue(8.0, source, nullptr);
        EXPECT_EQ(withoutManager.param.getValue(), 8.0);
    }
}

TEST(Param, ListenersHearAWidgetChangeBeforeTheUndoManagerRecordsIt)
{
    Watched w;
    bool recordedBeforeNotification = true;
    // Captures whether the undo manager already holds the action while the listener runs.
    w.listener.onChange = [&] { recordedBeforeNotification = w.undo.canUndo(); };

    w.param.setValue(8.0, ChangeSource::widget, &w.undo);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0].source, ChangeSource::widget);
    EXPECT_FALSE(recordedBeforeNotification);
    // By now the action is recorded, so the order is notify first, record second.
    EXPECT_EQ(w.undo.getNumActionsInCurrentTransaction(), 1);

    w.log.clear();
    w.listener.onChange = nullptr;
    ASSERT_TRUE(w.undo.undo());
    EXPECT_EQ(w.param.getValue(), 5.0);
    ASSERT_EQ(w.log.size(), 1u);
    // Undo applies the old value with the undoRedo source, so listeners can tell it apart from a
    // user edit.
    EXPECT_EQ(w.log[0].source, ChangeSource::undoRedo);

    ASSERT_TRUE(w.undo.redo());
    EXPECT_EQ(w.param.getValue(), 8.0);
}

TEST(Param, ChangesOfOneParameterInOneTransactionCoalesce)
{
    Watched w;
    ParamFloat other("q", "Q", nullptr, 0.0, 0.0, 10.0, 1.0, {});
    w.undo.beginNewTransaction();
    // Five widget changes in one transaction leave a single undo action, and undoing it goes back
    // to 5, not to 9.
    for (double v : {6.0, 7.0, 8.0, 9.0, 10.0})
        w.param.setValue(v, ChangeSource::widget, &w.undo);
    EXPECT_EQ(w.undo.getNumActionsInCurrentTransaction(), 1);

    // A different parameter adds its own action to the same transaction.
    other.setValue(3.0, ChangeSource::widget, &w.undo);
    EXPECT_EQ(w.undo.getNumActionsInCurrentTransaction(), 2);

    ASSERT_TRUE(w.undo.undo());
    EXPECT_EQ(w.param.getValue(), 5.0);
    EXPECT_EQ(other.getValue(), 0.0);
}

TEST(Param, EveryUndoActionCountsTenUnits)
{
    // 30 units keep three one-action transactions (the oldest ones are dropped).
    ParamFloat p("p", "P", nullptr, 0.0, 0.0, 10.0, 1.0, {});
    juce::UndoManager undo(30, 1);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0})
    {
        undo.beginNewTransaction();
        p.setValue(v, ChangeSource::widget, &undo);
    }
    int steps = 0;
    while (undo.undo())
        ++steps;
    EXPECT_EQ(steps, 3);
    // The three undos go 5 to 4, 4 to 3 and 3 to 2; the changes to 1 and 2 had been dropped.
    EXPECT_EQ(p.getValue(), 2.0);
}

TEST(Param, UndoableChangeOffTheMessageThreadIsAppliedButNotRecorded)
{
    Watched w;
    // A widget change made on another thread still applies and notifies, but the undo manager is
    // left untouched.
    std::thread([&] { w.param.setValue(8.0, ChangeSource::widget, &w.undo); }).join();
    EXPECT_EQ(w.param.getValue(), 8.0);
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0].source, ChangeSource::widget);
    EXPECT_FALSE(w.undo.canUndo());
}

TEST(Param, NotifiesLastRegisteredFirstAndCallsNewListenersBackAtOnce)
{
    ParamFloat p("p", "P", nullptr, 5.0, 0.0, 10.0, 1.0, {});
    std::vector<Event> log;
    ParamRecordingListener first("first", log), second("second", log);

    auto firstRegistration = p.addListener(&first);
    auto secondRegistration = p.addListener(&second);
    // Registered once, called back twice; the second registration is empty and removes nothing.
    EXPECT_FALSE(p.addListener(&second));
    // One call-back per listener registered, plus one from the refused duplicate; each reports the
    // current value as a load.
    ASSERT_EQ(log.size(), 3u);
    for (const auto& e : log)
    {
        EXPECT_EQ(e.source, ChangeSource::load);
        EXPECT_EQ(e.value, 5.0);
        EXPECT_EQ(e.normalised, 0.5);
    }

    log.clear();
    p.setValue(7.0, ChangeSource::host);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].listener, "second");
    EXPECT_EQ(log[1].listener, "first");
    // 7 on 0..10 is 0.7 normalised; the comparison allows for rounding in the division.
    EXPECT_DOUBLE_EQ(log[1].normalised, 0.7);

    log.clear();
    secondRegistration.reset();
    p.setValue(2.0, ChangeSource::host);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].listener, "first");
}

TEST(Param, ListenerRemovedDuringANotificationIsNotCalledAfterwards)
{
    ParamFloat p("p", "P", nullptr, 5.0, 0.0, 10.0, 1.0, {});
    std::vector<Event> log;
    ParamRecordingListener first("first", log), second("second", log), third("third", log);
    auto firstRegistration = p.addListener(&first);
    auto secondRegistration = p.addListener(&second);
    auto thirdRegistration = p.addListener(&third);
    // third is called first, and resetting second from inside that call-back must stop second
    // being called in the same pass.
    third.onChange = [&] { secondRegistration.reset(); };
    log.clear();

    p.setValue(7.0, ChangeSource::host);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].listener, "third");
    EXPECT_EQ(log[1].listener, "first");
    third.onChange = nullptr;
}

TEST(Param, SkewPutsTheCentreAtHalfWay)
{
    ParamFloat p("p", "P", nullptr, 0.0, 0.0, 100.0, 0.1, {});
    // A centre of 25 on 0..100 gives skew 0.5, matching (value / 100)^0.5: 25 maps to 0.5 and 50
    // to about 0.70711.
    p.setSkewForCentre(25.0);
    EXPECT_DOUBLE_EQ(p.getSkew(), 0.5);
    EXPECT_DOUBLE_EQ(p.convertTo0to1(25.0), 0.5);
    EXPECT_NEAR(p.convertTo0to1(50.0), 0.70711, 1e-5);
    EXPECT_DOUBLE_EQ(p.convertFrom0to1(0.5), 25.0);
    EXPECT_DOUBLE_EQ(p.convertFrom0to1(0.0), 0.0);
    EXPECT_DOUBLE_EQ(p.convertFrom0to1(1.0), 100.0);
}

TEST(Param, SkewForCentreKeepsTheSkewWhenNoCurveFits)
{
    struct Case
    {
        double minimum, maximum, centre;
    };
    for (const auto& c :
         std::vector<Case>{{100, 0, 25}, {5, 5, 5}, {0, 100, 0}, {0, 100, 100}, {0, 100, -10}})
    {
        SCOPED_TRACE(juce::String(c.minimum) + ".." + juce::String(c.maximum) + " centre " +
                     juce::String(c.centre));
        ParamFloat p("p", "P", nullptr, 0.0, c.minimum, c.maximum, 0.1, {});
        p.skew = 2.0;
        p.setSkewForCentre(c.centre);
        EXPECT_EQ(p.getSkew(), 2.0);
    }
}

TEST(Param, IntegerParametersRoundHalvesToEven)
{
    struct Case
    {
        double maximum, normalised, expected;
    };
    for (const auto& c :
         std::vector<Case>{{17, 0.5, 8}, {17, 0.53, 9}, {3, 0.5, 2}, {5, 0.5, 2}, {5, 0.7, 4}, {1, 0.5, 0}})
    {
        SCOPED_TRACE(juce::String(c.maximum) + " at " + juce::String(c.normalised));
        ParamInt p("p", "P", nullptr, 0.0, 0.0, c.maximum, {});
        EXPECT_EQ(p.convertFrom0to1(c.normalised), c.expected);
    }

    ParamInt p("p", "P", nullptr, 0.0, 0.0, 10.0, {});
    // getText rounds the same way: 2.5 to 2, 3.5 to 4, -1.5 to -2.
    for (auto [v, text] :
         std::vector<std::pair<float, const char*>>{{2.5f, "2"}, {3.5f, "4"}, {-1.5f, "-2"}, {6.4f, "6"}})
        EXPECT_EQ(p.getText(v, 1), text);
}

TEST(Param, FormatsValueTexts)
{
    struct Case
    {
        double value;
        int decimals;
        const char* expected;
    };
    for (const auto& c : std::vector<Case>{
             {5, 2, "5.00"}, {0.5, 2, "0.50"}, {12, 2, "12.00"}, {-3.14159, 2, "-3.14"}, {7, 0, "7."}})
        EXPECT_EQ(formatParamValueText(c.value, c.decimals), c.expected) << c.value;

    ParamFloat p("p", "P", nullptr, 0.0, 0.0, 1000.0, 0.1, {});
    EXPECT_EQ(p.getText(123.456f, 3), "123");
    EXPECT_EQ(p.getText(123.456f, 0), "123.46");
    EXPECT_EQ(p.getText(123.456f, 100), "123.46");
}

TEST(Param, NormalisedWidgetChangesApplyOnlyToMetaParameters)
{
    Watched w;
    // A normalised widget change is ignored unless the parameter is meta.
    w.param.setNormalisedValue(0.9, ChangeSource::widget, &w.undo);
    EXPECT_EQ(w.param.getValue(), 5.0);

    w.param.meta = true;
    w.param.setNormalisedValue(0.9, ChangeSource::widget, &w.undo);
    // 0.9 of 0..10 is 9, and the change is recorded for undo.
    EXPECT_DOUBLE_EQ(w.param.getValue(), 9.0);
    EXPECT_TRUE(w.undo.canUndo());
}

TEST(Param, MidiControllerValuesSpanTheRange)
{
    for (auto [controller, expected] :
         std::vector<std::pair<int, double>>{{127, 20.0}, {0, -20.0}, {64, -20.0 + 64.0 / 127.0 * 40.0}})
    {
        ParamFloat p("p", "P", nullptr, 1.0, -20.0, 20.0, 0.01, {});
        p.setValueFromMidi(controller, ChangeSource::midiCC);
        EXPECT_DOUBLE_EQ(p.getValue(), expected) << controller;
    }
}

TEST(Param, FreezingRespectsTheFreezableFlag)
{
    Watched w;
    w.param.setFrozen(true);
    // Freezing again to the same state sends no second call-back.
    w.param.setFrozen(true);
    EXPECT_TRUE(w.param.frozen);
    EXPECT_EQ(w.listener.frozenCalls, std::vector<bool>{true});

    // makeUnfreezable also unfreezes, which notifies false.
    w.param.makeUnfreezable();
    EXPECT_FALSE(w.param.frozen);
    EXPECT_FALSE(w.param.freezable);
    EXPECT_EQ(w.listener.frozenCalls, (std::vector<bool>{true, false}));

    // Once the parameter is unfreezable, freezing is refused and nothing is sent.
    w.param.setFrozen(true);
    EXPECT_FALSE(w.param.frozen);
    EXPECT_EQ(w.listener.frozenCalls.size(), 2u);
}

TEST(Param, BooleanKeepsNormalisedValues)
{
    ParamBool b("b", "B", nullptr, 0.0, {});
    // For a boolean, a normalised 1 is also the value 1.
    b.setNormalisedValue(1.0, ChangeSource::host);
    EXPECT_EQ(b.getValue(), 1.0);
    EXPECT_EQ(b.getNormalisedValue(), 1.0);
    EXPECT_EQ(b.getText(1.0f, 0), "1");
}

TEST(Param, DiscreteValuesLandOnAStepWhateverSetsThem)
{
    ParamInt note("note", "Note", nullptr, 6.0, 0.0, 17.0, {});
    ParamBool toggle("toggle", "Toggle", nullptr, 0.0, {});
    ParamInt descending("down", "Down", nullptr, 0.0, 3.0, -3.0, {});

    struct Case
    {
        const char* name;
        Param& param;
        std::function<void()> change;
        double expected;
    };
    // Each case sets a value between steps by a different path, and the parameter lands on a step.
    // 1.5 goes to 2, 2.6 to 3, 0.7 and MIDI 100 turn the toggle on, 0.49 turns it off, and -1.5 on
    // the descending range goes to -2.
    const Case cases[] = {
        {"a load between steps", note, [&] { note.setValue(1.5, ChangeSource::load); }, 2.0},
        {"a link between steps", note, [&] { note.setValue(2.6, ChangeSource::link); }, 3.0},
        {"a host value on a boolean", toggle, [&] { toggle.setNormalisedValue(0.7, ChangeSource::host); },
         1.0},
        {"a host value just below half", toggle, [&] { toggle.setNormalisedValue(0.49, ChangeSource::host); },
         0.0},
        {"a MIDI value", toggle, [&] { toggle.setValueFromMidi(100, ChangeSource::midiCC); }, 1.0},
        {"beyond the range", note, [&] { note.setValue(40.2, ChangeSource::load); }, 17.0},
        {"a descending range", descending, [&] { descending.setValue(-1.5, ChangeSource::load); }, -2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(c.param.getValue(), c.expected);
    }

    // A value within a quarter step of the current one still changes nothing.
    std::vector<Event> log;
    ParamRecordingListener listener("l", log);
    auto registration = note.addListener(&listener);
    log.clear();
    // 17.4 is within a quarter step of 17, so a load gives no call-back.
    note.setValue(17.4, ChangeSource::load);
    EXPECT_TRUE(log.empty());
}

TEST(Param, NoValueIsStoredAsANegativeZeroOrADenormal)
{
    ParamFloat shift("shift", "Shift", nullptr, 5.0, -100.0, 100.0, 0.1, "Hz");
    ParamInt sync("sync", "Sync", nullptr, 1.0, 0.0, 1.0, {});
    // Negative zero, float and double denormals and tiny values must all be stored as +0. On the
    // integer parameter -0.3 also rounds to zero and must not keep its sign.
    for (const double odd : {-0.0, 1.0e-45, -1.0e-45, 4.9e-324, 1.0e-300, -0.3})
    {
        SCOPED_TRACE(odd);
        for (Param* param : {(Param*)&shift, (Param*)&sync})
        {
            // Setting 1 first makes each odd value a real change rather than one within tolerance
            // of the last.
            param->setValue(1.0, ChangeSource::load);
            param->setValue(odd, ChangeSource::load);
            const double stored = param->getValue();
            if (param == &shift && odd == -0.3)
                continue; // an ordinary value of a float parameter
            EXPECT_EQ(stored, 0.0);
            EXPECT_FALSE(std::signbit(stored));
        }
    }
}

TEST(Param, ALoadRestoresTheValueItNamesAtSinglePrecision)
{
    // The quarter-step tolerance kept a value a link or a preset had just computed.
    ParamFloat rate("rate", "Rate", nullptr, 0.0, 0.0, 10.0, 0.01, "Hz");
    // The link leaves 1 / 0.375, about 2.66667, which is within a quarter step (0.0025) of 2.6666;
    // the load still stores 2.6666.
    rate.setValue(1.0 / 0.375, ChangeSource::link);
    rate.setValue(2.6666, ChangeSource::load);
    EXPECT_EQ(rate.getValue(), 2.6666);

    rate.setValue(0.1, ChangeSource::host);
    rate.setValue((float)0.1, ChangeSource::load);
    EXPECT_EQ(rate.getValue(), 0.1) << "the same value at single precision is no change";
    // A NaN load is dropped and the value stays 0.1.
    rate.setValue(std::nan(""), ChangeSource::load);
    EXPECT_EQ(rate.getValue(), 0.1);
    rate.setValue(0.1001, ChangeSource::host);
    EXPECT_EQ(rate.getValue(), 0.1) << "other sources keep the tolerance";
}
