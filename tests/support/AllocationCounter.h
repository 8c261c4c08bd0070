#pragma once

#include <cstddef>

// AddressSanitizer brings its own allocator, which must not be replaced: there the counter counts
// nothing, and tests that check counts skip (after running their code, which is worth checking).
#if defined(__SANITIZE_ADDRESS__)
#define QUORIN_COUNTS_ALLOCATIONS 0
#else
#define QUORIN_COUNTS_ALLOCATIONS 1
#endif

// For tests: marks the running test skipped where allocations are not counted.
#define QUORIN_SKIP_UNLESS_COUNTING_ALLOCATIONS()                                                            \
    if (!quorin::test::AllocationCounter::counts)                                                            \
    GTEST_SKIP() << "allocations are not counted in this build (AddressSanitizer's allocator)"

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

    /** False where the allocation functions are left alone and count() stays 0. */
    static constexpr bool counts = QUORIN_COUNTS_ALLOCATIONS;

private:
    std::size_t start;
};
} // namespace quorin::test
