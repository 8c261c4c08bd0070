#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/lookandfeel/EditorFrameLookAndFeelMethods.h"
#include "framework/services/ParamsMidiMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace quorin
{
/** The content of a widget's MIDI learn call-out: "CC : " and the controller that drives the
    parameter, and a button that removes the mapping.

    The mapper may report on any thread; the report only stores the number, and the view's own
    40 ms timer shows it on the message thread. */
class MidiCCLearnComponent : public juce::Component,
                             public juce::Button::Listener,
                             public ParamsMidiMapper::Listener,
                             private juce::Timer
{
public:
    using QuorinLookAndFeelMethods = MidiCCLearnComponentLookAndFeelMethods;

    static constexpr int refreshIntervalMs = 40;

    MidiCCLearnComponent(ParamsMidiMapper* mapper, const juce::String& parameterId);
    MidiCCLearnComponent(ParamsMidiMapper& mapper, const juce::String& parameterId)
        : MidiCCLearnComponent(&mapper, parameterId)
    {
    }
    ~MidiCCLearnComponent() override;

    /** Shows the controller at once; -1 shows none. */
    void setCcNumber(int controller);
    /** Stops using the mapper: a call-out is deleted some time after it closes, when the processor
        may be gone already. */
    void detachFromMapper();

    static juce::String getCcText(int controller);

    /** Shows the view in a call-out pointing at an area of the parent (screen coordinates without
        one), modal to the editor's other controls. Unlike JUCE's own asynchronous call-out it stays
        while the focus is elsewhere: a learn waits for its controller message, which a user often
        sends from another window. A click elsewhere in the plug-in or Escape closes it; it then
        deletes itself and the view. */
    static juce::CallOutBox& launchCallOut(std::unique_ptr<MidiCCLearnComponent> view,
                                           juce::Rectangle<int> area, juce::Component* parent);

    /** Called after the clear button removed the mapping: its owner ends the learn, or the next
        controller message would map the parameter again at once. */
    std::function<void()> onCleared;

    juce::Label& getCcLabel() noexcept { return ccLabel; }
    juce::DrawableButton& getClearButton() noexcept { return clearButton; }
    int getShownCc() const noexcept { return shownCc; }

    // juce::Component
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override { colourChanged(); }
    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;
    // ParamsMidiMapper::Listener
    void midiMappingChanged(ParamsMidiMapper* mapper, const juce::String& parameterId,
                            int controller) override;
    // juce::Timer
    void timerCallback() override;

private:
    std::atomic<ParamsMidiMapper*> mapper;
    juce::Label ccLabel;
    juce::DrawableButton clearButton{{}, juce::DrawableButton::ImageStretched};
    const juce::String parameterId;
    int shownCc = -1;
    std::atomic<int> pendingCc{-1};
    ListenerRegistration mapperRegistration; // last: removed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiCCLearnComponent)
};
} // namespace quorin
