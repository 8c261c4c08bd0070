/*
 * The base for parameter widgets. The constructors bind the main parameter, and a null one leaves
 * the widget disabled. Subclasses register and unregister with the parameter. Notifications from
 * any thread only raise `needsUpdate` and call a hook. User edits go through the processor's undo
 * manager and host gestures. MIDI learn runs from setMidiLearnMode, through a click in mouseDown
 * and the call-out opened by openMidiLearnCallOut, to its end in finishMidiLearn. That end comes
 * either when the box is deleted or when closePopups runs. The hover bubble is created on mouse
 * enter and deleted on exit or click.
 */
#include "framework/controls/PluginWidget.h"

#include "framework/controls/ControlColours.h"
#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/core/JuceListenerRegistration.h"
#include "framework/processor/PluginProcessor.h"

namespace quorin
{
PluginWidget::PluginWidget(PluginProcessor& processorToUse, const juce::String& parameterId)
    : processor(processorToUse), undoManager(&processorToUse.getUndoManager()),
      midiMapper(processorToUse.getMidiMapper())
{
    auto* param = processor.getParam(parameterId);
    // A widget needs a parameter of the processor's set; without one it stays inert.
    jassert(param != nullptr);
    // The component name is the identifier plus "Widget", for example "cutoffWidget" for "cutoff".
    setName(parameterId + "Widget");
    bind(param);
}

PluginWidget::PluginWidget(PluginProcessor& processorToUse, Param* param)
    : processor(processorToUse), undoManager(&processorToUse.getUndoManager()),
      midiMapper(processorToUse.getMidiMapper())
{
    jassert(param != nullptr);
    if (param != nullptr)
        setName(param->id + "Widget");
    bind(param);
}

PluginWidget::~PluginWidget()
{
    // Listening stops before the popups close, so no parameter callback arrives while the widget
    // is being torn down.
    stopListeningToParam();
    closePopups();
    valueBubble.reset();
}

void PluginWidget::bind(Param* param)
{
    // The bubble look-and-feel is made before the null check, so getTooltipBubbleLookAndFeel has
    // an object even for an unbound widget.
    tooltipBubbleLookAndFeel = std::make_unique<TooltipBubbleLookAndFeel>();
    if (param == nullptr)
    {
        setEnabled(false);
        return;
    }
    params.add(param);
    midiLearnable = param->midiLearnable;
    setTitle(param->name);
    setWantsKeyboardFocus(false);
    // The frozen flags are first filled here; paramFrozenChanged refills them later.
    refreshFrozenFlags();
}

void PluginWidget::paramChangedOnAnyThread(Param*, double, double, int) {}

void PluginWidget::listenToParam()
{
    // Registering a second time does nothing while a registration is held.
    if (auto* param = getParam(); param != nullptr && !paramRegistration)
        paramRegistration = param->addListener(this);
}

void PluginWidget::stopListeningToParam()
{
    paramRegistration.reset();
}

void PluginWidget::beginEdit()
{
    // The transaction begun here stays open after endEdit, so every write between the two forms
    // one undo step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    if (auto* param = getParam())
        processor.beginParameterGesture(param);
}

void PluginWidget::endEdit()
{
    if (auto* param = getParam())
        processor.endParameterGesture(param);
}

void PluginWidget::writeValue(double value)
{
    if (auto* param = getParam())
        param->setValue(value, ChangeSource::widget, undoManager);
}

void PluginWidget::writeValueInGesture(double value)
{
    if (auto* param = getParam())
    {
        // No new transaction is begun, so the write joins whatever transaction the caller opened,
        // as menuClosed does.
        processor.beginParameterGesture(param);
        param->setValue(value, ChangeSource::widget, undoManager);
        processor.endParameterGesture(param);
    }
}

//==================================================================================================
void PluginWidget::paramValueChanged(Param* param, double value, double normalisedValue, int source)
{
    // Any thread: an atomic flag and the hook, nothing else.
    if (source != ChangeSource::widget)
        needsUpdate.exchange(true);
    // The hook runs for every source, the widget's own included, unlike the flag above.
    paramChangedOnAnyThread(param, value, normalisedValue, source);
}

void PluginWidget::paramLockChanged(Param*, bool locked)
{
    // A locked parameter disables the widget; unlocking re-enables it.
    setEnabled(!locked);
}

void PluginWidget::paramFrozenChanged(Param*, bool)
{
    // On the message thread the flags are refreshed at once. From other threads the refresh is
    // posted, and it is skipped if the widget is gone by then.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        refreshFrozenFlags();
        repaint();
        return;
    }
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<PluginWidget>(this)]
        {
            if (safe != nullptr)
            {
                safe->refreshFrozenFlags();
                safe->repaint();
            }
        });
}

void PluginWidget::refreshFrozenFlags()
{
    frozenFlags.clearQuick();
    for (auto* param : params)
        frozenFlags.add(param->frozen);
}

bool PluginWidget::isParamFrozen() const
{
    auto* param = getParam();
    return param != nullptr && param->frozen;
}

//==================================================================================================
void PluginWidget::setMidiLearnMode(bool on)
{
    // Learn mode disables every widget, but only a learnable parameter sets the mode flag and gets
    // the overlay.
    setEnabled(!on && getParam() != nullptr);
    if (auto* param = getParam(); param != nullptr && param->midiLearnable)
    {
        midiLearnMode = on;
        repaint();
    }
}

void PluginWidget::paint(juce::Graphics& g)
{
    // The base class draws nothing but the learn overlay, and only in learn mode for a learnable
    // parameter.
    if (!midiLearnMode || !midiLearnable)
        return;
    if (auto* methods = dynamic_cast<QuorinLookAndFeelMethods*>(&getLookAndFeel()))
        methods->drawPluginWidgetOverlay(g, *this, isMouseOverOrDragging(true), midiLearning);
}

