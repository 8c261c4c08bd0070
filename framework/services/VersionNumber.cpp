/*
 * Turns version texts into VersionNumber values and orders them. parseLeadingInteger reads a
 * clamped integer; parseVersionString cuts the text at "beta" and reads each dot-separated part
 * with it; operator< compares major, minor, patch and betaNumber in that order, leaving isBeta
 * out.
 */
#include "framework/services/VersionNumber.h"

#include <limits>
#include <tuple>

namespace quorin
{
namespace
{
// Makes "1.6.0 beta 2", keyed (1, 6, 0, 2), rank below "1.6.0", keyed (1, 6, 0, 99).
constexpr int releaseBetaNumber = 99;

auto orderKey(const VersionNumber& v) noexcept
{
    return std::make_tuple(v.majorPart, v.minorPart, v.patchPart, v.betaNumber);
}
} // namespace

juce::int64 parseLeadingInteger(const juce::String& text, juce::int64 lowest, juce::int64 highest)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Accumulated towards the bound in the sign's direction, so no step can overflow.
    juce::int64 value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = (int)(*p - '0');
        // Example with highest 100 and "123": 1, 12, then 12 > (100 - 3) / 10 = 9, so the value
        // becomes 100.
        if (negative)
            value = value < (lowest + digit) / 10 ? lowest : value * 10 - digit;
        else
            value = value > (highest - digit) / 10 ? highest : value * 10 + digit;
    }
    // Also brings a 0 into range when no digit was read and the bounds exclude 0.
    return juce::jlimit(lowest, highest, value);
}

namespace
{
int parseVersionPart(const juce::String& text)
{
    return (int)parseLeadingInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}
} // namespace

void parseVersionString(const juce::String& text, int& majorPart, int& minorPart, int& patchPart,
                        bool& isBeta, int& betaNumber)
{
    auto numbers = text;
    if (!text.contains("beta"))
    {
        numbers = text.trim();
        isBeta = false;
        betaNumber = releaseBetaNumber;
    }
    else
    {
        isBeta = true;
        // "1.6.0 beta" has no number after the word, so its beta number is 0.
        betaNumber = parseVersionPart(text.fromFirstOccurrenceOf("beta", false, false).trim());
        numbers = text.upToFirstOccurrenceOf("beta", false, false).trim();
    }

    // Missing parts read as 0 and parts after the third are ignored: "2" gives 2.0.0.
    const auto parts = juce::StringArray::fromTokens(numbers, ".", "\"");
    const auto part = [&parts](int index)
    { return index < parts.size() ? parseVersionPart(parts[index]) : 0; };
    majorPart = part(0);
    minorPart = part(1);
    patchPart = part(2);
}

VersionNumber VersionNumber::fromString(const juce::String& text)
{
    VersionNumber v;
    parseVersionString(text, v.majorPart, v.minorPart, v.patchPart, v.isBeta, v.betaNumber);
    return v;
}

bool operator<(const VersionNumber& a, const VersionNumber& b) noexcept
{
    return orderKey(a) < orderKey(b);
}
} // namespace quorin
