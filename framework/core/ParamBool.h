/*
 * Declares the on/off parameter, whose plain and normalised values are the same number.
 */
#pragma once

#include "framework/core/Param.h"

namespace quorin
{
/** An on/off parameter: range 0..1, step 1, normalised value = value. */
class ParamBool : public Param
{
public:
    ParamBool(const juce::String& id, const juce::String& name, ParamSet* set, double defaultValue,
              const juce::String& unit);

    // Both conversions are identity; setValue puts a value such as 0.7 onto the step, giving 1.
    double convertTo0to1(double value) const override { return value; }
    double convertFrom0to1(double normalisedValue) const override { return normalisedValue; }
    juce::String getText(float value, int maximumLength) const override;
};
} // namespace quorin
