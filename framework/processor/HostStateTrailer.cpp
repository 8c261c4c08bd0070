/*
 * Finds the wrapper's trailer at the block's end by its tag, reads the little-endian size just
 * before the tag, and returns the processor's state and the private data as spans of the block, or
 * the whole block as state when the trailer does not fit.
 */
#include "framework/processor/HostStateTrailer.h"

#include <cstdint>
#include <cstring>

namespace quorin
{
HostStateTrailer::Parts HostStateTrailer::split(const void* block, std::size_t size, const char* tag) noexcept
{
    const auto* bytes = static_cast<const char*>(block);
    const auto tagSize = std::strlen(tag);
    const auto frame = tagSize + 2 * sizeof(std::uint64_t); // the zero, the size and the tag

    if (bytes == nullptr || size < frame || std::memcmp(bytes + size - tagSize, tag, tagSize) != 0)
        return {size, nullptr, 0};

    std::uint64_t privateDataSize = 0;
    for (std::size_t i = 0; i < sizeof(privateDataSize); ++i)
        privateDataSize |= (std::uint64_t)(std::uint8_t)bytes[size - tagSize - sizeof(privateDataSize) + i] << (8 * i);

    // The size comes from the block itself, so it must fit between the frame's bytes.
    if (privateDataSize > size - frame)
        return {size, nullptr, 0};

    // With size 100, a 4-byte tag and 10 private bytes, the private data starts at 100-4-8-10 = 78
    // and the state is 70 bytes, before the 8-byte zero.
    const auto privateStart = size - tagSize - sizeof(std::uint64_t) - (std::size_t)privateDataSize;
    return {privateStart - sizeof(std::uint64_t), bytes + privateStart, (std::size_t)privateDataSize};
}
} // namespace quorin
