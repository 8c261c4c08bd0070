#include "framework/processor/HostParameter.h"

namespace quorin
{
HostParameter::HostParameter(juce::AudioProcessor& processorToUse, Param& paramToShow, int indexInSet)
    : processor(processorToUse), param(paramToShow), index(indexInSet)
{
}

// The indexed interface is the processor's own description of its parameters; this object only
// passes it on.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

float HostParameter::getValue() const
{
    return processor.getParameter(index);
}

void HostParameter::setValue(float newValue)
{
    processor.setParameter(index, newValue);
}

float HostParameter::getDefaultValue() const
{
    return processor.getParameterDefaultValue(index);
}

juce::String HostParameter::getName(int maximumStringLength) const
{
    // The processor's form with a length would ask this object again.
    return processor.getParameterName(index).substring(0, maximumStringLength);
}

juce::String HostParameter::getLabel() const
{
    return processor.getParameterLabel(index);
}

int HostParameter::getNumSteps() const
{
    return processor.getParameterNumSteps(index);
}

bool HostParameter::isAutomatable() const
{
    return processor.isParameterAutomatable(index);
}

bool HostParameter::isMetaParameter() const
{
    return processor.isMetaParameter(index);
}

juce::String HostParameter::getCurrentValueAsText() const
{
    return processor.getParameterText(index, 1024);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

bool HostParameter::isDiscrete() const
{
    return param.kind != Param::floatKind;
}

bool HostParameter::isBoolean() const
{
    return param.kind == Param::boolKind;
}

juce::String HostParameter::getText(float normalisedValue, int maximumStringLength) const
{
    const double normalised = juce::jlimit(0.0, 1.0, (double)normalisedValue);
    return param.getTextForValue(param.convertFrom0to1(normalised), maximumStringLength);
}

float HostParameter::getValueForText(const juce::String& text) const
{
    const auto value = param.getValueForText(text);
    if (!value)
        return getValue();
    return (float)juce::jlimit(0.0, 1.0, param.convertTo0to1(*value));
}

// Built on each call, not kept as JUCE's base does: the product names some values only after the
// wrapper has made this object.
juce::StringArray HostParameter::getAllValueStrings() const
{
    if (!isDiscrete())
        return {};
    juce::StringArray texts;
    const int steps = getNumSteps();
    for (int i = 0; i < steps; ++i)
    {
        const double normalised = steps > 1 ? (double)i / (double)(steps - 1) : 0.0;
        const auto text = param.getValueText(roundHalfToEven(param.convertFrom0to1(normalised)));
        if (text.isEmpty())
            return {};
        texts.add(text);
    }
    return texts;
}
} // namespace quorin
