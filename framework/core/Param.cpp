#include "framework/core/Param.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <limits>

namespace quorin
{
int roundHalfToEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double limit = (double)std::numeric_limits<int>::max();
    return (int)juce::jlimit(-limit, limit, std::nearbyint(value));
}

juce::String formatParamValueText(double value, int decimals)
{
    auto text = juce::String(value, decimals);
    if (!text.containsChar('.'))
        text << '.';
    const int digitsAfterPoint = text.length() - text.indexOfChar('.') - 1;
    for (int i = digitsAfterPoint; i < decimals; ++i)
        text << '0';
    return text;
}

//==============================================================================
Param::ModifyParamAction::ModifyParamAction(Param* paramToChange, double newValueToUse, double oldValueToUse)
    : param(paramToChange), newValue(newValueToUse), oldValue(oldValueToUse)
{
}

bool Param::ModifyParamAction::perform()
{
    param->setValue(newValue, ChangeSource::undoRedo, nullptr);
    return true;
}

bool Param::ModifyParamAction::undo()
{
    param->setValue(oldValue, ChangeSource::undoRedo, nullptr);
    return true;
}

juce::UndoableAction* Param::ModifyParamAction::createCoalescedAction(juce::UndoableAction* nextAction)
{
    if (auto* next = dynamic_cast<ModifyParamAction*>(nextAction))
        if (next->param == param)
            return new ModifyParamAction(param, next->newValue, oldValue);
    return nullptr;
}

//==============================================================================
Param::Param(const juce::String& idToUse, const juce::String& nameToUse, int kindToUse, double defaultToUse,
             double minimumToUse, double maximumToUse, double stepToUse, const juce::String& unitToUse)
    : value(defaultToUse), id(idToUse), name(nameToUse), unit(unitToUse), minimum(minimumToUse),
      maximum(maximumToUse), step(stepToUse), range(maximumToUse - minimumToUse), defaultValue(defaultToUse),
      kind(kindToUse)
{
}

Param::~Param() = default;

