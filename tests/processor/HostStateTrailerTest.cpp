/*
 * Tests HostStateTrailer::split, which separates a trailer of private data and a tag from the
 * processor's state in a saved block. blockOf lays out the state, eight zero bytes, the private
 * data, a 64-bit size field and the tag. stateOf and privateDataOf turn the parts that split
 * reports back into strings. The test runs a table of blocks through split: well-formed blocks
 * must yield their state and private data, while a size field that does not fit or a missing tag
 * must leave the block whole.
 */
#include "framework/processor/HostStateTrailer.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

using namespace quorin;

namespace
{
// split is handed this same tag, and the tag-only case builds its block from the tag's strlen
// bytes, so a trailer ends in exactly these characters.
constexpr const char* tag = "JUCEPrivateData";

/** A block as JUCE's wrapper writes it, with the size field given. */
juce::MemoryBlock blockOf(const std::string& state, const std::string& privateData, juce::uint64 sizeField)
{
    juce::MemoryOutputStream out;
    out.write(state.data(), state.size());
    out.writeInt64(0);
    out.write(privateData.data(), privateData.size());
    // The size field goes out as a signed 64-bit value, so ~0 becomes all bits set, a size no
    // block can hold.
    out.writeInt64((juce::int64)sizeField);
    out << tag;
    return out.getMemoryBlock();
}

std::string stateOf(const juce::MemoryBlock& block, const HostStateTrailer::Parts& parts)
{
    // The state is the first stateSize bytes of the block.
    return {static_cast<const char*>(block.getData()), parts.stateSize};
}

std::string privateDataOf(const HostStateTrailer::Parts& parts)
{
    // A null pointer reads as empty text, so the case without private data passes whether split
    // reports a null pointer or a zero-length one.
    return parts.privateData != nullptr ? std::string(parts.privateData, parts.privateDataSize)
                                        : std::string();
}
} // namespace

// The trailer JUCE writes splits off; a trailer whose size field does not fit in the block, or a
// tag that is not there, leaves the block whole for the processor.
TEST(HostStateTrailer, splitsOnlyATrailerThatFitsTheBlock)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        std::string state, privateData;
        bool whole;
    };
    // With no state, blockOf writes 8 zero bytes, 7 private bytes, the 8-byte field and the tag; a
    // size of 7 fits with the 8 zero bytes in the 15 bytes before the field, while 8 would need
    // 16, so that block stays whole.
    const std::vector<Case> cases{
        {"as written", blockOf("<state/>", "private", 7), "<state/>", "private", false},
        {"no private data", blockOf("<state/>", "", 0), "<state/>", "", false},
        {"no state, largest size that fits", blockOf("", "private", 7), "", "private", false},
        {"size one past the block", blockOf("", "private", 8), "", "", true},
        {"size far past the block", blockOf("<state/>", "private", ~(juce::uint64)0), "", "", true},
        {"no tag", juce::MemoryBlock("<state/>", 8), "", "", true},
        {"tag only", juce::MemoryBlock(tag, std::strlen(tag)), "", "", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto parts = HostStateTrailer::split(c.block.getData(), c.block.getSize(), tag);
        if (c.whole)
        {
            // A block left whole is all state with no private data, whatever its tag or size field
            // says.
            EXPECT_EQ(parts.stateSize, c.block.getSize());
            EXPECT_EQ(parts.privateDataSize, 0u);
            continue;
        }
        EXPECT_EQ(stateOf(c.block, parts), c.state);
        EXPECT_EQ(privateDataOf(parts), c.privateData);
    }
}
