#include "framework/core/SafeXmlOutline.h"

#include "framework/core/SafeXml.h"

#include <atomic>
#include <optional>
#include <type_traits>

namespace quorin
{
namespace
{
/** Called before a tree makes up to that many names into pooled names. JUCE drops pooled names no
    one holds any longer only every 30 s, so the names of the documents read meanwhile (a bank of
    files of names no other file uses) would make every insertion into the pool, and so every tree
    made, cost more than the one before. After every few documents' worth of names made, the names
    no one holds are dropped: the pool then holds at most those and the names that trees and the
    rest of the process still use. */
void keepNamePoolSmall(size_t namesToMake)
{
    constexpr size_t namesBetweenCollections = 2 * SafeXml::maxDistinctNames;
    static std::atomic<size_t> madeSinceCollection{0};
    if (madeSinceCollection.fetch_add(namesToMake) + namesToMake > namesBetweenCollections)
    {
        madeSinceCollection = namesToMake;
        juce::StringPool::getGlobalPool().garbageCollect();
    }
}

// juce::XmlElement::setAttribute looks through the element's attributes for the name it sets, so
// an element's cost would grow with the square of its attributes. The reader refused every name
// repeated within an element, so each attribute is appended to the element's list as JUCE's own
// parser appends it. The list is private: an explicit instantiation may name it.
static_assert(JUCE_MAJOR_VERSION == 7, "the attribute list of juce::XmlElement is JUCE 7's");

template <auto list> struct AttributeListOf
{
    friend auto& attributeListOf(juce::XmlElement& element) { return element.*list; }
};
template struct AttributeListOf<&juce::XmlElement::attributes>;
auto& attributeListOf(juce::XmlElement& element);
} // namespace

std::string_view SafeXmlOutline::getName(int element) const
{
    const auto name = elements[(size_t)element].name;
    return name < 0 ? std::string_view() : std::string_view(names[(size_t)name]);
}

bool SafeXmlOutline::hasNameIgnoringCase(int element, const juce::String& name) const
{
    const auto own = getName(element);
    return juce::String::fromUTF8(own.data(), (int)own.size()).equalsIgnoreCase(name);
}

const std::string* SafeXmlOutline::findAttribute(int element, std::string_view name) const
{
    const auto& e = elements[(size_t)element];
    for (auto a = e.firstAttribute; a < e.endAttribute; ++a)
        if (names[(size_t)attributes[a].name] == name)
            return &attributes[a].value;
    return nullptr;
}

int SafeXmlOutline::addName(std::string_view name)
{
    names.emplace_back(name);
    return (int)names.size() - 1;
}

void SafeXmlOutline::addElement(int parent, int name, std::string text)
{
    const auto first = elements.empty() ? size_t{0} : elements.back().endAttribute;
    elements.push_back({parent, name, first, attributes.size(), std::move(text)});
}

void SafeXmlOutline::addAttribute(int name, std::string value)
{
    attributes.push_back({name, std::move(value)});
}

std::unique_ptr<juce::XmlElement> SafeXmlOutline::toXml() const
{
    if (elements.empty())
        return nullptr;
    keepNamePoolSmall(names.size());
    // Each distinct name is made a juce::String, and an Identifier, once.
    std::vector<juce::String> strings(names.size());
    std::vector<std::optional<juce::Identifier>> identifiers(names.size());
    const auto stringOf = [&](int name) -> const juce::String&
    {
        auto& string = strings[(size_t)name];
        if (string.isEmpty())
            string = juce::String::fromUTF8(names[(size_t)name].data(), (int)names[(size_t)name].size());
        return string;
    };
    std::vector<juce::XmlElement*> made;
    made.reserve(elements.size());
    std::unique_ptr<juce::XmlElement> root;
    for (const auto& e : elements)
    {
        std::unique_ptr<juce::XmlElement> element(
            e.name < 0 ? juce::XmlElement::createTextElement(
                             juce::String::fromUTF8(e.text.data(), (int)e.text.size()))
                       : new juce::XmlElement(stringOf(e.name)));
        if (e.firstAttribute < e.endAttribute)
        {
            // A new element's list is empty (only a text element, which has no attribute read, holds one).
            auto& list = attributeListOf(*element);
            using Node = std::remove_reference_t<decltype(*list.get())>;
            typename std::remove_reference_t<decltype(list)>::Appender append(list);
            for (auto a = e.firstAttribute; a < e.endAttribute; ++a)
            {
                const auto& attribute = attributes[a];
                auto& identifier = identifiers[(size_t)attribute.name];
                if (!identifier.has_value())
                    identifier.emplace(stringOf(attribute.name));
                append.append(new Node(*identifier, juce::String::fromUTF8(attribute.value.data(),
                                                                           (int)attribute.value.size())));
            }
        }
        made.push_back(element.get());
        if (e.parent < 0)
            root = std::move(element);
        else
            made[(size_t)e.parent]->addChildElement(element.release());
    }
    return root;
}
} // namespace quorin
