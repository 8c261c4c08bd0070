#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorin::fuzz
{
/**
    A plug-in component state as a VST3 host stores it: the processor's block ("VC2!", a 32-bit
    text length, the XML text, a 0 byte), then JUCE's wrapper trailer (a 64-bit 0, the wrapper's
    private data, its 64-bit size and the tag "JUCEPrivateData"). Splitting and joining let
    mutations edit the XML text and still hand the wrapper a well-formed frame.
*/
struct StateBlock
{
    juce::String xml;
    juce::MemoryBlock trailer; // everything after the processor's block, as it was

    /** The parts of a well-formed component state; nothing when the header does not hold or the
        text is not valid UTF-8. */
    static std::optional<StateBlock> split(const juce::MemoryBlock& componentState);
    /** The processor's block with a length field that matches the text, then the trailer. */
    juce::MemoryBlock join() const;

    /** The wrapper trailer for private data of that size, with the size field as given. */
    static juce::MemoryBlock trailerWithSize(juce::uint64 sizeField, size_t privateDataBytes);
    static constexpr const char* trailerTag = "JUCEPrivateData";
    static constexpr size_t trailerFrameBytes = 15 + 2 * sizeof(juce::uint64);
};
} // namespace quorin::fuzz
