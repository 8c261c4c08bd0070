/*
 * A product processor for widget tests with eight parameters, which listens to each of its
 * parameters, to JUCE's processor notifications and to the framework's processor notifications. It
 * counts host gesture begins and ends for any parameter and records each MIDI learn change in
 * order. ParamRecorder attaches to a single parameter and keeps every value it reports, with the
 * source. Tests read the public members directly after driving a widget.
 */
#pragma once

#include "framework/core/ParamBool.h"
#include "framework/core/ParamFloat.h"
#include "framework/core/ParamInt.h"
#include "tests/support/TestProcessorBase.h"

#include <atomic>
#include <vector>

namespace quorin::test
{
/** A small product for widget tests: a few parameters of each kind, and records of the host
    gestures, the MIDI learn notifications and the undo transactions the widgets cause. */
class WidgetTestProcessor : public TestProcessorBase,
                            private juce::AudioProcessorListener,
                            private PluginProcessor::Listener
{
public:
    WidgetTestProcessor()
    {
        // The member is time but the parameter's id is "timeLeft": default 0.5 s in 0..2 with
        // steps of 0.001.
        time = new ParamFloat("timeLeft", "Time Left", &paramSet, 0.5, 0.0, 2.0, 0.001, "sec");
        gain = new ParamFloat("gain", "Gain", &paramSet, 0.0, -60.0, 12.0, 0.1, "dB");
        pan = new ParamFloat("pan", "Pan", &paramSet, 0.0, -1.0, 1.0, 0.1, {});
        mode = new ParamInt("mode", "Mode", &paramSet, 0.0, 0.0, 3.0, {});
        sync = new ParamInt("sync", "Sync", &paramSet, 0.0, 0.0, 1.0, {});
        invert = new ParamBool("invert", "Invert", &paramSet, 0.0, {});
        tap = new ParamBool("tap", "Tap", &paramSet, 0.0, {});
        // Its id is "fixed"; with MIDI learn turned off below, it serves tests where a widget
        // meets a parameter that refuses learning.
        locked = new ParamFloat("fixed", "Fixed", &paramSet, 0.0, 0.0, 1.0, 0.01, {});
        // Names sync's two values, so widgets show "free" and "sync" in place of 0 and 1.
        sync->setValueText(0, "free");
        sync->setValueText(1, "sync");
        locked->midiLearnable = false;
        for (int i = 0; i < paramSet.size(); ++i)
            registrations.push_back(paramSet.getParamAt(i)->addListener(this));
        // The cast picks which listener base is passed, since the class derives from two. JUCE's
        // listener gives no registration object, so the destructor has to remove it by hand.
        juce::AudioProcessor::addListener(static_cast<juce::AudioProcessorListener*>(this));
        registrations.push_back(PluginProcessor::addListener(static_cast<PluginProcessor::Listener*>(this)));
        // Empties the record once every listener is in place, so it holds only notifications that
        // come after construction.
        learnChanges.clear();
    }

    ~WidgetTestProcessor() override
    {
        juce::AudioProcessor::removeListener(static_cast<juce::AudioProcessorListener*>(this));
    }

    /** The number of undo steps recorded, counted by undoing them all and redoing them again. */
    int countUndoSteps()
    {
        auto& undo = getUndoManager();
        int steps = 0;
        // Undoes every step and then redoes the same number, which leaves the undo history and the
        // values as they were: with three transactions, it makes three undos and three redos and
        // returns 3.
        while (undo.canUndo())
        {
            undo.undo();
            ++steps;
        }
        for (int i = 0; i < steps; ++i)
            undo.redo();
        return steps;
    }

    Param *time, *gain, *pan, *mode, *sync, *invert, *tap, *locked;
    // Atomic, so a test may read the counts while the callbacks add to them.
    std::atomic<int> gestureBegins{0};
    std::atomic<int> gestureEnds{0};
    std::vector<bool> learnChanges;

private:
    std::vector<ListenerRegistration> registrations;

    // These overrides are required by the listener interfaces, and their notifications are
    // ignored.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*,
                               const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override { ++gestureEnds; }

    void midiEnabledChanged(PluginProcessor*, bool) override {}
    void programChangeEnabledChanged(PluginProcessor*, bool) override {}
    void midiChannelChanged(PluginProcessor*, int) override {}
    void midiLearnChanged(PluginProcessor*, bool learning) override { learnChanges.push_back(learning); }
};

/** Records every value a parameter takes, with its source. */
struct ParamRecorder : Param::Listener
{
    // Keeps a reference, so the parameter must outlive the recorder.
    explicit ParamRecorder(Param& p) : param(p)
    {
        registration = param.addListener(this);
        // Starts empty after registering, so only later changes are kept.
        changes.clear();
    }

    void paramValueChanged(Param*, double value, double, int source) override
    {
        // Keeps the new value and its source; the old value is dropped.
        changes.push_back({value, source});
    }

    struct Change
    {
        double value;
        int source;
    };
    Param& param;
    std::vector<Change> changes;
    ListenerRegistration registration;
};
} // namespace quorin::test
