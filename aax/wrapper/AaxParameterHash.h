#pragma once

#include <cstdint>

namespace quorin::aax
{
/** The number JUCE's AAX wrapper makes of a parameter identifier (31 times the number so far plus
    each character, as a signed char), which hosts keep in their sessions. It wraps in unsigned
    arithmetic: JUCE's signed arithmetic overflowed for longer identifiers (undefined behaviour);
    the wrapped values are the same. */
inline std::int32_t parameterIdHash(const char* id) noexcept
{
    std::uint32_t result = 0;
    while (*id != 0)
        result = 31u * result + (std::uint32_t)*id++;
    return (std::int32_t)result;
}
} // namespace quorin::aax
