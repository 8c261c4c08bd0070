#pragma once

#include "tests/support/TestEnvironment.h"

#include <cstdlib>

namespace quorin::test
{
/** Where tests write PNG files for people to look at: $QUORIN_PNG_DIR, else "pngs" next to the test
    root of the build, else in the test home. */
inline juce::File pngFolder()
{
    if (auto* dir = std::getenv("QUORIN_PNG_DIR"))
        return juce::File(dir);
    if (auto* root = std::getenv("QUORIN_TEST_ROOT"))
        return juce::File(root).getSiblingFile("pngs");
    return testHome().getChildFile("pngs");
}
} // namespace quorin::test
