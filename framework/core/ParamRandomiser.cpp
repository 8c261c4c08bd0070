/*
 * Walks the processor's parameters twice, meta ones first. Each parameter that has an identifier
 * and is not excluded gets a random point of its stored normalised range, and the host is
 * notified.
 */
#include "framework/core/ParamRandomiser.h"

namespace quorin
{
ParamRandomiser::ParamRandomiser(juce::AudioProcessor& processorToUse) : processor(processorToUse) {}

// A fixed seed repeats the same sequence of values.
ParamRandomiser::ParamRandomiser(juce::AudioProcessor& processorToUse, juce::int64 seed)
    : processor(processorToUse), random(seed)
{
}

void ParamRandomiser::randomiseAll()
{
    // Parameters without an identifier are skipped, because ranges and exclusions are keyed by
    // identifier.
    for (const bool metaPass : {true, false})
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(parameter))
                if (parameter->isMetaParameter() == metaPass && !excludedIds.contains(withId->paramID))
                    randomiseParameter(*withId);
}

void ParamRandomiser::randomiseParameter(juce::AudioProcessorParameterWithID& parameter)
{
    const auto range = getRange(parameter.paramID);
    // nextFloat gives 0..1, and the range maps it: with range 0.2..0.6, a draw of 0.5 gives 0.4.
    parameter.setValueNotifyingHost(range.convertFrom0to1(random.nextFloat()));
}

juce::NormalisableRange<float> ParamRandomiser::getRange(const juce::String& id) const
{
    const auto found = ranges.find(id);
    return found != ranges.end() ? found->second : juce::NormalisableRange<float>();
}
} // namespace quorin
