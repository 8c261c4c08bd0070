// Replaces glibc's malloc, calloc and realloc in this executable, forwarding to glibc's own.
// Nothing here may allocate; this file includes no header that declares malloc.
#include "tests/dsp/MallocCounter.h"

extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
}

namespace
{
thread_local std::size_t callsOnThisThread = 0;
thread_local int countersAlive = 0;

void note()
{
    if (countersAlive > 0)
        ++callsOnThisThread;
}
} // namespace

extern "C"
{
    void* malloc(std::size_t size) noexcept
    {
        note();
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        note();
        return __libc_calloc(count, size);
    }

    void* realloc(void* p, std::size_t size) noexcept
    {
        note();
        return __libc_realloc(p, size);
    }
}

namespace quorin::test
{
MallocCounter::MallocCounter() : start(callsOnThisThread)
{
    ++countersAlive;
}
MallocCounter::~MallocCounter()
{
    --countersAlive;
}
std::size_t MallocCounter::count() const
{
    return callsOnThisThread - start;
}
} // namespace quorin::test
