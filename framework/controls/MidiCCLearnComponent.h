#pragma once

#include "framework/services/ParamsMidiMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The content of a widget's MIDI learn call-out: the controller that drives the parameter and a
    button that removes the mapping. Message thread only. */
class MidiCCLearnComponent : public juce::Component,
                             public ParamsMidiMapper::Listener,
                             private juce::Button::Listener
{
public:
    MidiCCLearnComponent(ParamsMidiMapper& mapper, const juce::String& parameterId);
    ~MidiCCLearnComponent() override;

    /** -1 shows no controller. */
    void setCcNumber(int cc);
    /** Stops using the mapper: a call-out is deleted some time after it closes, when the processor
        may have gone. */
    void detachFromMapper();

    juce::Label& getCcLabel() { return ccLabel; }
    juce::TextButton& getClearButton() { return clearButton; }

    void resized() override;
    void midiMappingChanged(ParamsMidiMapper* mapper, const juce::String& parameterId,
                            int controller) override;

private:
    void buttonClicked(juce::Button*) override;

    ParamsMidiMapper* mapper;
    const juce::String parameterId;
    juce::Label ccLabel;
    juce::TextButton clearButton{"x"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiCCLearnComponent)
};
} // namespace quorin
