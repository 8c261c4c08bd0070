#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quorin
{
/** Parses XML that comes from outside: preset files, pasted states and host state blocks.
    Five kinds of text are refused before JUCE's parser sees them: text larger than any document
    of ours could be (reading a huge block would stall the host's message thread), text that is
    not valid UTF-8 (JUCE's parser can loop for ever on broken sequences), text with a
    document type or entity declaration (our documents have none, and JUCE's entity expansion can
    loop for ever), text nested deeper than our documents go (JUCE's parser recurses once per
    element and could exhaust the stack), and text with far more elements, attributes or distinct
    names than ours (JUCE's name pool takes minutes over a few hundred thousand names). */
class SafeXml
{
public:
    /** Our documents nest a few levels. */
    static constexpr int maxNesting = 64;
    /** Our state blocks and preset files hold a few kilobytes; 4 MB leaves room for any future one. */
    static constexpr size_t maxDocumentBytes = 4 * 1024 * 1024;
    /** Our documents hold a root and a section per state manager, fewer than ten elements. Each
        element costs JUCE's parser, and readers look for their section among all of them. */
    static constexpr int maxElements = 64;
    /** Our sections hold one attribute per parameter or setting, a few dozen. */
    static constexpr int maxAttributesPerElement = 1024;
    /** Our documents use a few hundred distinct element and attribute names. JUCE pools every
        attribute name in one sorted array, so each new name costs a move of all pooled ones. */
    static constexpr size_t maxDistinctNames = 4096;

    /** The document element, or null when the text is refused or does not parse. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
    /** The same for UTF-8 bytes received from outside (a state block's text): bytes that are not
        valid UTF-8 are refused before a juce::String is made of them. */
    static std::unique_ptr<juce::XmlElement> parseUtf8(const char* text, size_t size);
    /** The same for a file's text; null when readFile refuses the file. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    /** Reads a document's bytes from a folder users fill: only from a regular file (a link to
        one is followed) of at most maxDocumentBytes, and never waiting. A FIFO, a device, a
        folder or a larger file is refused before anything is read (a FIFO would block the
        caller, a device like /dev/zero would never end). */
    static bool readFile(const juce::File& file, juce::MemoryBlock& bytes);

    /** Whether the path names a regular file (a link to one is followed) of at most
        maxDocumentBytes: what readFile may read, checked without opening the file. */
    static bool isReadableDocument(const juce::File& file);

    /** Whether parse would read the UTF-8 text: at most maxDocumentBytes, valid UTF-8, no document
        type or entity declaration, nesting within maxNesting, valid names, counts of elements,
        attributes and names within the bounds above, and values set after parsing within
        maxLateValueWork. Writers check what they write with it. */
    static bool isAcceptable(const char* text, size_t size);

    /** The document as juce::XmlElement::writeTo writes it with that format, but with every
        character outside ASCII as UTF-8 rather than a numeric reference: a third of the size for
        most scripts, and readable by readers that bound the references they decode. Line breaks
        and the characters XML reserves stay references. */
    static juce::MemoryBlock write(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format);
    /** The same as a string (the clipboard's form). */
    static juce::String toString(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format);

    /** Whether the UTF-8 text holds "<!DOCTYPE" or "<!ENTITY" in any letter case, anywhere. */
    static bool hasDeclarations(const char* text, size_t size);

    /** Whether no element in the UTF-8 text lies deeper than maxDepth (the root is at depth 1) and
        its names are valid (see isWithinLimits). Comments, CDATA, declarations and quoted
        attribute values are skipped. */
    static bool isNestingWithin(const char* text, size_t size, int maxDepth);

    /** A decoded value that holds "&", or both kinds of quote, cannot be handed to JUCE's parser
        as plain text; it is set on its element after parsing, which walks the element's
        attributes up to it. The sum of those positions (plus one each) stays below this: our
        documents have a handful of such values near the front, the bound a millisecond of work. */
    static constexpr juce::uint64 maxLateValueWork = (juce::uint64)1 << 20;

    /** isNestingWithin, at most
        maxElements elements, maxAttributesPerElement attributes in each and maxDistinctNames
        distinct names, and every
        start tag as a writer writes it: its words valid XML names, a quoted value after each "=",
        only well-formed character and entity references in the values. JUCE's parser takes any run
        of letters, digits and "_-:." for a name (so "1a" too), ends a tag at an unquoted value and
        reads a broken reference past the value's quote; the text after such a place can become
        elements with names no writer could save. */
    static bool isWithinLimits(const char* text, size_t size, int maxDepth);

    SafeXml() = delete;
};
} // namespace quorin
