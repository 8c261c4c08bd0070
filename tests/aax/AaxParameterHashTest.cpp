#include "aax/wrapper/AaxParameterHash.h"

#include <gtest/gtest.h>

// The numbers hosts keep in sessions: JUCE's values for short identifiers, the wrapped ones for
// identifiers long enough to overflow a signed number, and characters past ASCII counted as
// negative, as JUCE counts them.
TEST(AaxParameterHash, givesJucesNumbersAlsoWhereItsArithmeticOverflowed)
{
    const struct
    {
        const char* id;
        std::int32_t hash;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 3105},
        {"timeLeft", -2077607820},
        {"inputGainsLink", 733129284},
        {"a parameter identifier much longer than any", 716924050},
        {"\xc3\xa9", -1978},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quorin::aax::parameterIdHash(c.id), c.hash) << c.id;
}
