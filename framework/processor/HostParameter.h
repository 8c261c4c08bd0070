#pragma once

#include "framework/core/Param.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quorin
{
/** What a host's plug-in wrapper sees of one parameter of the processor's parameter set: a JUCE
    parameter at the same index that answers through the processor's indexed parameter interface,
    so values, names, flags and changes behave exactly as there, and adds what that interface
    cannot give: the text of any value, the value of a typed text, and the steps of choices and
    switches. Owned by the processor's parameter tree. */
class HostParameter : public juce::AudioProcessorParameter
{
public:
    HostParameter(juce::AudioProcessor& processor, Param& param, int index);

    Param& getParam() const noexcept { return param; }

    float getValue() const override;
    /** The host's change, applied as the indexed interface's setParameter applies it. */
    void setValue(float newValue) override;
    float getDefaultValue() const override;
    juce::String getName(int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    /** Integer and boolean parameters take whole values only. */
    bool isDiscrete() const override;
    bool isBoolean() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    juce::String getCurrentValueAsText() const override;
    /** The normalised value of the text; a text the parameter cannot read keeps the current value. */
    float getValueForText(const juce::String& text) const override;
    /** The value text of every step, when the parameter is discrete and names each of its values
        (a choice); empty otherwise. Hosts present such a parameter as a list of these texts. */
    juce::StringArray getAllValueStrings() const override;

private:
    juce::AudioProcessor& processor;
    Param& param;
    const int index;

    JUCE_DECLARE_NON_COPYABLE(HostParameter)
};
} // namespace quorin
