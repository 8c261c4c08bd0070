#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorin
{
/** A document as SafeXml's reader read it, in the reader's own light tree: element names, attributes
    and texts as UTF-8, with no juce::XmlElement and no juce::Identifier made. Making those takes
    JUCE's one process-wide pool of names (a lock, and a sorted array that every new name moves),
    so what only asks whether a document is valid (a listing, on several threads) reads this one,
    and only a document that is applied becomes a JUCE tree (toXml). The reader fills it. */
class SafeXmlOutline
{
public:
    /** The elements in document order, the root first; an element's parent comes before it. */
    int getNumElements() const noexcept { return (int)elements.size(); }
    /** The element's name; empty for a text. */
    std::string_view getName(int element) const;
    /** Whether the element's name is the given one, letter case ignored as JUCE ignores it. */
    bool hasNameIgnoringCase(int element, const juce::String& name) const;
    /** The element that holds it; -1 for the root. */
    int getParent(int element) const { return elements[(size_t)element].parent; }
    /** The value of the element's attribute of that name (references decoded), or null. */
    const std::string* findAttribute(int element, std::string_view name) const;

    /** The JUCE tree of the document, the one JUCE's parser builds of the same text, made in time
        linear in the document. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** For the reader: a distinct name, its index. */
    int addName(std::string_view name);
    /** For the reader: an element of the name's index (-1 for a text) under the parent, taking the
        attributes added since the element before it. */
    void addElement(int parent, int name, std::string text = {});
    /** For the reader: an attribute of the next element added. */
    void addAttribute(int name, std::string value);

private:
    struct Element
    {
        int parent = -1, name = -1;
        size_t firstAttribute = 0, endAttribute = 0;
        std::string text;
    };
    struct Attribute
    {
        int name = 0;
        std::string value;
    };
    std::vector<std::string> names;
    std::vector<Element> elements;
    std::vector<Attribute> attributes;
};
} // namespace quorin
