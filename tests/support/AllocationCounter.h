#pragma once

#include <atomic>
#include <cstddef>

namespace quorin::test
{
/** Counts heap allocations made by the calling thread while an instance is alive.
    Available to test executables that link the allocation counter object library. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

private:
    std::size_t start;
};
} // namespace quorin::test
