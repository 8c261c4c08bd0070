#include "framework/services/PreferencesStateManager.h"

namespace quorin
{
PreferencesStateManager::PreferencesStateManager(const juce::String& tag) : PresetStateManager(tag, {}) {}

juce::String PreferencesStateManager::getValue(const juce::String& key,
                                               const juce::String& defaultValue) const
{
    return preferences.getValue(key, defaultValue);
}

void PreferencesStateManager::setValue(const juce::String& key, const juce::String& value)
{
    preferences.set(key, value);
    sendStateChanged();
}

void PreferencesStateManager::writeStateToXml(juce::XmlElement& element)
{
    for (int i = 0; i < preferences.size(); ++i)
        element.setAttribute(preferences.getAllKeys()[i], preferences.getAllValues()[i]);
}

void PreferencesStateManager::readStateFromXml(juce::XmlElement& element)
{
    // JUCE finds the attribute at an index by walking the list from its start, so every look costs
    // the index: only the first attributes are looked at, where our own few keys stand.
    const int count = juce::jmin(element.getNumAttributes(), maxReadAttributes);
    for (int i = 0; i < count; ++i)
    {
        const auto& name = element.getAttributeName(i);
        const auto& value = element.getAttributeValue(i);
        // Stored under the key's own spelling, so the next save writes it the same way.
        for (const auto* key : {Keys::theme})
            if (name.equalsIgnoreCase(key) && value.length() <= maxRestoredValueLength)
                preferences.set(key, value);
    }
}
} // namespace quorin
