#pragma once

#include <cstddef>

namespace quorin
{
/**
    Checks binary data from outside before juce::ValueTree::readFromData reads it. JUCE's reader
    reserves storage for and loops over whatever counts it finds (a flipped bit asks for
    gigabytes), recurses once per level and asserts on data its writer never writes. The check
    walks the data the way that reader does, with an explicit stack in place of recursion, and
    takes only trees of the shape our wrappers write: a few properties of plain values (no
    arrays), a few children, a few levels. Its cost is linear in the data's length.
*/
class ValueTreeDataCheck
{
public:
    /** Properties per tree and children per tree taken at most. */
    static constexpr int maxCount = 64;
    /** Levels below the root taken at most. */
    static constexpr int maxDepth = 8;

    /** Whether juce::ValueTree::readFromData may read these bytes: it then reads a valid tree
        within the bounds above, without asserting and without reserving more than the data holds. */
    static bool isReadable(const void* data, std::size_t numBytes) noexcept;

    ValueTreeDataCheck() = delete;
};
} // namespace quorin
