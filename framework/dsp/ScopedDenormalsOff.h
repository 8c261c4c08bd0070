#pragma once

#if defined(__SSE2__)
#include <xmmintrin.h>
#else
#include <juce_audio_basics/juce_audio_basics.h>
#endif

namespace quorin
{
/** Denormals off while it lives, for a block call: the processor's block has turned them off
    already, and writing the control register costs more than processing a short block, so it is
    written (and restored) only when they are on. */
class ScopedDenormalsOff
{
public:
    ScopedDenormalsOff() noexcept
    {
#if defined(__SSE2__)
        if ((saved & flushBits) != flushBits)
            _mm_setcsr(saved | flushBits);
#endif
    }
    ~ScopedDenormalsOff()
    {
#if defined(__SSE2__)
        if ((saved & flushBits) != flushBits)
            _mm_setcsr(saved);
#endif
    }
    ScopedDenormalsOff(const ScopedDenormalsOff&) = delete;
    ScopedDenormalsOff& operator=(const ScopedDenormalsOff&) = delete;

private:
#if defined(__SSE2__)
    static constexpr unsigned flushBits = 0x8040; // flush to zero, denormals are zero
    const unsigned saved = _mm_getcsr();
#else
    const juce::ScopedNoDenormals noDenormals;
#endif
};
} // namespace quorin
