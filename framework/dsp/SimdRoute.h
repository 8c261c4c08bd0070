#pragma once

namespace quorin
{
/** The instruction sets a block may run its lanes on, narrowest first. Blocks that carry more
    than one route pick the widest that simdRoute() allows, once per block. */
enum class SimdRoute
{
    sse2,
    avx,
    avx512
};

/** The widest route this processor runs (AVX-512 here means its F and VL parts). */
SimdRoute widestSimdRoute() noexcept;

/** The widest route blocks may take now: the processor's, unless a ScopedSimdRouteLimit holds it
    lower. A relaxed read. */
SimdRoute simdRoute() noexcept;

/** Holds every block on routes no wider than route while it lives, so that tests can run the
    narrower routes of a processor that has wider ones. Not for the audio thread to create; the
    limits of nested ones end in reverse order. */
class ScopedSimdRouteLimit
{
public:
    explicit ScopedSimdRouteLimit(SimdRoute route) noexcept;
    ~ScopedSimdRouteLimit();

    ScopedSimdRouteLimit(const ScopedSimdRouteLimit&) = delete;
    ScopedSimdRouteLimit& operator=(const ScopedSimdRouteLimit&) = delete;

private:
    SimdRoute previous;
};
} // namespace quorin
