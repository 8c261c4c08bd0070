/*
 * Implements the continuous parameter. A value maps to 0..1 linearly, then through a power curve
 * set by the skew; the inverse undoes both steps. The text shows two decimals.
 */
#include "framework/core/ParamFloat.h"

#include "framework/core/ParamSet.h"

#include <cmath>

namespace quorin
{
ParamFloat::ParamFloat(const juce::String& idToUse, const juce::String& nameToUse, ParamSet* set,
                       double defaultToUse, double minimumToUse, double maximumToUse, double stepToUse,
                       const juce::String& unitToUse)
    : Param(idToUse, nameToUse, floatKind, defaultToUse, minimumToUse, maximumToUse, stepToUse, unitToUse)
{
    if (set != nullptr)
        set->addParam(this);
}

double ParamFloat::convertTo0to1(double v) const
{
    const double proportion = (v - minimum) / range;
    // Range 0..100, skew 0.5, value 25: the proportion is 0.25 and the normalised value is 0.5.
    return skew != 1.0 ? std::pow(proportion, skew) : proportion;
}

double ParamFloat::convertFrom0to1(double normalisedValue) const
{
    double x = normalisedValue;
    // exp(log(x) / skew) is x raised to 1/skew; a zero input stays 0 without taking log(0).
    if (skew != 1.0 && x > 0.0)
        x = std::exp(std::log(x) / skew);
    return x * range + minimum;
}

juce::String ParamFloat::getText(float v, int maximumLength) const
{
    const auto text = formatParamValueText((double)v, 2);
    // A limit below 1 leaves the text uncut.
    return maximumLength >= 1 ? text.substring(0, maximumLength) : text;
}
} // namespace quorin
