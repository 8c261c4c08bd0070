/*
 * Confirms that the test binary builds and runs a trivially passing test.
 */
#include <gtest/gtest.h>
TEST(Skeleton, builds) { SUCCEED(); }
