/*
 * Tests allWithin, allBelow and lastAbove with one odd sample moved through every position of
 * buffers of 1, 4, 7 and 13 samples, so both the four-wide part and the tail are reached.
 */
#include "framework/dsp/SampleChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Every position of the odd sample, in the four-wide part and in the tail.
TEST(SampleChecks, findTheOddSampleAtEveryPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int count : {1, 4, 7, 13})
        for (int at = 0; at < count; ++at)
        {
            SCOPED_TRACE(testing::Message() << "count " << count << ", at " << at);
            std::vector<float> x((size_t)count, 0.25f);
            EXPECT_TRUE(quorin::allWithin(x.data(), count, 0.25f));
            EXPECT_TRUE(quorin::allBelow(x.data(), count, 0.5f));
            // The comparison is strict: samples equal to 0.25 are not above it, so -1 means none
            // was found.
            EXPECT_EQ(quorin::lastAbove(x.data(), count, 0.25f, 1.0f), -1);
            EXPECT_EQ(quorin::lastAbove(x.data(), count, 0.1f, 1.0f), count - 1);

            // Negative, so the checks must compare magnitudes to catch it.
            x[(size_t)at] = -0.75f;
            EXPECT_FALSE(quorin::allWithin(x.data(), count, 0.5f));
            EXPECT_FALSE(quorin::allBelow(x.data(), count, 0.75f));
            EXPECT_EQ(quorin::lastAbove(x.data(), count, 0.5f, 1.0f), at);
            // -2 marks a sample beyond the second limit, here 0.75 over 0.7; a NaN gives -2 as
            // well.
            EXPECT_EQ(quorin::lastAbove(x.data(), count, 0.5f, 0.7f), -2);

            x[(size_t)at] = nan;
            EXPECT_FALSE(quorin::allWithin(x.data(), count, 1.0f));
            EXPECT_FALSE(quorin::allBelow(x.data(), count, 1.0f));
            EXPECT_EQ(quorin::lastAbove(x.data(), count, 0.5f, 1.0f), -2);
        }
    // Empty input with a null pointer is accepted: allWithin holds and lastAbove finds nothing.
    EXPECT_TRUE(quorin::allWithin(nullptr, 0, 1.0f));
    EXPECT_EQ(quorin::lastAbove(nullptr, 0, 0.5f, 1.0f), -1);
}
} // namespace
