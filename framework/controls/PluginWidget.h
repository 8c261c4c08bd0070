#pragma once

#include "framework/controls/FreezableParamWidget.h"
#include "framework/controls/PopupBubbleComponent.h"
#include "framework/core/Param.h"
#include "framework/lookandfeel/ControlLookAndFeelMethods.h"
#include "framework/lookandfeel/TooltipBubbleLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

namespace quorin
{
class PluginProcessor;
class ParamsMidiMapper;
class MidiCCLearnComponent;

/** Base of every control that shows and edits processor parameters.

    Parameter notifications may come on any thread: they only raise `needsUpdate` (for every source
    but the widgets' own), and the editor's refresh timer calls `updateFromParam` on the message
    thread. A user edit is written with the widget source and the processor's undo manager, one
    undo transaction and one host gesture per drag, click or menu choice.

    A subclass registers itself with its parameter at the end of its own set-up and removes itself
    at the start of its destructor. A widget whose parameter identifier is unknown stays disabled
    and does nothing. */
class PluginWidget : public FreezableParamWidget,
                     public Param::Listener,
                     public juce::ComponentListener,
                     public juce::SettableTooltipClient
{
public:
    using QuorinLookAndFeelMethods = PluginWidgetLookAndFeelMethods;

    PluginWidget(PluginProcessor& processor, const juce::String& parameterId);
    PluginWidget(PluginProcessor& processor, Param* param);
    ~PluginWidget() override;

    /** Brings the display to the parameter's current value; message thread. */
    virtual void updateFromParam() = 0;
    /** Called on the notifying thread for every change, the widget's own included; nothing by default.
        Only work that is safe off the message thread belongs here. */
    virtual void paramChangedOnAnyThread(Param* param, double value, double normalisedValue, int source);

    /** Learn mode disables the widget; only a learnable parameter marks the widget and opens a
        call-out on a click. */
    void setMidiLearnMode(bool on);
    /** Dismisses the learn call-out (ending the learn it started) and deletes the hover bubble. */
    void closePopups();
    bool isParamFrozen() const;

    void setValueBubbleEnabled(bool enabled) { valueBubbleEnabled = enabled; }
    bool isValueBubbleEnabled() const { return valueBubbleEnabled; }

    /** The main parameter, null for an unknown identifier. */
    Param* getParam() const { return params.isEmpty() ? nullptr : params.getFirst(); }
    bool isMidiLearnMode() const { return midiLearnMode; }
    bool isMidiLearning() const { return midiLearning; }
    juce::CallOutBox* getMidiLearnCallOut() const
    {
        return dynamic_cast<juce::CallOutBox*>(midiLearnCallOut.getComponent());
    }
    PopupBubbleComponent* getValueBubble() const { return valueBubble.get(); }
    TooltipBubbleLookAndFeel& getTooltipBubbleLookAndFeel() { return *tooltipBubbleLookAndFeel; }

    // juce::Component
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;

    // Param::Listener
    void paramValueChanged(Param* param, double value, double normalisedValue, int source) override;
    void paramLockChanged(Param* param, bool locked) override;
    void paramFrozenChanged(Param* param, bool frozen) override;

    // juce::ComponentListener
    void componentBeingDeleted(juce::Component& component) override;

    /** Readable by the editor: the first is the main parameter. */
    juce::Array<Param*> params;
    /** Raised by the parameter listener, cleared by the editor's refresh before updateFromParam. */
    std::atomic<bool> needsUpdate{false};

protected:
    /** Subclasses call these at the end of their set-up and the start of their destructor. */
    void listenToParam();
    void stopListeningToParam();

    /** One user edit: a new undo transaction and the host gesture around the writes. */
    void beginEdit();
    void endEdit();
    /** A user write of the main parameter (widget source, undoable). */
    void writeValue(double value);
    /** A write inside its own host gesture, within the current undo transaction. */
    void writeValueInGesture(double value);

    PluginProcessor& processor;
    juce::UndoManager* const undoManager;

private:
    void bind(Param* param);
    void openMidiLearnCallOut();
    void finishMidiLearn();
    void refreshFrozenFlags();

    ParamsMidiMapper* const midiMapper;
    bool midiLearnMode = false;
    bool midiLearnable = false;
    bool midiLearning = false;
    bool valueBubbleEnabled = false;
    // Reset by stopListeningToParam, which subclasses call first in their destructors: the
    // parameter may call back on the audio thread into what they own.
    ListenerRegistration paramRegistration;
    // Held as a plain component: a box's type is gone by the time it tells its listeners it is
    // being deleted.
    juce::Component::SafePointer<juce::Component> midiLearnCallOut;
    ListenerRegistration callOutRegistration; // reset when the box is being deleted or closed
    juce::Component::SafePointer<MidiCCLearnComponent> midiLearnContent;
    std::unique_ptr<TooltipBubbleLookAndFeel> tooltipBubbleLookAndFeel;
    std::unique_ptr<PopupBubbleComponent> valueBubble;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginWidget)
};
} // namespace quorin
