#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Splits a version text such as "1.5.0" or "1.6.0 beta 2" into its parts. A release gets the
    beta number 99, so that a beta of a version ranks below the release of that version. A part too
    large for an int counts as the largest int, so it still ranks above every smaller one. */
void parseVersionString(const juce::String& text, int& majorPart, int& minorPart, int& patchPart,
                        bool& isBeta, int& betaNumber);

/** The integer at the start of the text (after white space and an optional sign), 0 when there is
    none; a number beyond the bounds gives the bound it passes instead of wrapping. */
juce::int64 parseLeadingInteger(const juce::String& text, juce::int64 lowest, juce::int64 highest);

/** A product version: major, minor and patch, and the beta number (99 for a release). */
struct VersionNumber
{
    int majorPart = 0;
    int minorPart = 0;
    int patchPart = 0;
    int betaNumber = 0;
    bool isBeta = false;

    static VersionNumber fromString(const juce::String& text);

    // Compared part by part, so that 1.5.10 stays below 1.6.0.
    friend bool operator<(const VersionNumber& a, const VersionNumber& b) noexcept;
};
} // namespace quorin