double Param::clamp(double v) const
{
    const double low = juce::jmin(minimum, maximum);
    const double high = juce::jmax(minimum, maximum);
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

// Every value lands where a saved state can hold it and a reload gives it back: integer and
// boolean parameters on one of their steps, and no negative zero or denormal (their text would
// not survive a save and a reload unchanged).
double Param::constrain(double v) const
{
    if (std::abs(v) < (double)std::numeric_limits<float>::min())
        v = 0.0;
    v = clamp(v);
    if (kind != floatKind && step > 0.0 && std::isfinite(v))
    {
        // Halves go to the even step, counted from zero when zero lies on the grid (as integers round).
        const double low = juce::jmin(minimum, maximum);
        const double origin = std::fmod(low, step) == 0.0 ? 0.0 : low;
        v = clamp(origin + std::nearbyint((v - origin) / step) * step);
    }
    return v == 0.0 ? 0.0 : v;
}

bool Param::wouldChange(double newValue, int source) const
{
    if (locked)
        return false;
    const double clamped = constrain(newValue);
    const double current = value.load();

    // A NaN request never passes. A load restores the value it names to the single precision that
    // states hold: with the quarter-step tolerance, a state loaded over a preset or over values a
    // link has just computed would keep those instead and save differently from what it holds.
    return source == ChangeSource::load ? !std::isnan(clamped) && (float)clamped != (float)current
                                        : std::abs(current - clamped) > 0.25 * step;
}

void Param::setValue(double newValue, int source, juce::UndoManager* undoManager)
{
    if (!wouldChange(newValue, source))
        return;
    const double clamped = constrain(newValue);
    const double current = value.load();

    // The undo manager belongs to the message thread: elsewhere the change is applied unrecorded.
    if (undoManager != nullptr && ChangeSource::isUndoable(source) &&
        juce::MessageManager::existsAndIsCurrentThread())
    {
        // Listeners hear the change before the undo manager records it; its perform changes nothing.
        applyValue(clamped, source);
        undoManager->perform(new ModifyParamAction(this, newValue, current));
        return;
    }

    applyValue(clamped, source);
}

void Param::applyValue(double clampedValue, int source)
{
    value.exchange(clampedValue);
    const double normalised = convertTo0to1(clampedValue);
    listeners.call([&](Listener& l) { l.paramValueChanged(this, clampedValue, normalised, source); });
}

void Param::setNormalisedValue(double normalisedValue, int source, juce::UndoManager* undoManager)
{
    if (source == ChangeSource::widget && !meta)
        return;
    setValue(convertFrom0to1(normalisedValue), source, undoManager);
}

void Param::setValueFromMidi(int controllerValue, int source)
{
    setNormalisedValue(controllerValue / 127.0, source, nullptr);
}

void Param::setValueText(int integerValue, const juce::String& text)
{
    valueTexts.set(integerValue, text);
}

juce::String Param::getValueText(int integerValue) const
{
    return valueTexts.contains(integerValue) ? valueTexts[integerValue] : juce::String();
}

juce::String Param::getTextForValue(double v, int maximumLength) const
{
    const float single = (float)v;
    const auto text = getValueText(roundHalfToEven(single));
    return text.isNotEmpty() ? text : getText(single, maximumLength);
}

namespace
{
/** A plain decimal number, nothing before or after it; locale-independent. */
std::optional<double> parseDecimal(const juce::String& text)
{
    auto p = text.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    const auto skipDigits = [&]
    {
        for (; p.isDigit(); ++p)
            ++digits;
    };
    skipDigits();
    if (*p == '.')
    {
        ++p;
        skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!p.isDigit())
            return std::nullopt;
        while (p.isDigit())
            ++p;
    }
    if (!p.isEmpty())
        return std::nullopt;
    const double value = text.getDoubleValue();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
} // namespace

std::optional<double> Param::getValueForText(const juce::String& text) const
{
    const auto findValueText = [this](const juce::String& wanted) -> std::optional<int>
    {
        for (const bool exact : {true, false})
        {
            std::optional<int> found;
            for (juce::HashMap<int, juce::String>::Iterator i(valueTexts); i.next();)
                if ((exact ? i.getValue() == wanted : i.getValue().equalsIgnoreCase(wanted)) &&
                    i.getValue().isNotEmpty() && (!found || i.getKey() < *found))
                    found = i.getKey();
            if (found)
                return found;
        }
        return std::nullopt;
    };

    const auto trimmed = text.trim();
    auto withoutUnit = trimmed;
    if (unit.trim().isNotEmpty() && trimmed.endsWithIgnoreCase(unit.trim()))
        withoutUnit = trimmed.dropLastCharacters(unit.trim().length()).trim();

    std::optional<double> result;
    for (const auto& candidate : {trimmed, withoutUnit})
        if (const auto found = findValueText(candidate))
        {
            result = (double)*found;
            break;
        }
    if (!result)
    {
        result = parseDecimal(withoutUnit);
        if (result && kind != floatKind)
            result = (double)roundHalfToEven(*result);
    }
    if (!result)
        return std::nullopt;
    return clamp(*result);
}

void Param::setSkewForCentre(double centre)
{
    if (!(maximum > minimum))
        return;
    const double newSkew = std::log(0.5) / std::log((centre - minimum) / range);
    // A centre on or outside the range ends gives no usable curve.
    if (std::isfinite(newSkew) && newSkew > 0.0)
        skew = newSkew;
}

void Param::setFrozen(bool shouldBeFrozen)
{
    if (!freezable || frozen == shouldBeFrozen)
        return;
    frozen = shouldBeFrozen;
    listeners.call([&](Listener& l) { l.paramFrozenChanged(this, shouldBeFrozen); });
}

void Param::makeUnfreezable()
{
    if (freezable && frozen)
    {
        frozen = false;
        listeners.call([&](Listener& l) { l.paramFrozenChanged(this, false); });
    }
    freezable = false;
}

ListenerRegistration Param::addListener(Listener* listener)
{
    jassert(listener != nullptr);
    if (listener == nullptr)
        return {};
    auto registration = ListenerRegistration::addTo(listeners, listener);
    const double current = value.load();
    listener->paramValueChanged(this, current, convertTo0to1(current), ChangeSource::load);
    return registration;
}

void Param::removeListener(Listener* listener)
{
    listeners.remove(listener);
}
} // namespace quorin
