/*
 * Builds the on/off parameter, handing it to a set when one is given, and prints its values as
 * integers.
 */
#include "framework/core/ParamBool.h"

#include "framework/core/ParamSet.h"

namespace quorin
{
ParamBool::ParamBool(const juce::String& idToUse, const juce::String& nameToUse, ParamSet* set,
                     double defaultToUse, const juce::String& unitToUse)
    : Param(idToUse, nameToUse, boolKind, defaultToUse, 0.0, 1.0, 1.0, unitToUse)
{
    if (set != nullptr)
        set->addParam(this);
}

// Halves round to even, so 0.5 shows "0" and 1.5 shows "2"; the length limit is not used.
juce::String ParamBool::getText(float v, int) const
{
    return juce::String(roundHalfToEven((double)v));
}
} // namespace quorin
