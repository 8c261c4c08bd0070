#include "framework/processor/HostParameterInfo.h"

#include <gtest/gtest.h>

using namespace quorin;

// A list is a discrete parameter other than the bypass with a text for every one of its values.
TEST(HostParameterInfo, OnlyADiscreteParameterNamingEachValueIsAList)
{
    const struct
    {
        const char* name;
        bool discrete, bypass;
        int stepCount, texts;
        bool list;
    } cases[] = {
        {"a text per value", true, false, 17, 18, true},
        {"a switch named on and off", true, false, 1, 2, true},
        {"one text short", true, false, 17, 17, false},
        {"a text too many", true, false, 17, 19, false},
        {"continuous", false, false, 0, 0, false},
        {"continuous with texts", false, false, 0, 1, false},
        {"the bypass", true, true, 1, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostParameterInfo::isList(c.discrete, c.bypass, c.stepCount, c.texts), c.list) << c.name;
}

// A parameter of a single value (one program) has no steps and never divides by them.
TEST(HostParameterInfo, ASingleValueNormalisesToZero)
{
    EXPECT_EQ(HostParameterInfo::toNormalized(3.0, 4), 0.75);
    EXPECT_EQ(HostParameterInfo::toNormalized(0.0, 0), 0.0);
    EXPECT_EQ(HostParameterInfo::toNormalized(1.0, 0), 0.0);
}
