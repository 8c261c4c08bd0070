#include "framework/dsp/SimdRoute.h"

#include <algorithm>
#include <atomic>

namespace quorin
{
namespace
{
std::atomic<SimdRoute> limit{SimdRoute::avx512};

SimdRoute detectWidest() noexcept
{
#if defined(__GNUC__) && defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
        return SimdRoute::avx512;
    return __builtin_cpu_supports("avx") ? SimdRoute::avx : SimdRoute::sse2;
#else
    return SimdRoute::sse2;
#endif
}

// Checked once at start-up, before any audio thread runs (libgcc also checks that the system saves
// the wide registers).
const SimdRoute widest = detectWidest();
} // namespace

SimdRoute widestSimdRoute() noexcept
{
    return widest;
}

SimdRoute simdRoute() noexcept
{
    return std::min(widestSimdRoute(), limit.load(std::memory_order_relaxed));
}

ScopedSimdRouteLimit::ScopedSimdRouteLimit(SimdRoute route) noexcept
    : previous(limit.exchange(route, std::memory_order_relaxed))
{
}

ScopedSimdRouteLimit::~ScopedSimdRouteLimit()
{
    limit.store(previous, std::memory_order_relaxed);
}
} // namespace quorin
