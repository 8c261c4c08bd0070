#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/core/RealtimeListenerList.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <optional>

namespace quorin
{
class ParamSet;

/** Where a parameter change comes from. It decides whether the change is recorded for undo and lets
    each listener tell its own edits from everybody else's. */
struct ChangeSource
{
    static constexpr int host = 0;
    static constexpr int widget = 1;
    static constexpr int midiCC = 2;
    static constexpr int undoRedo = 3;
    static constexpr int load = 4; // state or preset load, and listener registration
    static constexpr int link = 5;
    static constexpr int productEditor = 6; // the product editor's own controls and tap tempo

    /** Changes are recorded when an undo manager is given, except those from the host, MIDI, undo
        and loads. */
    static bool isUndoable(int source)
    {
        return source != host && source != midiCC && source != undoRedo && source != load;
    }
};

/** Rounds to the nearest integer, a half to the even neighbour; non-finite values give 0. */
int roundHalfToEven(double value);

/** The double with that many decimals, always with a "." and at least that many digits after it. */
juce::String formatParamValueText(double value, int decimals);

/** A named value with a range, a step, a default, a normalisation curve, value texts, flags and
    listeners. Every change goes through `setValue`, which carries a change source. The fields are
    read directly by the framework; only `value` is written while other threads read it. */
class Param
{
public:
    enum Kind
    {
        floatKind = 0,
        intKind = 1,
        boolKind = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void paramValueChanged(Param* param, double value, double normalisedValue, int source) = 0;
        virtual void paramLockChanged(Param*, bool /*locked*/) {}
        virtual void paramFrozenChanged(Param*, bool /*frozen*/) {}
    };

    /** The undoable record of one change; successive changes of one parameter within one undo
        transaction coalesce into one record from the first old value to the last new value. */
    class ModifyParamAction : public juce::UndoableAction
    {
    public:
        ModifyParamAction(Param* param, double newValue, double oldValue);

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 10; }
        juce::UndoableAction* createCoalescedAction(juce::UndoableAction* nextAction) override;

        Param* const param;
        const double newValue; // as requested, before clamping
        const double oldValue;
    };

    Param(const juce::String& id, const juce::String& name, int kind, double defaultValue, double minimum,
          double maximum, double step, const juce::String& unit);
    virtual ~Param();

    /** Sets MIDI control value 0..127 as a normalised value, never recorded for undo. */
    virtual void setValueFromMidi(int controllerValue, int source);
    virtual double convertTo0to1(double value) const = 0;
    virtual double convertFrom0to1(double normalisedValue) const = 0;
    virtual juce::String getText(float value, int maximumLength) const = 0;

    /** The one write path: clamps (integer and boolean values onto a step), drops changes within a
        quarter step (a load: those that keep the value at single precision), tells the listeners
        (last registered first, on the calling thread) and records an undo action when the source
        allows it. Undo actions are recorded on the message thread only; elsewhere the change is
        applied as is. */
    void setValue(double newValue, int source, juce::UndoManager* undoManager = nullptr);

    /** Whether setValue (newValue, source) would change the value. */
    bool wouldChange(double newValue, int source) const;

    /** Ignored for a widget (source 1) unless the parameter is meta. */
    void setNormalisedValue(double normalisedValue, int source, juce::UndoManager* undoManager = nullptr);

    double getValue() const noexcept { return value.load(); }
    double getNormalisedValue() const { return convertTo0to1(getValue()); }

    void setValueText(int integerValue, const juce::String& text);
    /** The text for that integer value, empty when there is none. */
    juce::String getValueText(int integerValue) const;

    /** The text a host shows for a value: the value text of the value (taken as a float and
        rounded to an integer) when there is one, else getText. */
    juce::String getTextForValue(double value, int maximumLength) const;
    /** The value, within the range, that a text shown by getTextForValue stands for: a value text
        (exactly, else ignoring case) or a number, each with or without the unit after it. Integer
        and boolean parameters round the number. Nothing for any other text. */
    std::optional<double> getValueForText(const juce::String& text) const;

    /** Chooses the skew so that the centre value sits at normalised 0.5 (only for an ascending range). */
    void setSkewForCentre(double centre);
    double getSkew() const noexcept { return skew; }

    void setFrozen(bool shouldBeFrozen);
    void makeUnfreezable();

    /** Registers the listener and calls it back at once with the current value and source 4. The
        registration removes it again and returns only when no other thread is calling it any more.
        A listener already registered is only called back (the registration returned is empty). */
    ListenerRegistration addListener(Listener* listener);

private:
    void removeListener(Listener* listener);
    void applyValue(double clampedValue, int source);
    double clamp(double v) const;
    double constrain(double v) const;

    std::atomic<double> value;
    RealtimeListenerList<Listener> listeners;

public:
    bool automatable = true;
    bool saved = true;
    bool midiLearnable = true;
    bool meta = false;
    bool locked = false;
    bool freezable = true;
    bool frozen = false;
    double skew = 1.0;
    const juce::String id;
    const juce::String name;
    const juce::String unit;
    const double minimum;
    const double maximum;
    const double step;
    const double range;
    double defaultValue;
    const int kind;
    juce::HashMap<int, juce::String> valueTexts;

    JUCE_DECLARE_NON_COPYABLE(Param)
};
} // namespace quorin
