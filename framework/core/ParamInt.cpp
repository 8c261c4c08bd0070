#include "framework/core/ParamInt.h"

#include "framework/core/ParamSet.h"

#include <cmath>

namespace quorin
{
ParamInt::ParamInt(const juce::String& idToUse, const juce::String& nameToUse, ParamSet* set,
                   double defaultToUse, double minimumToUse, double maximumToUse,
                   const juce::String& unitToUse)
    : Param(idToUse, nameToUse, intKind, defaultToUse, minimumToUse, maximumToUse, 1.0, unitToUse)
{
    if (set != nullptr)
        set->addParam(this);
}

double ParamInt::convertTo0to1(double v) const
{
    return (v - minimum) / range;
}

double ParamInt::convertFrom0to1(double normalisedValue) const
{
    // Halves go to the even neighbour; a NaN stays NaN so that setValue drops it.
    return std::nearbyint(normalisedValue * range + minimum);
}

juce::String ParamInt::getText(float v, int) const
{
    return juce::String(roundHalfToEven((double)v));
}
} // namespace quorin
