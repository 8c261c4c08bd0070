#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorin::fuzz
{
/**
    Makes damaged component states from a few good ones, as a host hands a plug-in a damaged
    session: odd values, duplicated or renamed sections, declarations, junk preferences, preset
    references, bit flips, overwritten and cut bytes, broken length and trailer fields. Block i
    of a seed is always the same, so any finding can be replayed on its own.
*/
class StateMutator
{
public:
    StateMutator(std::vector<juce::MemoryBlock> baseStates, juce::int64 seed);

    /** The damaged block number index; describe() then tells what was done to it. */
    juce::MemoryBlock make(juce::int64 index);

    /** What stands at a preset's path in a bank folder that users fill. */
    struct DamagedFile
    {
        enum class Form
        {
            bytes,      // a file with these bytes
            fifo,       // a named pipe no one writes to
            linkToZero, // a symbolic link to /dev/zero
            folder,     // a folder with the preset's name
            huge        // the bytes padded past the largest document that is read
        };
        Form form = Form::bytes;
        juce::MemoryBlock bytes;
    };

    /** A damaged preset or MIDI-mapping file made from a good one: the same mutations of its XML
        and bytes as blocks get, and now and then something that is no regular file at all. */
    DamagedFile makeFile(juce::int64 index, const juce::MemoryBlock& goodFile);
    const juce::String& describe() const { return description; }

private:
    void mutateXml(juce::XmlElement& root, juce::Random& random);
    juce::String mutateText(juce::String text, juce::Random& random);
    void mutateBytes(juce::MemoryBlock& block, juce::Random& random);
    juce::String oddValue(juce::Random& random);
    juce::XmlElement* anyElement(juce::XmlElement& root, juce::Random& random);

    std::vector<juce::MemoryBlock> bases;
    juce::int64 seed;
    juce::String description;
};
} // namespace quorin::fuzz
