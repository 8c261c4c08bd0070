#include "framework/controls/MidiCCLearnComponent.h"

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
MidiCCLearnComponent::MidiCCLearnComponent(ParamsMidiMapper& mapperToUse, const juce::String& id)
    : mapper(&mapperToUse), parameterId(id)
{
    ccLabel.setText("CC :  --", juce::dontSendNotification);
    ccLabel.setJustificationType(juce::Justification::centredLeft);
    ccLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(ccLabel);
    clearButton.setTooltip(TRANS("Clear"));
    clearButton.addListener(this);
    addAndMakeVisible(clearButton);
    mapper->addListener(this);
    setCcNumber(mapper->getCcForParam(parameterId));
}

MidiCCLearnComponent::~MidiCCLearnComponent()
{
    detachFromMapper();
    clearButton.removeListener(this);
}

void MidiCCLearnComponent::detachFromMapper()
{
    if (mapper != nullptr)
        mapper->removeListener(this);
    mapper = nullptr;
    clearButton.setEnabled(false);
}

void MidiCCLearnComponent::setCcNumber(int cc)
{
    ccLabel.setText(cc < 0 ? juce::String("CC :  --") : "CC : " + juce::String(cc),
                    juce::dontSendNotification);
}

void MidiCCLearnComponent::resized()
{
    if (auto* lookAndFeel = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        lookAndFeel->layoutMidiCCLearnComponent(*this, ccLabel, clearButton, parameterId);
}

void MidiCCLearnComponent::midiMappingChanged(ParamsMidiMapper*, const juce::String& id, int controller)
{
    if (id != parameterId)
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        setCcNumber(controller);
        return;
    }
    // The mapper tells its listeners on the message thread; should another thread ever call, the
    // label is still only touched there.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<MidiCCLearnComponent>(this), controller]
        {
            if (safe != nullptr)
                safe->setCcNumber(controller);
        });
}

void MidiCCLearnComponent::buttonClicked(juce::Button*)
{
    if (mapper == nullptr)
        return;
    mapper->removeMapping(parameterId);
    setCcNumber(mapper->getCcForParam(parameterId));
}
} // namespace quorin
