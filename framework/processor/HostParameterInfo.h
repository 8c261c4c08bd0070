#pragma once

namespace quorin
{
/** What a VST3 controller declares about a parameter beyond JUCE's own choices. */
class HostParameterInfo
{
public:
    /** A discrete parameter (not the bypass) that names each of its values carries VST3's list
        flag: hosts show its texts as a list and step its automation instead of ramping through
        values between the steps. */
    static constexpr bool isList(bool isDiscrete, bool isBypass, int stepCount, int numValueTexts) noexcept
    {
        return isDiscrete && !isBypass && stepCount > 0 && numValueTexts == stepCount + 1;
    }

    /** A step's normalised value; a parameter of one value (no steps, a single program) has only 0. */
    static constexpr double toNormalized(double step, int stepCount) noexcept
    {
        return stepCount > 0 ? step / stepCount : 0.0;
    }

    HostParameterInfo() = delete;
};
} // namespace quorin
