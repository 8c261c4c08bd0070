#pragma once

#include "framework/dsp/SimdRoute.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace quorin
{
inline const char* nameOf(SimdRoute route)
{
    constexpr const char* names[] = {"sse2", "avx", "avx512"};
    return names[(int)route];
}

// gtest prints a failing test's route by name.
inline void PrintTo(SimdRoute route, std::ostream* out)
{
    *out << nameOf(route);
}
} // namespace quorin

namespace quorin::test
{
/** A fixture whose tests run on the route they are given, each route this processor has; the
    widest one is all that would run otherwise. Derive a fixture per suite and instantiate it with
    QUORIN_ON_EACH_SIMD_ROUTE. */
class OnEachSimdRoute : public ::testing::TestWithParam<SimdRoute>
{
protected:
    void SetUp() override
    {
        if (GetParam() > widestSimdRoute())
            GTEST_SKIP() << "the processor lacks this route";
        limit.emplace(GetParam());
    }

    std::optional<ScopedSimdRouteLimit> limit;
};

inline std::string simdRouteName(const ::testing::TestParamInfo<SimdRoute>& info)
{
    return nameOf(info.param);
}
} // namespace quorin::test

#define QUORIN_ON_EACH_SIMD_ROUTE(Fixture)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Routes, Fixture,                                                                                     \
        ::testing::Values(quorin::SimdRoute::sse2, quorin::SimdRoute::avx, quorin::SimdRoute::avx512),       \
        quorin::test::simdRouteName)
