#include "framework/services/VersionNumber.h"

#include <tuple>

namespace quorin
{
namespace
{
constexpr int releaseBetaNumber = 99;

auto orderKey(const VersionNumber& v) noexcept
{
    return std::make_tuple(v.majorPart, v.minorPart, v.patchPart, v.betaNumber);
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
        betaNumber = text.fromFirstOccurrenceOf("beta", false, false).trim().getIntValue();
        numbers = text.upToFirstOccurrenceOf("beta", false, false).trim();
    }

    const auto parts = juce::StringArray::fromTokens(numbers, ".", "\"");
    const auto part = [&parts](int index) { return index < parts.size() ? parts[index].getIntValue() : 0; };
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
