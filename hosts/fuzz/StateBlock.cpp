/*
 * Converts a component state to and from its parts: a 4-byte "VC2!" tag, a little-endian text
 * length, the UTF-8 text, one separator byte, and a trailer kept as raw bytes. join writes the
 * same frame with the length recomputed from the text. trailerWithSize builds a trailer whose size
 * field may disagree with the data it holds.
 */
#include "hosts/fuzz/StateBlock.h"

#include <cstring>

namespace quorin::fuzz
{
std::optional<StateBlock> StateBlock::split(const juce::MemoryBlock& componentState)
{
    const auto size = componentState.getSize();
    const auto* bytes = static_cast<const char*>(componentState.getData());
    // Nine bytes is the smallest frame: tag, length and separator around empty text.
    if (size < 9 || std::memcmp(bytes, "VC2!", 4) != 0)
        return std::nullopt;
    const auto length = (size_t)juce::ByteOrder::littleEndianInt(bytes + 4);
    // Text that is not UTF-8 has no juce::String form to edit.
    if (length > size - 9 || !juce::CharPointer_UTF8::isValidString(bytes + 8, (int)length))
        return std::nullopt;
    StateBlock block;
    block.xml = juce::String::fromUTF8(bytes + 8, (int)length);
    // The separator byte at 8 + length is skipped unread. For example, length 5 in a 20-byte state
    // puts the text at bytes 8–12 and the separator at 13, leaving a 6-byte trailer.
    block.trailer = juce::MemoryBlock(bytes + 9 + length, size - 9 - length);
    return block;
}

juce::MemoryBlock StateBlock::join() const
{
    juce::MemoryOutputStream out;
    const auto length = xml.getNumBytesAsUTF8();
    out.write("VC2!", 4);
    // JUCE's writeInt writes little-endian, which matches what split reads.
    out.writeInt((int)length);
    out.write(xml.toRawUTF8(), length);
    out.writeByte(0);
    out.write(trailer.getData(), trailer.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock StateBlock::trailerWithSize(juce::uint64 sizeField, size_t privateDataBytes)
{
    juce::MemoryOutputStream out;
    // The leading zero, the filler bytes, the size field and the tag follow each other with no
    // padding.
    out.writeInt64(0);
    for (size_t i = 0; i < privateDataBytes; ++i)
        out.writeByte((char)0x5a);
    out.writeInt64((juce::int64)sizeField);
    out.write(trailerTag, std::strlen(trailerTag));
    return out.getMemoryBlock();
}
} // namespace quorin::fuzz
