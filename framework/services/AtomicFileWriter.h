#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Writes a file whole or not at all. The bytes go to a hidden temporary file beside the target,
    every write is checked (a short write on a nearly full disk included), the size on disk is
    compared with what was meant, the file is synced and closed, and only then renamed over the
    target in one step. On any failure the temporary file is removed and the old target, if any,
    stays as it was. A replaced target's permissions are kept. */
class AtomicFileWriter
{
public:
    static juce::Result write(const juce::File& target, const void* data, size_t size);
    static juce::Result write(const juce::File& target, const juce::MemoryBlock& data);
    /** The XML as juce::XmlElement::writeTo would put it in a file with that format. */
    static juce::Result writeXml(const juce::File& target, const juce::XmlElement& xml,
                                 const juce::XmlElement::TextFormat& format = {});
};
} // namespace quorin
