#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorin
{
/**
    Checks binary data from outside before juce::ValueTree::readFromData reads it. JUCE's reader
    reserves storage for and loops over whatever counts it finds (a flipped bit asks for
    gigabytes), recurses once per level and asserts on data its writer never writes. The check
    walks the data the way that reader does, with an explicit stack in place of recursion, and
    takes only trees of the shape our wrappers write: a few properties of plain values (no
    arrays), a few children, a few levels. Its cost is linear in the data's length.
    Header-only: every VST3 wrapper compiles it, also that of a plug-in that links no framework.
*/
class ValueTreeDataCheck
{
public:
    /** Properties per tree and children per tree taken at most. */
    static constexpr int maxCount = 64;
    /** Levels below the root taken at most. */
    static constexpr int maxDepth = 8;

    /** Whether juce::ValueTree::readFromData may read these bytes: it then reads a valid tree
        within the bounds above, without asserting and without reserving more than the data holds. */
    static bool isReadable(const void* data, std::size_t numBytes) noexcept;

    ValueTreeDataCheck() = delete;
};

namespace valueTreeDataCheckDetail
{
/** Reads as juce::MemoryInputStream and juce::InputStream do: past the end a byte reads as 0, a
    read takes what is left, a skip stops at the end. */
class DataReader
{
public:
    DataReader(const void* data, std::size_t size) : bytes(static_cast<const std::uint8_t*>(data)), size(size)
    {
    }

    std::size_t remaining() const noexcept { return size - position; }

    std::uint8_t readByte() noexcept { return position < size ? bytes[position++] : 0; }

    void skip(std::int64_t numBytes) noexcept
    {
        if (numBytes > 0)
            position += (std::size_t)std::min<std::int64_t>(numBytes, (std::int64_t)remaining());
    }

    enum class Name
    {
        none,
        valid,
        invalid
    };

    /** Reads a name as InputStream::readString does. JUCE pools every name it reads (a tree's type,
        a property's name) in one process-wide pool whose comparisons decode UTF-8 leniently, so a
        name that is not well-formed UTF-8 (an overlong zero, a lone continuation byte) can stand in
        for a valid name anywhere later in the process: only shortest-form UTF-8 is taken. */
    Name readName() noexcept
    {
        auto lead = readByte();
        if (lead == 0)
            return Name::none;
        bool wellFormed = true;
        for (; lead != 0; lead = readByte())
        {
            if (lead < 0x80)
                continue;
            int extra = lead >= 0xc2 && lead <= 0xdf   ? 1
                        : lead >= 0xe0 && lead <= 0xef ? 2
                        : lead >= 0xf0 && lead <= 0xf4 ? 3
                                                       : -1;
            if (extra < 0)
            {
                wellFormed = false;
                continue;
            }
            std::uint32_t codePoint = lead & (0x3fu >> extra);
            for (int i = 0; i < extra && wellFormed; ++i)
            {
                const auto next = position < size ? bytes[position] : 0;
                if ((next & 0xc0) != 0x80)
                    wellFormed = false;
                else
                {
                    ++position;
                    codePoint = (codePoint << 6) | (next & 0x3fu);
                }
            }
            const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
            if (wellFormed && (codePoint < smallest[extra] || codePoint > 0x10ffff ||
                               (codePoint >= 0xd800 && codePoint <= 0xdfff)))
                wellFormed = false;
        }
        return wellFormed ? Name::valid : Name::invalid;
    }

    /** InputStream::readCompressedInt, or nothing where JUCE's reader asserts (more than 4 bytes). */
    std::optional<std::int64_t> readCompressedInt() noexcept
    {
        const auto sizeByte = readByte();
        if (sizeByte == 0)
            return 0;
        const auto numBytes = (std::size_t)(sizeByte & 0x7f);
        if (numBytes > 4)
            return std::nullopt;
        if (remaining() < numBytes)
        {
            skip((std::int64_t)remaining());
            return 0;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < numBytes; ++i)
            value |= (std::uint32_t)readByte() << (8 * i);
        const auto num = (std::int64_t)(std::int32_t)value;
        return (sizeByte & 0x80) != 0 ? -num : num;
    }

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position = 0;
};

/** Reads one property value as juce::var::readFromStream does; false where it would reserve more
    than the data holds or read an array (whose counts nest without bound). */
inline bool readValue(DataReader& in)
{
    const auto numBytes = in.readCompressedInt();
    if (!numBytes)
        return false;
    if (*numBytes <= 0)
        return true;

    enum Marker
    {
        intValue = 1,
        boolTrue = 2,
        boolFalse = 3,
        doubleValue = 4,
        stringValue = 5,
        int64Value = 6,
        arrayValue = 7,
        binaryValue = 8
    };

    switch (in.readByte())
    {
        case intValue:
            in.skip(4);
            return true;
        case doubleValue:
        case int64Value:
            in.skip(8);
            return true;
        case boolTrue:
        case boolFalse:
            return true;
        case binaryValue:
            // JUCE sizes the block before it reads.
            if ((std::size_t)(*numBytes - 1) > in.remaining())
                return false;
            in.skip(*numBytes - 1);
            return true;
        case arrayValue:
            return false;
        case stringValue:
        default:
            in.skip(*numBytes - 1);
            return true;
    }
}

/** Reads a tree's type and properties; the number of its children, or nothing when refused. An
    empty type (no tree) reads as -1. */
inline std::optional<std::int64_t> readTreeHead(DataReader& in)
{
    switch (in.readName())
    {
        case DataReader::Name::none:
            return -1;
        case DataReader::Name::invalid:
            return std::nullopt;
        case DataReader::Name::valid:
            break;
    }

    const auto numProps = in.readCompressedInt();
    if (!numProps || *numProps < 0 || *numProps > ValueTreeDataCheck::maxCount)
        return std::nullopt;

    for (std::int64_t i = 0; i < *numProps; ++i)
    {
        // JUCE's reader asserts on a nameless property.
        if (in.readName() != DataReader::Name::valid)
            return std::nullopt;
        if (!readValue(in))
            return std::nullopt;
    }

    const auto numChildren = in.readCompressedInt();
    if (!numChildren || *numChildren < 0 || *numChildren > ValueTreeDataCheck::maxCount)
        return std::nullopt;
    return numChildren;
}
} // namespace valueTreeDataCheckDetail

inline bool ValueTreeDataCheck::isReadable(const void* data, std::size_t numBytes) noexcept
{
    if (data == nullptr)
        return false;

    valueTreeDataCheckDetail::DataReader in(data, numBytes);
    const auto rootChildren = valueTreeDataCheckDetail::readTreeHead(in);
    if (!rootChildren || *rootChildren < 0)
        return false;

    // The children still to read at each level; level 0 is the root's.
    std::array<std::int64_t, maxDepth + 1> childrenLeft{};
    childrenLeft[0] = *rootChildren;
    int level = 0;

    while (level >= 0)
    {
        if (childrenLeft[(std::size_t)level] == 0)
        {
            --level;
            continue;
        }
        --childrenLeft[(std::size_t)level];

        const auto numChildren = valueTreeDataCheckDetail::readTreeHead(in);
        if (!numChildren)
            return false;
        if (*numChildren < 0)
        {
            // No tree: JUCE's reader ends the parent here and goes on with the parent's parent.
            --level;
            continue;
        }
        if (*numChildren > 0 && level + 1 >= maxDepth)
            return false;
        if (*numChildren > 0)
            childrenLeft[(std::size_t)++level] = *numChildren;
    }
    return true;
}
} // namespace quorin
