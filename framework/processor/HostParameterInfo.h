#pragma once

#include <algorithm>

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

    /** The program-change parameter exists from one host program on (JUCE made it from two):
        hosts pass MIDI program changes to a VST3 plug-in only through it. */
    static constexpr bool hasProgramParameter(int numPrograms) noexcept { return numPrograms > 0; }

    /** Its last value: a range needs two ends, so one program has the range 0 to 1. */
    static constexpr int lastProgramValue(int numPrograms) noexcept { return std::max(1, numPrograms - 1); }

    /** Its steps: one program has none, its only value is 0. */
    static constexpr int programStepCount(int numPrograms) noexcept { return std::max(0, numPrograms - 1); }

    /** Its value at the start: the current program, within the programs. */
    static constexpr int startProgram(int currentProgram, int numPrograms) noexcept
    {
        return std::clamp(currentProgram, 0, std::max(0, numPrograms - 1));
    }

    HostParameterInfo() = delete;
};
} // namespace quorin
