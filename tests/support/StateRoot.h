#pragma once

#include <juce_core/juce_core.h>

namespace quorin::test
{
/** The attribute names of an element, in their order. */
inline juce::StringArray attributeNamesOf(const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add(element.getAttributeName(i));
    return names;
}

/** The root attributes of a state block, in the order the writer writes them: no others. */
inline juce::StringArray stateRootAttributes()
{
    return {"pluginEditorWidth", "pluginEditorHeight", "isMidiEnabled", "isMidiProgramChangeEnabled",
            "ccMidiChan"};
}
} // namespace quorin::test
