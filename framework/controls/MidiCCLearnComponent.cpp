/*
 * Builds the MIDI learn call-out's view and keeps its label in step with the mapper. Mapper
 * reports may come on any thread, so they only store the controller number in pendingCc. The 40 ms
 * timer compares that number with shownCc and rewrites the label on the message thread. The clear
 * button reaches the mapper through an atomic pointer, asks it to drop the mapping, then calls
 * onCleared. launchCallOut hands the view to a heap object owned by the modal manager, so the
 * call-out and its view are freed together once it closes.
 */
#include "framework/controls/MidiCCLearnComponent.h"

#include "framework/controls/ControlColours.h"
#include "framework/lookandfeel/IconPaths.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
MidiCCLearnComponent::MidiCCLearnComponent(ParamsMidiMapper* mapperToWatch, const juce::String& id)
    : mapper(mapperToWatch), parameterId(id)
{
    // Starts on the no-controller text until a report or setCcNumber gives a number.
    ccLabel.setText(getCcText(-1), juce::dontSendNotification);
    ccLabel.setJustificationType(juce::Justification::centredLeft);
    // Clicks on the label reach this component instead of stopping at the label.
    ccLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(ccLabel);
    clearButton.addListener(this);
    addAndMakeVisible(clearButton);
    if (mapperToWatch != nullptr)
        mapperRegistration = mapperToWatch->addListener(static_cast<ParamsMidiMapper::Listener*>(this));
    // Builds the clear button's icon images now, since they depend on the colours.
    colourChanged();
    startTimer(refreshIntervalMs);
}

MidiCCLearnComponent::~MidiCCLearnComponent()
{
    // Stopping the timer, dropping the mapper and then removing the button listener ends every
    // source of callbacks into this view.
    stopTimer();
    detachFromMapper();
    clearButton.removeListener(this);
}

void MidiCCLearnComponent::detachFromMapper()
{
    // With the pointer null, a later click on the clear button no longer reaches the mapper,
    // though onCleared still runs.
    mapper.store(nullptr);
    mapperRegistration.reset();
    clearButton.setEnabled(false);
}

namespace
{
/** Owns the call-out and its view; the modal manager deletes it when the call-out closes. */
struct LearnCallOut final : juce::ModalComponentManager::Callback
{
    LearnCallOut(std::unique_ptr<MidiCCLearnComponent> v, juce::Rectangle<int> area, juce::Component* parent)
        : view(std::move(v)), callOut(*view, area, parent)
    {
    }

    // Nothing to do on close: deleting this object destroys the call-out first and then the view.
    void modalStateFinished(int) override {}

    // Declared before callOut, so the view exists when the call-out takes it as content and
    // outlives it when members are destroyed in reverse order.
    std::unique_ptr<MidiCCLearnComponent> view;
    juce::CallOutBox callOut;
};
} // namespace

juce::CallOutBox& MidiCCLearnComponent::launchCallOut(std::unique_ptr<MidiCCLearnComponent> view,
                                                      juce::Rectangle<int> area, juce::Component* parent)
{
    // From enterModalState on, the modal manager owns this object; nothing else deletes it.
    auto* owner = new LearnCallOut(std::move(view), area, parent);
    owner->callOut.setVisible(true);
    // true gives the call-out keyboard focus.
    owner->callOut.enterModalState(true, owner);
    // The reference is valid only until the call-out closes and its owner is deleted.
    return owner->callOut;
}

juce::String MidiCCLearnComponent::getCcText(int controller)
{
    // Any negative controller shows dashes: -1 gives "CC :  --", and 64 gives "CC : 64".
    return "CC : " + (controller < 0 ? juce::String(" --") : juce::String(controller));
}

void MidiCCLearnComponent::setCcNumber(int controller)
{
    shownCc = controller;
    // pendingCc is set too, or the next tick would find an older pending number that differs from
    // shownCc and put it back.
    pendingCc.store(controller);
    ccLabel.setText(getCcText(controller), juce::dontSendNotification);
}

void MidiCCLearnComponent::midiMappingChanged(ParamsMidiMapper*, const juce::String& id, int controller)
{
    // Any thread: only the number travels, the label changes on the next tick.
    if (id == parameterId)
        pendingCc.store(controller);
}

void MidiCCLearnComponent::timerCallback()
{
    // The label is rewritten only when the number changed since it was last shown.
    if (const int pending = pendingCc.load(); pending != shownCc)
        setCcNumber(pending);
}

void MidiCCLearnComponent::buttonClicked(juce::Button* button)
{
    if (button != &clearButton)
        return;
    if (auto* m = mapper.load())
        m->removeMapping(parameterId);
    if (onCleared)
        onCleared();
}

void MidiCCLearnComponent::resized()
{
    // Layout comes only from a QuorinLookAndFeel; under any other, the label and button keep the
    // bounds they had.
    if (auto* methods = dynamic_cast<QuorinLookAndFeel*>(&getLookAndFeel()))
        methods->layoutMidiCCLearnComponent(*this, ccLabel, clearButton, parameterId);
}

void MidiCCLearnComponent::colourChanged()
{
    // Until a look-and-feel defines the popup's colours, the label's own text colour draws the icon.
    passOwnOrLookAndFeelColour(*this, ColourIds::midiLearnPopupTextColourId, ccLabel,
                               juce::Label::textColourId);
    // This colour is the fallback for the three icon colours below.
    const auto text = ccLabel.findColour(juce::Label::textColourId);

    // The path is built once and shared by every instance.
    static const juce::Path icon = IconPaths::iconPath18();
    auto image = [](juce::Colour colour)
    {
        juce::DrawablePath drawable;
        drawable.setPath(icon);
        drawable.setFill(colour);
        return drawable;
    };
    const auto normal = image(findOwnOrLookAndFeelColour(*this, ColourIds::midiLearnPopupIconColourId, text));
    const auto over =
        image(findOwnOrLookAndFeelColour(*this, ColourIds::midiLearnPopupIconOverColourId, text));
    const auto down =
        image(findOwnOrLookAndFeelColour(*this, ColourIds::midiLearnPopupIconDownColourId, text));
    // Normal, hover and pressed images are the same path, each in its own colour.
    clearButton.setImages(&normal, &over, &down);
}
} // namespace quorin
