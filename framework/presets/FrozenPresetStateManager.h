#pragma once

#include "framework/core/ParamSet.h"
#include "framework/core/PresetStateManager.h"
#include "framework/services/PluginSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
/** One frozen flag per parameter identifier: a frozen parameter keeps its value when a preset or
    a state loads. Each flag is mirrored into its parameter and saved as a state section (never in
    preset files). Used on the message thread. */
class FrozenPresetStateManager : public PresetStateManager,
                                 public juce::ChangeBroadcaster,
                                 public PluginSettings::FrozenFlags
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Sent once per changed flag. */
        virtual void frozenStatesChanged(FrozenPresetStateManager* manager, const juce::String& parameterId,
                                         bool frozen) = 0;
    };

    /** The flags cover the parameter set's parameters, else (with an empty set) the processor's JUCE
        parameters that have an identifier; either may be null. */
    FrozenPresetStateManager(ParamSet* params, const juce::AudioProcessor* processor,
                             const juce::String& tag);

    /** Nothing when the flag does not change; otherwise stores it, sets the parameter's flag and
        tells the frozen listeners, then the state listeners. */
    void setFrozen(const juce::String& parameterId, bool frozen);
    /** The stored flag; false when the identifier has none. */
    bool isFrozen(const juce::String& parameterId) const override;
    void unfreezeAll();
    /** setFrozen(key, value == "1") for each pair. */
    void setFrozenStates(const juce::StringPairArray& states);

    /** The identifiers of the parameters covered, in order: the parameter set's, else the
        processor's JUCE parameters that have an identifier. */
    juce::StringArray getParameterIds() const override;

    /** Applies the default flags stored in the settings; with none stored, unfreezes everything. */
    void restoreDefaultFrozenStates(const PluginSettings& settings);
    /** Stores the current flags as the defaults. */
    void storeDefaultFrozenStates(PluginSettings& settings) const;

    void writeStateToXml(juce::XmlElement& element) override;
    void readStateFromXml(juce::XmlElement& element) override;

    using PresetStateManager::addListener;
    /** Empty when the listener is null or already registered. */
    ListenerRegistration addListener(Listener* listener);

private:
    void removeListener(Listener* listener);

    juce::ListenerList<Listener> frozenListeners;
    ParamSet* const params;
    const juce::AudioProcessor* const processor;
    juce::HashMap<juce::String, bool> frozenFlags;

    JUCE_DECLARE_NON_COPYABLE(FrozenPresetStateManager)
};
} // namespace quorin
