// Replaces glibc's allocation functions in the executable that links this file and forwards them
// to glibc's own. operator new and JUCE's buffers allocate through them, so one count sees both.
// Nothing here may allocate, and this file includes no header that declares malloc.
// Under a sanitizer, which brings its own allocator, a malloc hook counts instead.
#include "tests/support/AllocationCounter.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define QUORIN_COUNT_WITH_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define QUORIN_COUNT_WITH_SANITIZER_HOOK 1
#endif
#endif

#if QUORIN_COUNT_WITH_SANITIZER_HOOK
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));
#else
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void* __libc_memalign(std::size_t, std::size_t);
    void* __libc_valloc(std::size_t);
    void* __libc_pvalloc(std::size_t);
    void __libc_free(void*);
}
#endif

namespace
{
// Trivial, zero-initialised and in the executable's static TLS block: usable from the first
// allocation of static initialisation to the last free at exit, on any thread, without a guard.
// With no counter alive, an allocation costs one thread-local load and a compare.
__attribute__((tls_model("initial-exec"))) thread_local std::size_t allocationsOnThisThread = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::size_t bytesOnThisThread = 0;
__attribute__((tls_model("initial-exec"))) thread_local std::size_t largestOnThisThread = 0;
__attribute__((tls_model("initial-exec"))) thread_local int countersAlive = 0;

inline void note(std::size_t bytes) noexcept
{
    if (countersAlive > 0)
    {
        ++allocationsOnThisThread;
        bytesOnThisThread += bytes;
        if (bytes > largestOnThisThread)
            largestOnThisThread = bytes;
    }
}

#if QUORIN_COUNT_WITH_SANITIZER_HOOK
void noteAllocation(const volatile void*, std::size_t size) noexcept
{
    note(size);
}

void ignoreFree(const volatile void*) noexcept {}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(noteAllocation, ignoreFree);
} // namespace

// The sanitizer's aligned allocations skip its hook: these two wrap its own entry points.
extern "C"
{
    void* __interceptor_aligned_alloc(std::size_t, std::size_t);
    int __interceptor_posix_memalign(void**, std::size_t, std::size_t);

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        note(size);
        return __interceptor_aligned_alloc(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        note(size);
        return __interceptor_posix_memalign(result, alignment, size);
    }
}
#else
constexpr int errorInvalid = 22;  // EINVAL
constexpr int errorNoMemory = 12; // ENOMEM

bool isPowerOfTwo(std::size_t n) noexcept
{
    return n != 0 && (n & (n - 1)) == 0;
}
} // namespace

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        note(size);
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        note(count * size);
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size) noexcept
    {
        note(size);
        return __libc_realloc(p, size);
    }

    void free(void* p) noexcept
    {
        __libc_free(p);
    }

    void* memalign(std::size_t alignment, std::size_t size) noexcept
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
    {
        note(size);
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
    {
        note(size);
        if (!isPowerOfTwo(alignment) || alignment % sizeof(void*) != 0)
            return errorInvalid;
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
            return errorNoMemory;
        *result = p;
        return 0;
    }

    void* valloc(std::size_t size) noexcept
    {
        note(size);
        return __libc_valloc(size);
    }

    void* pvalloc(std::size_t size) noexcept
    {
        note(size);
        return __libc_pvalloc(size);
    }
}
#endif

namespace quorin::test
{
AllocationCounter::AllocationCounter()
    : start(allocationsOnThisThread), startBytes(bytesOnThisThread), largestBefore(largestOnThisThread)
{
    largestOnThisThread = 0;
    ++countersAlive;
}

AllocationCounter::~AllocationCounter()
{
    --countersAlive;
    // A counter around this one still sees the largest block of the whole span.
    if (largestBefore > largestOnThisThread)
        largestOnThisThread = largestBefore;
}

std::size_t AllocationCounter::count() const
{
    return allocationsOnThisThread - start;
}

std::size_t AllocationCounter::bytes() const
{
    return bytesOnThisThread - startBytes;
}

std::size_t AllocationCounter::largest() const
{
    return largestOnThisThread;
}
} // namespace quorin::test
