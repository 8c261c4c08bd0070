#pragma once

#include "framework/core/Param.h"

namespace quorin
{
/** An integer parameter (step 1); its value texts name choices. */
class ParamInt : public Param
{
public:
    ParamInt(const juce::String& id, const juce::String& name, ParamSet* set, double defaultValue,
             double minimum, double maximum, const juce::String& unit);

    double convertTo0to1(double value) const override;
    double convertFrom0to1(double normalisedValue) const override;
    juce::String getText(float value, int maximumLength) const override;
};
} // namespace quorin
