#pragma once

#include "framework/core/SafeXmlOutline.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace quorin
{
/** Reads XML that comes from outside: preset files, pasted states, MIDI-mapping files and host state
    blocks. One reader builds its own light tree (SafeXmlOutline) in one pass, with an explicit
    stack in place of recursion, and enforces every bound below in that same pass: JUCE's parser,
    which recurses once per element, pools every name in one sorted array and reads broken markup
    leniently, never sees text from outside. What JUCE's writer writes reads as JUCE's parser reads
    it; whatever that parser would read otherwise than a writer meant (a broken or unknown
    reference, an unquoted value, a name that is not an XML name, a repeated attribute, a mismatched
    end tag, a declaration, a processing instruction inside the root, a comment holding "--") is
    refused. Text larger than any document of ours could be and text that is not valid UTF-8 are
    refused before it is read. Reading costs time linear in the text whatever it holds, and takes no
    lock: a document becomes a JUCE tree (whose names JUCE pools under one process-wide lock) only
    when a caller asks for one. */
class SafeXml
{
public:
    /** Our documents nest a few levels. */
    static constexpr int maxNesting = 64;
    /** Our state blocks and preset files hold a few kilobytes; 4 MB leaves room for any future one. */
    static constexpr size_t maxDocumentBytes = 4 * 1024 * 1024;
    /** Our documents hold a root and a section per state manager, fewer than ten elements, and no
        text. Readers look for their section among all elements; a text between elements (or a
        CDATA section) counts as one too. */
    static constexpr int maxElements = 64;
    /** Our sections hold one attribute per parameter or setting, a few dozen. */
    static constexpr int maxAttributesPerElement = 1024;
    /** Our documents hold a few hundred attributes: eight full sections leave room. */
    static constexpr int maxAttributes = 8 * maxAttributesPerElement;
    /** Our documents use a few hundred distinct element and attribute names. A JUCE tree pools
        every name in one sorted array, so each new name costs a move of all pooled ones. */
    static constexpr size_t maxDistinctNames = 4096;

    /** The document element, or null when the text is refused or does not parse. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::String& text);
    /** The same for UTF-8 bytes received from outside (a state block's text): bytes that are not
        valid UTF-8 are refused before a juce::String is made of them. */
    static std::unique_ptr<juce::XmlElement> parseUtf8(const char* text, size_t size);
    /** The same for a file's text; null when readFile refuses the file. */
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    /** The document in the reader's own light tree, read and bounded exactly as parse reads it
        (parse gives its JUCE tree), with no JUCE name made: what a listing reads to learn whether
        a file is valid. Null when the text is refused. */
    static std::unique_ptr<SafeXmlOutline> readOutline(const juce::String& text);
    /** The same for UTF-8 bytes received from outside. */
    static std::unique_ptr<SafeXmlOutline> readOutlineUtf8(const char* text, size_t size);
    /** The same for a file's text; null when readFile refuses the file. */
    static std::unique_ptr<SafeXmlOutline> readOutline(const juce::File& file);

    /** Reads a document's bytes from a folder users fill: only from a regular file (a link to
        one is followed) of at most maxDocumentBytes, and never waiting. A FIFO, a device, a
        folder or a larger file is refused before anything is read (a FIFO would block the
        caller, a device like /dev/zero would never end). */
    static bool readFile(const juce::File& file, juce::MemoryBlock& bytes);

    /** Whether the path names a regular file (a link to one is followed) of at most
        maxDocumentBytes: what readFile may read, checked without opening the file. */
    static bool isReadableDocument(const juce::File& file);

    /** Whether parse would read the UTF-8 text. Writers check what they write with it. */
    static bool isAcceptable(const char* text, size_t size);

    /** The document in the layout juce::XmlElement::writeTo gives it with that format, written by
        our own writer (SafeXmlWriter): it reads back as the same tree, never through JUCE's writer. */
    static juce::MemoryBlock write(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format);
    /** The same as a string (the clipboard's form). */
    static juce::String toString(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format);

    /** Whether the UTF-8 text reads with no element deeper than maxDepth (the root is at depth 1;
        an element closed in its own tag does not count): every other bound above holds as well. */
    static bool isNestingWithin(const char* text, size_t size, int maxDepth);

    SafeXml() = delete;
};
} // namespace quorin
