#include "framework/core/SafeXmlWriter.h"

#include <cstring>
#include <vector>

namespace quorin
{
namespace
{
/** The ASCII characters JUCE's writer writes as they are; it writes every other one as a reference. */
bool isWrittenAsIs(juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c > 0 && c < 0x80 && std::strchr(" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int)c) != nullptr);
}

/** Characters outside ASCII that a reader takes as UTF-8: not the surrogates, which UTF-8 has no
    form for, and not the two non-characters, which stay references as JUCE writes them. */
bool isWrittenAsUtf8(juce::juce_wchar c)
{
    return c >= 0x80 && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff) && c != 0xfffe && c != 0xffff;
}

/** A text that a CDATA section holds as it is: nothing that ends one, no control character the
    reader refuses raw, nothing UTF-8 has no form for. */
bool fitsInCData(const juce::String& text)
{
    if (text.contains("]]>"))
        return false;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff)
            return false;
    }
    return true;
}

/** A text the reader drops, as it drops the white space between elements. */
bool isDroppedByReaders(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (!juce::CharacterFunctions::isWhitespace(p.getAndAdvance()))
            return false;
    return true;
}

class TreeWriter
{
public:
    TreeWriter(juce::MemoryOutputStream& outputStream, const juce::XmlElement::TextFormat& formatToUse)
        : out(outputStream), format(formatToUse), lineBreak(formatToUse.newLineChars)
    {
    }

    void writeDocument(const juce::XmlElement& root)
    {
        if (format.customHeader.isNotEmpty())
        {
            out << format.customHeader;
            endHeaderLine(true);
        }
        else if (format.addDefaultHeader)
        {
            out << "<?xml version=\"1.0\" encoding=\""
                << (format.customEncoding.isNotEmpty() ? format.customEncoding : juce::String("UTF-8"))
                << "\"?>";
            endHeaderLine(true);
        }
        if (format.dtd.isNotEmpty())
        {
            out << format.dtd;
            endHeaderLine(false);
        }
        writeTree(root, lineBreak == nullptr ? -1 : 0);
        if (lineBreak != nullptr)
            out << lineBreak;
    }

private:
    /** An element whose children are being written. */
    struct Open
    {
        const juce::XmlElement* element;
        const juce::XmlElement* nextChild;
        int indentation;
        bool lastWasText;
    };

    juce::MemoryOutputStream& out;
    const juce::XmlElement::TextFormat& format;
    const char* const lineBreak;
    std::vector<Open> open;

    void endHeaderLine(bool blankLineAfter)
    {
        if (lineBreak == nullptr)
            out.writeByte(' ');
        else
            out << lineBreak << (blankLineAfter ? lineBreak : "");
    }

    void newLine(int indentation)
    {
        out << lineBreak;
        out.writeRepeatedByte(' ', (size_t)indentation);
    }

    /** JUCE's layout, with a negative indentation for one line; an element after a text starts
        where the text ends. */
    void writeTree(const juce::XmlElement& root, int indentation)
    {
        if (root.isTextElement())
        {
            writeText(root.getText(), false);
            return;
        }
        writeStartTag(root, indentation);
        while (!open.empty())
        {
            auto& parent = open.back();
            const auto* child = parent.nextChild;
            if (child == nullptr)
            {
                if (parent.indentation >= 0 && !parent.lastWasText)
                    newLine(parent.indentation);
                out << "</" << parent.element->getTagName() << ">";
                open.pop_back();
                continue;
            }
            parent.nextChild = child->getNextElement();
            if (child->isTextElement())
            {
                const bool nextIsText = parent.nextChild != nullptr && parent.nextChild->isTextElement();
                writeText(child->getText(), parent.lastWasText || nextIsText);
                parent.lastWasText = true;
                continue;
            }
            const bool afterText = parent.lastWasText;
            const int parentIndentation = parent.indentation;
            parent.lastWasText = false;
            if (parentIndentation >= 0 && !afterText)
                newLine(parentIndentation + 2);
            writeStartTag(*child, parentIndentation < 0 ? -1 : (afterText ? 0 : parentIndentation + 2));
        }
    }

    /** The start tag with its attributes, wrapped as JUCE wraps them; an element without children
        is closed in it, one with children is opened. */
    void writeStartTag(const juce::XmlElement& element, int indentation)
    {
        out << "<" << element.getTagName();
        const auto attributeIndentation = (size_t)(indentation + element.getTagName().length() + 1);
        int lineLength = 0;
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (lineLength > format.lineWrapLength && indentation >= 0)
            {
                out << lineBreak;
                out.writeRepeatedByte(' ', attributeIndentation);
                lineLength = 0;
            }
            const auto start = out.getPosition();
            out << " " << element.getAttributeName(i) << "=\"";
            writeEscaped(element.getAttributeValue(i), true);
            out << "\"";
            lineLength += (int)(out.getPosition() - start);
        }
        if (const auto* first = element.getFirstChildElement())
        {
            out << ">";
            open.push_back({&element, first, indentation, false});
        }
        else
        {
            out << "/>";
        }
    }

    /** A text node; one that the reader would drop or join to a neighbouring text is a CDATA
        section, which the reader keeps as one node whatever it holds. */
    void writeText(const juce::String& text, bool besideText)
    {
        if ((besideText || isDroppedByReaders(text)) && fitsInCData(text))
        {
            out << "<![CDATA[" << text << "]]>";
            return;
        }
        writeEscaped(text, false);
    }

    /** JUCE's escapes, but UTF-8 for characters outside ASCII, and line breaks as references in
        values (where the reader would read them as spaces) and a carriage return in text (where it
        would read it as a line feed). */
    void writeEscaped(const juce::String& text, bool inValue)
    {
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto* start = p.getAddress();
            const auto c = p.getAndAdvance();
            if (isWrittenAsIs(c) || (c == '\n' && !inValue))
                out.writeByte((char)c);
            else if (c == '&')
                out << "&amp;";
            else if (c == '"')
                out << "&quot;";
            else if (c == '>')
                out << "&gt;";
            else if (c == '<')
                out << "&lt;";
            else if (isWrittenAsUtf8(c))
                out.write(start, (size_t)(p.getAddress() - start));
            else
                out << "&#" << (int)c << ";";
        }
    }
};
} // namespace

juce::MemoryBlock SafeXmlWriter::write(const juce::XmlElement& xml,
                                       const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream out;
    TreeWriter(out, format).writeDocument(xml);
    return out.getMemoryBlock();
}
} // namespace quorin
