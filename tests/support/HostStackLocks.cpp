// Preloaded into a host process (LD_PRELOAD): counts the mutexes locked by any thread but the main
// one that lie within the main thread's stack. Such a mutex lives in a frame of the host's thread;
// a plug-in thread that locks it reaches into the host's stack, where the frame may already be gone.
// The count is read with dlsym (RTLD_DEFAULT, "quorinHostStackLocks").
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace
{
using LockFunction = int (*)(pthread_mutex_t*);

std::atomic<LockFunction> realLock{nullptr};
pthread_t mainThread;
std::uintptr_t stackLow = 0, stackHigh = 0;
std::atomic<long> count{0};

LockFunction next()
{
    auto lock = realLock.load();
    if (lock == nullptr)
    {
        lock = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        realLock = lock;
    }
    return lock;
}

// Runs on the main thread before main.
__attribute__((constructor)) void findTheMainStack()
{
    next();
    mainThread = pthread_self();
    pthread_attr_t attributes;
    if (pthread_getattr_np(mainThread, &attributes) != 0)
        return;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0)
    {
        stackLow = reinterpret_cast<std::uintptr_t>(low);
        stackHigh = stackLow + size;
    }
    pthread_attr_destroy(&attributes);
}
} // namespace

extern "C" __attribute__((visibility("default"))) long quorinHostStackLocks()
{
    return count.load();
}

extern "C" __attribute__((visibility("default"))) int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    const auto address = reinterpret_cast<std::uintptr_t>(mutex);
    if (address >= stackLow && address < stackHigh && stackHigh != 0 &&
        !pthread_equal(pthread_self(), mainThread))
        ++count;
    return next()(mutex);
}
