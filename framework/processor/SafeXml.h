#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quorin
{
/** Parses XML that comes from outside: preset files, pasted states and host state blocks.
    JUCE's parser recurses once per nested element, so a crafted document could exhaust the stack;
    anything nested deeper than our own documents could ever be is refused before parsing. */
class SafeXml
{
public:
    /** Our documents nest a few levels. */
    static constexpr int maxNesting = 64;

    /** The document element, or null when the text does not parse or nests too deeply. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
    /** The same for a file's text; null when the file cannot be read. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    /** Whether no element in the UTF-8 text lies deeper than maxDepth (the root is at depth 1).
        Comments, CDATA, declarations and quoted attribute values are skipped. */
    static bool isNestingWithin(const char* text, size_t size, int maxDepth);

    SafeXml() = delete;
};
} // namespace quorin
