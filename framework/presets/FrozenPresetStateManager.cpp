/*
 * Keeps one frozen flag per parameter identifier and mirrors each change into the parameter set.
 * Every bulk operation (unfreezing, settings defaults, XML reading) walks the identifier list and
 * goes through setFrozen, so frozen listeners hear once per flag that actually changes, and state
 * listeners hear after them.
 */
#include "framework/presets/FrozenPresetStateManager.h"

namespace quorin
{
FrozenPresetStateManager::FrozenPresetStateManager(ParamSet* paramsToUse,
                                                   const juce::AudioProcessor* processorToUse,
                                                   const juce::String& tag)
    : PresetStateManager(tag, {}), params(paramsToUse), processor(processorToUse)
{
}

juce::StringArray FrozenPresetStateManager::getParameterIds() const
{
    // A non-empty parameter set wins; the processor's parameters are read only when the set is
    // null or empty.
    if (params != nullptr && params->size() > 0)
        return params->getIds();
    juce::StringArray ids;
    if (processor == nullptr)
        return ids;
    for (auto* parameter : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            ids.add(withId->paramID);
    return ids;
}

bool FrozenPresetStateManager::isFrozen(const juce::String& parameterId) const
{
    return frozenFlags.contains(parameterId) && frozenFlags[parameterId];
}

void FrozenPresetStateManager::setFrozen(const juce::String& parameterId, bool frozen)
{
    // An identifier with no stored flag counts as unfrozen, so unfreezing it stores nothing and
    // notifies nobody.
    if (isFrozen(parameterId) == frozen)
        return;
    frozenFlags.set(parameterId, frozen);
    if (params != nullptr)
        if (auto* param = params->getParam(parameterId))
            param->setFrozen(frozen);
    frozenListeners.call([&](Listener& l) { l.frozenStatesChanged(this, parameterId, frozen); });
    sendStateChanged();
}

void FrozenPresetStateManager::unfreezeAll()
{
    for (const auto& id : getParameterIds())
        setFrozen(id, false);
}

void FrozenPresetStateManager::setFrozenStates(const juce::StringPairArray& states)
{
    const auto& keys = states.getAllKeys();
    const auto& values = states.getAllValues();
    // Keys and values are parallel arrays; only the exact text "1" freezes, and any other value,
    // "true" included, unfreezes.
    for (int i = 0; i < keys.size(); ++i)
        setFrozen(keys[i], values[i] == "1");
}

void FrozenPresetStateManager::restoreDefaultFrozenStates(const PluginSettings& settings)
{
    const auto states = settings.getFrozenStates(getParameterIds());
    // An empty result means no defaults were stored for these identifiers.
    if (states.size() > 0)
        setFrozenStates(states);
    else
        unfreezeAll();
}

void FrozenPresetStateManager::storeDefaultFrozenStates(PluginSettings& settings) const
{
    settings.storeFrozenStates(getParameterIds(), [this](const juce::String& id) { return isFrozen(id); });
}

void FrozenPresetStateManager::writeStateToXml(juce::XmlElement& element)
{
    for (const auto& id : getParameterIds())
        element.setAttribute(id, isFrozen(id) ? "1" : "0");
}

void FrozenPresetStateManager::readStateFromXml(juce::XmlElement& element)
{
    // A missing attribute defaults to the current flag, so a section naming only some parameters
    // leaves the others unchanged.
    for (const auto& id : getParameterIds())
        setFrozen(id, element.getBoolAttribute(id, isFrozen(id)));
    // State listeners hear this once more even when no flag changed.
    sendStateChanged();
}

ListenerRegistration FrozenPresetStateManager::addListener(Listener* listener)
{
    return ListenerRegistration::addTo(frozenListeners, listener);
}

void FrozenPresetStateManager::removeListener(Listener* listener)
{
    frozenListeners.remove(listener);
}
} // namespace quorin
