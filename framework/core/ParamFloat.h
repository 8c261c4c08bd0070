#pragma once

#include "framework/core/Param.h"

namespace quorin
{
/** A continuous parameter; its normalisation curve follows the skew. */
class ParamFloat : public Param
{
public:
    ParamFloat(const juce::String& id, const juce::String& name, ParamSet* set, double defaultValue,
               double minimum, double maximum, double step, const juce::String& unit);

    double convertTo0to1(double value) const override;
    double convertFrom0to1(double normalisedValue) const override;
    juce::String getText(float value, int maximumLength) const override;
};
} // namespace quorin
