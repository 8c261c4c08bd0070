#pragma once

#include <cstddef>

namespace quorin::test
{
/** Counts calls to malloc, calloc and realloc on the calling thread while an instance is alive.
    JUCE's buffers allocate through malloc, which the operator-new counter does not see. */
class MallocCounter
{
public:
    MallocCounter();
    ~MallocCounter();

    std::size_t count() const;

private:
    std::size_t start;
};
} // namespace quorin::test