void PluginWidget::mouseDown(const juce::MouseEvent&)
{
    valueBubble.reset();
    auto* param = getParam();
    // No new call-out opens while a learn is already running.
    if (midiLearnMode && midiLearnable && param != nullptr && param->midiLearnable && !midiLearning)
        openMidiLearnCallOut();
}

void PluginWidget::openMidiLearnCallOut()
{
    auto* param = getParam();
    if (midiMapper == nullptr)
        return;
    auto content = std::make_unique<MidiCCLearnComponent>(*midiMapper, param->id);
    // -1 is the mapper's answer for no mapping, so the content then starts with no controller
    // number.
    const int cc = midiMapper->getCcForParam(param->id);
    if (cc != -1)
        content->setCcNumber(cc);
    // Clearing the mapping ends this learn: the call-out closes and the parameter stops being the
    // learn target. The box deletes the content later, so the call is checked against the widget.
    content->onCleared = [safe = juce::Component::SafePointer<PluginWidget>(this)]
    {
        if (safe != nullptr)
            safe->closePopups();
    };

    // These are fallback sizes for a look-and-feel without the methods. A 400-pixel-wide widget
    // gives 80 by 20, because the minimums win over 40 by 10. A 1200-pixel one gives 120 by 30.
    int width = juce::jmax(80, juce::roundToInt(0.1f * (float)getWidth()));
    int height = juce::jmax(20, juce::roundToInt(0.025f * (float)getWidth()));
    if (auto* methods = dynamic_cast<QuorinLookAndFeelMethods*>(&getLookAndFeel()))
    {
        width = methods->getMidiLearnBoxWidth(*this);
        height = methods->getMidiLearnBoxHeight(*this);
    }
    content->setSize(juce::jmax(1, width), juce::jmax(1, height));

    juce::Rectangle<int> area;
    // Inside an editor the arrow targets the widget in editor coordinates and the box is placed in
    // the editor. Otherwise screen bounds are used.
    juce::Component* parent = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (parent != nullptr)
        area = parent->getLocalArea(this, getLocalBounds());
    else
        area = getScreenBounds();

    // The raw pointer is taken before ownership moves into the box.
    midiLearnContent = content.get();
    auto& box = MidiCCLearnComponent::launchCallOut(std::move(content), area, parent);
    box.setArrowSize(14.0f);
    // The box's deletion reaches componentBeingDeleted, which ends the learn however the box was
    // closed.
    callOutRegistration = listenToComponent(box, this);
    midiLearnCallOut = &box;
    midiLearning = true;
    processor.startMidiLearn(param->id);
    repaint();
}

void PluginWidget::componentBeingDeleted(juce::Component& component)
{
    // Only the current call-out's deletion ends the learn.
    if (&component != midiLearnCallOut.getComponent())
        return;
    callOutRegistration.reset();
    finishMidiLearn();
}

void PluginWidget::finishMidiLearn()
{
    // This can run from both closePopups and componentBeingDeleted; the flag makes the second call
    // do nothing.
    if (!midiLearning)
        return;
    midiLearning = false;
    processor.stopMidiLearn();
    repaint();
}

void PluginWidget::closePopups()
{
    if (auto* box = midiLearnCallOut.getComponent())
    {
        // The box is deleted later; the learn it started ends now, so that no stray controller is
        // learnt for this parameter once the call-out has gone.
        callOutRegistration.reset();
        if (auto* content = midiLearnContent.getComponent())
            content->detachFromMapper();
        // Exiting the modal state with 0 dismisses the box, and the pointer is cleared so a second
        // closePopups finds nothing to close.
        box->exitModalState(0);
        midiLearnCallOut = nullptr;
        finishMidiLearn();
    }
    valueBubble.reset();
}

//==================================================================================================
void PluginWidget::mouseEnter(const juce::MouseEvent&)
{
    repaint();
    // The repaint above still happens; a bubble needs the option on, a tooltip and an enabled
    // widget.
    if (!valueBubbleEnabled || getTooltip().isEmpty() || !isEnabled())
        return;
    if (valueBubble == nullptr)
    {
        // The bubble is created once per hover and waits out its delay before showing. Later
        // enters only refresh its text.
        valueBubble = std::make_unique<PopupBubbleComponent>(this);
        valueBubble->setLookAndFeel(tooltipBubbleLookAndFeel.get());
        // The widget also gets the bubble's mouse events, so an exit or click over the bubble
        // reaches the handlers here.
        valueBubble->addMouseListener(this, true);
        valueBubble->addToDesktop(0);
        valueBubble->showAfterDelay();
    }
    valueBubble->setText(getTooltip());
}

void PluginWidget::mouseExit(const juce::MouseEvent&)
{
    // Leaving the widget deletes the bubble, and the next enter builds a new one.
    valueBubble.reset();
    repaint();
}

void PluginWidget::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    // Not passed on: a wheel turn over a control must not scroll what holds it.
    if (valueBubbleEnabled && getTooltip().isNotEmpty() && valueBubble != nullptr)
        valueBubble->setText(getTooltip());
}

void PluginWidget::lookAndFeelChanged()
{
    // Three colours are copied from the widget's own settings or its look-and-feel into the
    // bubble's private look-and-feel, so the bubble matches the widget.
    for (int id : {(int)juce::BubbleComponent::backgroundColourId,
                   (int)juce::BubbleComponent::outlineColourId, (int)juce::TooltipWindow::textColourId})
        tooltipBubbleLookAndFeel->setColour(id, findOwnOrLookAndFeelColour(*this, id));
}
} // namespace quorin
