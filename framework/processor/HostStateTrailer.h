#pragma once

#include <cstddef>

namespace quorin
{
/**
    Splits a VST3 state block into the processor's state and the wrapper's private data. JUCE's
    wrapper appends to the processor's state an 8-byte zero, its private data, the private data's
    size (8 bytes, little-endian) and a tag. The tag is compared byte for byte, never decoded past
    the block's end, and the size comes from outside: a size that does not fit in the block makes
    the block one without a trailer, passed on whole.
*/
class HostStateTrailer
{
public:
    struct Parts
    {
        std::size_t stateSize = 0;           // the processor's state: the block's first bytes
        const char* privateData = nullptr;   // inside the block
        std::size_t privateDataSize = 0;
    };

    /** The parts of a block of this size whose trailer ends with tag (a C string). */
    static Parts split(const void* block, std::size_t size, const char* tag) noexcept;

    HostStateTrailer() = delete;
};
} // namespace quorin
