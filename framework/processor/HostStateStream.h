#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>

namespace quorin
{
/**
    Reads the state a host hands over through a stream. The stream may tell a size shorter or longer
    than what it holds, and each read may hand over any number of bytes up to the number asked for
    (both are the host's right), so the state is read until the stream ends. Reading stops one byte
    past the largest state a processor of ours reads: a longer state is refused there, unread past
    the bound, whatever size the host claims (JUCE allocated and read up to 100 MB before the
    processor could refuse it).
*/
class HostStateStream
{
public:
    /** No processor of ours reads a state longer than this. */
    static constexpr std::int64_t largestStateBytes = 8 * 1024 * 1024;

    enum class Outcome
    {
        nothing, // the first read ended the stream, or failed
        read,    // the block holds the state, sized to it
        tooLong  // the state passes largestStateBytes
    };

    /** Reads until the stream ends into block. sizeTold (the stream's own, if it has one) sizes the
        first piece only. read (destination, bytesWanted, bytesRead) answers whether the read
        succeeded; a read that fails, gives nothing or claims more than was asked ends the stream. */
    template <typename Read>
    static Outcome readUntilEnd(juce::MemoryBlock& block, std::int64_t sizeTold, Read&& read);

    /** A host's state call: read by the stream's size first where bySizeFirst, then in steps,
        unless the first reading refused the state for its length (a state over the bound is not
        read again). bySize (outcome) answers whether it loaded the state and sets outcome when it
        read; inSteps () answers whether it did. Answers whether the state loaded. */
    template <typename BySize, typename InSteps>
    static bool loadState(bool bySizeFirst, BySize&& bySize, InSteps&& inSteps);

    /** Whether a state of this many bytes is refused (for a reader that reads in steps of its own). */
    static constexpr bool isTooLong(std::int64_t bytes) noexcept { return bytes > largestStateBytes; }

    HostStateStream() = delete;
};

template <typename Read>
HostStateStream::Outcome HostStateStream::readUntilEnd(juce::MemoryBlock& block, std::int64_t sizeTold,
                                                       Read&& read)
{
    block.setSize((size_t)std::clamp<std::int64_t>(sizeTold, 1, largestStateBytes + 1));
    std::int64_t length = 0;

    for (;;)
    {
        if (length == (std::int64_t)block.getSize())
        {
            if (isTooLong(length))
                break;
            block.setSize((size_t)std::min(length * 2, largestStateBytes + 1));
        }

        const auto wanted = (std::int32_t)((std::int64_t)block.getSize() - length);
        std::int32_t bytesRead = 0;
        if (!read(juce::addBytesToPointer(block.getData(), length), wanted, bytesRead) || bytesRead <= 0 ||
            bytesRead > wanted)
            break;
        length += bytesRead;
    }

    if (length == 0)
        return Outcome::nothing;
    if (isTooLong(length))
        return Outcome::tooLong;
    block.setSize((size_t)length);
    return Outcome::read;
}

template <typename BySize, typename InSteps>
bool HostStateStream::loadState(bool bySizeFirst, BySize&& bySize, InSteps&& inSteps)
{
    if (bySizeFirst)
    {
        auto outcome = Outcome::nothing;
        if (bySize(outcome))
            return true;
        if (outcome == Outcome::tooLong)
            return false;
    }
    return inSteps();
}
} // namespace quorin
