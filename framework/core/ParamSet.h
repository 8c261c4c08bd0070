#pragma once

#include "framework/core/Param.h"
#include "framework/core/PresetStateManager.h"

#include <vector>

namespace quorin
{
/** The ordered, owning set of a product's parameters, saved as one state section. A parameter's
    position in the set is its host index. Every applied change of any parameter tells the set's
    listeners that the state changed. */
class ParamSet : public PresetStateManager, public Param::Listener
{
public:
    explicit ParamSet(const juce::String& tag);
    /** Stops listening to every parameter, then deletes them, the last added first. */
    ~ParamSet() override;

    /** Takes ownership and listens to the parameter (which calls back at once with source 4). */
    void addParam(Param* param);

    /** The parameter with exactly this identifier, or null. */
    Param* getParam(const juce::String& id) const;
    /** The parameter at that position, or null. */
    Param* getParamAt(int index) const { return params[index]; }
    int indexOf(const Param* param) const { return params.indexOf(param); }
    int size() const { return params.size(); }
    const juce::StringArray& getIds() const noexcept { return ids; }

    /** Saved parameters as attributes, in set order. */
    void writeStateToXml(juce::XmlElement& element) override;
    /** Meta parameters first, then the others; unsaved and frozen ones are left alone. */
    void readStateFromXml(juce::XmlElement& element) override;
    /** Takes the section's values as the saved parameters' defaults; values and listeners untouched. */
    void readDefaultValues(const juce::XmlElement& section);

    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;

private:
    void readPass(const juce::XmlElement& element, bool metaPass);

    juce::StringArray ids;
    juce::OwnedArray<Param> params;
    std::vector<ListenerRegistration> paramRegistrations;

    JUCE_DECLARE_NON_COPYABLE(ParamSet)
};
} // namespace quorin
