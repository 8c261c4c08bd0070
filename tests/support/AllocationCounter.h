#pragma once

#include <cstddef>

namespace quorin::test
{
/** Counts heap allocations made by the calling thread while an instance is alive: every call to
    malloc, calloc, realloc, aligned_alloc, posix_memalign, memalign, valloc and pvalloc, and so
    every operator new (which allocates through them) and every JUCE buffer or HeapBlock.
    Available to test executables that link the allocation counter object library, which replaces
    the C allocation functions of that executable. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;
    /** The bytes those allocations asked for (a realloc counts its new size): what a path copies
        into fresh buffers, whatever it copies into them. */
    std::size_t bytes() const;
    /** The largest block one of those allocations asked for: a copy of a whole text is one block
        the text's size, however much else the path allocates. */
    std::size_t largest() const;

private:
    std::size_t start, startBytes, largestBefore;
};
} // namespace quorin::test
