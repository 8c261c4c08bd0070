#include "framework/dsp/ScopedDenormalsOff.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <limits>

using namespace quorin;

// Inside the scope a product below the normal range comes out as 0 and a denormal input reads as 0;
// afterwards the caller has its own mode back, whether it had denormals on or off.
TEST(ScopedDenormalsOff, flushesWhileItLivesAndGivesTheCallerItsModeBack)
{
    const unsigned original = _mm_getcsr();
    for (const unsigned mode : {original & ~0x8040u, original | 0x8040u})
    {
        volatile float small = std::numeric_limits<float>::min(), denormal = 1.0e-39f;
        _mm_setcsr(mode);
        float product, sum;
        {
            const ScopedDenormalsOff denormalsOff;
            product = small * 0.5f;
            sum = denormal + 0.0f;
        }
        const unsigned after = _mm_getcsr();
        _mm_setcsr(original);
        constexpr unsigned exceptionFlags = 0x3f; // sticky status the arithmetic may raise
        EXPECT_EQ(after & ~exceptionFlags, mode & ~exceptionFlags);
        EXPECT_EQ(product, 0.0f);
        EXPECT_EQ(sum, 0.0f);
    }
}
