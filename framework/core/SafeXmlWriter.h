#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Writes an element tree as text that SafeXml reads back as the same tree, whatever the tree holds.
    The layout is that of juce::XmlElement::writeTo with the same format (header, indentation,
    attribute wrapping), so documents without text keep the bytes JUCE's writer gives them, but:
    - a one-line format stays on one line throughout: JUCE's writer switches to its line layout
      inside an element that follows a text, and with no line break set it writes a null pointer;
    - characters outside ASCII are written as UTF-8, not as numeric references (a third of the size
      for most scripts, and readable by readers that bound the references they decode);
    - a text that a reader would drop or join to its neighbour (white space only, or a text next to
      another) is written as a CDATA section, and a carriage return in a text as a reference.

    The tree is walked without recursion. */
class SafeXmlWriter
{
public:
    static juce::MemoryBlock write(const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format);

    SafeXmlWriter() = delete;
};
} // namespace quorin
