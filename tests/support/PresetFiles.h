#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace quorin::test
{
namespace detail
{
template <typename Value>
juce::File writePresetFile(const juce::File& file, const std::map<juce::String, Value>& values,
                           const juce::String& section)
{
    juce::XmlElement root("sorvel");
    root.setAttribute("company", "Brenvo");
    auto* element = root.createNewChildElement(section);
    for (const auto& [id, value] : values)
        element->setAttribute(id, value);
    file.getParentDirectory().createDirectory();
    root.writeTo(file);
    return file;
}
} // namespace detail

/** Writes a preset of the test products holding one section with the given attributes. */
inline juce::File writePreset(const juce::File& file, const std::map<juce::String, juce::String>& values,
                              const juce::String& section = "PARAMS")
{
    return detail::writePresetFile(file, values, section);
}

/** The same with numbers, written as JUCE writes doubles. */
inline juce::File writePreset(const juce::File& file, const std::map<juce::String, double>& values,
                              const juce::String& section = "PARAMS")
{
    return detail::writePresetFile(file, values, section);
}
} // namespace quorin::test
