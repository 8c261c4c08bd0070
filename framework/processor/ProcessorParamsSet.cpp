/*
 * Saves and restores the processor's parameters that carry an ID as attributes of one XML element,
 * keyed by that ID and read through the processor's value-tree state. The constructor registers
 * this object as a listener on the processor, so each parameter change reaches sendStateChanged.
 * Reading runs the optional transformer on the element first, then sets parameters in two passes.
 */
#include "framework/processor/ProcessorParamsSet.h"

#include "framework/core/JuceListenerRegistration.h"
#include "framework/processor/PluginProcessor.h"

#include <cmath>

namespace quorin
{
ProcessorParamsSet::ProcessorParamsSet(const juce::String& tag, PluginProcessor* processorToUse)
    : PresetStateManager(tag, {}), processor(processorToUse)
{
    processorRegistration = listenTo<juce::AudioProcessor, juce::AudioProcessorListener>(*processor, this);
}

ProcessorParamsSet::~ProcessorParamsSet() = default;

void ProcessorParamsSet::writeStateToXml(juce::XmlElement& element)
{
    auto& state = processor->getValueTreeState();
    // A parameter without an ID, or one the value-tree state has no raw value for, is left out of
    // the element.
    for (auto* parameter : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
            if (auto* rawValue = state.getRawParameterValue(withId->paramID))
                element.setAttribute(withId->paramID, formatValue(rawValue->load()));
}

void ProcessorParamsSet::readStateFromXml(juce::XmlElement& element)
{
    if (xmlTransformer)
        xmlTransformer(element);
    // Meta parameters are set first, so the plain parameters set in the second pass end with the
    // element's values, whatever a meta parameter changed.
    readPass(element, true);
    readPass(element, false);
}

void ProcessorParamsSet::readPass(const juce::XmlElement& element, bool metaPass)
{
    auto& state = processor->getValueTreeState();
    for (auto* parameter : processor->getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter);
        if (withId == nullptr || parameter->isMetaParameter() != metaPass)
            continue;
        if (processor->isFrozenParameter(withId->paramID))
            continue;
        auto* ranged = state.getParameter(withId->paramID);
        if (ranged == nullptr)
            continue;

        const auto& range = ranged->getNormalisableRange();
        // A missing attribute means the default, which is normalised: for a range of 0 to 10, a
        // default of 0.5 gives 5.
        const double v =
            element.hasAttribute(withId->paramID)
                ? element.getDoubleAttribute(withId->paramID)
                : (double)range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, ranged->getDefaultValue()));
        // A value that is no number ("nan" in a pasted state) leaves the parameter as it is.
        if (std::isnan(v))
            continue;
        // Values beyond the range (a damaged or hand-edited state) are read as its nearest end.
        const float normalised = range.convertTo0to1(range.getRange().clipValue((float)v));
        // An unchanged parameter is not set again, so the host and this object's listener hear
        // nothing for it.
        if (normalised != ranged->getValue())
            ranged->setValueNotifyingHost(normalised);
    }
}
} // namespace quorin
