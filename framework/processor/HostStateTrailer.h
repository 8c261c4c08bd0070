#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorin
{
/**
    Splits a VST3 state block into the processor's state and the wrapper's private data. JUCE's
    wrapper appends to the processor's state an 8-byte zero, its private data, the private data's
    size (8 bytes, little-endian) and a tag. The tag is compared byte for byte, never decoded past
    the block's end, and the size comes from outside: a size that does not fit in the block makes
    the block one without a trailer, passed on whole.
    Header-only: every VST3 wrapper compiles it, also that of a plug-in that links no framework.
*/
class HostStateTrailer
{
public:
    struct Parts
    {
        std::size_t stateSize = 0;         // the processor's state: the block's first bytes
        const char* privateData = nullptr; // inside the block
        std::size_t privateDataSize = 0;
    };

    /** The parts of a block of this size whose trailer ends with tag (a C string). */
    static Parts split(const void* block, std::size_t size, const char* tag) noexcept;

    HostStateTrailer() = delete;
};

inline HostStateTrailer::Parts HostStateTrailer::split(const void* block, std::size_t size,
                                                       const char* tag) noexcept
{
    const auto* bytes = static_cast<const char*>(block);
    const auto tagSize = std::strlen(tag);
    const auto frame = tagSize + 2 * sizeof(std::uint64_t); // the zero, the size and the tag

    if (bytes == nullptr || size < frame || std::memcmp(bytes + size - tagSize, tag, tagSize) != 0)
        return {size, nullptr, 0};

    std::uint64_t privateDataSize = 0;
    for (std::size_t i = 0; i < sizeof(privateDataSize); ++i)
        privateDataSize |= (std::uint64_t)(std::uint8_t)bytes[size - tagSize - sizeof(privateDataSize) + i]
                           << (8 * i);

    if (privateDataSize > size - frame)
        return {size, nullptr, 0};

    const auto privateStart = size - tagSize - sizeof(std::uint64_t) - (std::size_t)privateDataSize;
    return {privateStart - sizeof(std::uint64_t), bytes + privateStart, (std::size_t)privateDataSize};
}
} // namespace quorin
