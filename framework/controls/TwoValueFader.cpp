/*
 * Binds a two-thumb horizontal slider to a pair of parameters, the lower and the upper end, with
 * an editable label under each end. Parameter changes arrive through updateFromParam, which moves
 * both thumbs without notification and refreshes the labels. Slider moves go through writeParams,
 * which writes both parameters and opens a host gesture of its own only outside a drag. A drag
 * opens one undo transaction and one gesture on the dragged thumb's parameter, and that gesture is
 * closed when the drag ends or the widget is destroyed. If either parameter is missing, the widget
 * is disabled and no slider is made, and the methods check for the missing slider.
 */
#include "framework/controls/TwoValueFader.h"

#include "framework/controls/Fader.h"
#include "framework/processor/PluginProcessor.h"

#include <cmath>

namespace quorin
{
TwoValueFader::TwoValueFader(PluginProcessor& p, const juce::String& minParameterId,
                             const juce::String& maxParameterId)
    : PluginWidget(p, minParameterId)
{
    minParam = getParam();
    maxParam = p.getParam(maxParameterId);
    jassert(maxParam != nullptr);
    if (minParam == nullptr || maxParam == nullptr)
    {
        setEnabled(false);
        return;
    }
    params.add(maxParam);

    slider = std::make_unique<QuorinSlider>(minParam);
    slider->setSliderStyle(juce::Slider::TwoValueHorizontal);
    slider->setName(minParam->id + "Slider");
    slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider->setTextValueSuffix(minParam->unit);
    // The slider spans both ranges together: a minimum of 0 to 10 and a maximum of 5 to 20 give
    // one track from 0 to 20, stepped by the minimum's step.
    slider->setRange(juce::jmin((float)minParam->minimum, (float)maxParam->minimum),
                     juce::jmax((float)minParam->maximum, (float)maxParam->maximum), (float)minParam->step);
    if ((float)minParam->step > 0.0f)
    {
        const int decimals = Fader::decimalsForStep(minParam->step);
        slider->numDecimals = decimals;
        slider->setNumDecimalPlacesToDisplay(juce::jmax(0, decimals));
    }
    slider->setSkewFactor(minParam->skew, false);
    slider->minThumbTooltip = minParam->name;
    slider->maxThumbTooltip = maxParam->name;
    addAndMakeVisible(*slider);
    slider->addMouseListener(this, true);
    slider->addListener(this);

    // The labels are made here, before updateFromParam, so the first update fills in their text.
    lookAndFeelChanged();
    updateFromParam();

    listenToParam();
    maxParamRegistration = maxParam->addListener(this);
}

TwoValueFader::~TwoValueFader()
{
    // Listening to both parameters stops first, before the slider and labels that the callbacks
    // update are released.
    stopListeningToParam();
    maxParamRegistration.reset();
    // The gesture is closed on the parameter that opened it.
    if (dragInProgress)
    {
        dragInProgress = false;
        processor.endParameterGesture(paramOfThumb(draggedThumb));
    }
    if (slider != nullptr)
    {
        slider->removeMouseListener(this);
        slider->removeListener(this);
    }
    for (auto& label : valueLabels)
        if (label != nullptr)
        {
            label->removeListener(this);
            label->removeMouseListener(this);
            label.reset();
        }
    slider.reset();
}

juce::Label* TwoValueFader::getValueLabel(int index) const
{
    return juce::isPositiveAndBelow(index, 2) ? valueLabels[index].get() : nullptr;
}

void TwoValueFader::lookAndFeelChanged()
{
    PluginWidget::lookAndFeelChanged();
    if (slider == nullptr)
        return;

    for (auto& label : valueLabels)
    {
        juce::String text, tooltip;
        if (label != nullptr)
        {
            text = label->getText();
            tooltip = label->getTooltip();
            label->removeListener(this);
            label->removeMouseListener(this);
        }
        // Each label is rebuilt as the new look-and-feel's slider text box and keeps its old text
        // and tooltip. It takes clicks only while the widget is enabled.
        label.reset(getLookAndFeel().createSliderTextBox(*slider));
        label->setText(text, juce::dontSendNotification);
        label->setTooltip(tooltip);
        label->setEditable(true, false, false);
        label->setWantsKeyboardFocus(true);
        label->addListener(this);
        label->addMouseListener(this, false);
        label->setInterceptsMouseClicks(isEnabled(), isEnabled());
        addAndMakeVisible(*label);
    }
    resized();
}

void TwoValueFader::enablementChanged()
{
    const bool enabled = isEnabled();
    if (slider != nullptr)
        slider->setInterceptsMouseClicks(enabled, enabled);
    for (auto& label : valueLabels)
        if (label != nullptr)
            label->setInterceptsMouseClicks(enabled, enabled);
}

void TwoValueFader::resized()
{
    if (slider == nullptr)
        return;
    const int W = getWidth(), H = getHeight();
    const float w = (float)W, h = (float)H;
    if (valueLabels[0] == nullptr || valueLabels[1] == nullptr)
    {
        slider->setBounds(getLocalBounds());
        return;
    }

    // The slider takes the band from 10% to 60% of the height, and the labels take the band from
    // 50% to 90%, each a third of the width at its own side. At 300 by 100, the slider sits at y
    // 10 and is 50 high, and the labels are 99 wide at x 0 and x 201.
    slider->setBounds(0, juce::roundToInt(0.1f * h), W, juce::jmin(H, juce::roundToInt(0.5f * h)));
    const int labelY = juce::roundToInt(0.5f * h);
    const int labelH = juce::roundToInt(0.4f * h);
    const int w0 = juce::jmin(W, juce::roundToInt(0.33f * w));
    const int w1 = juce::jmin(W - w0, juce::roundToInt(0.33f * w));
    valueLabels[0]->setBounds(0, labelY, w0, labelH);
    valueLabels[1]->setBounds(W - w1, labelY, w1, labelH);

    const juce::Justification justifications[2] = {juce::Justification::topLeft,
                                                   juce::Justification::topRight};
    // Justification is set and repainted only when it differs, so a layout pass leaves unchanged
    // labels alone.
    for (int i = 0; i < 2; ++i)
        if (valueLabels[i]->getJustificationType() != justifications[i])
        {
            valueLabels[i]->setJustificationType(justifications[i]);
            valueLabels[i]->repaint();
        }
}

void TwoValueFader::paramChangedOnAnyThread(Param* param, double, double, int)
{
    // Any thread: only remember which end moved; the text is built by updateFromParam.
    if (isValueBubbleEnabled())
        lastChangedThumb = param == maxParam ? 2 : 1;
}

void TwoValueFader::updateFromParam()
{
    if (slider == nullptr)
        return;
    // Without nudging, a thumb stops at the other one: the end moving away from it goes first.
    const double newMin = minParam->getValue(), newMax = maxParam->getValue();
    // Going from 2..4 to 6..8 raises the maximum to 8 before moving the minimum to 6, because a
    // minimum set first would stop at 4. Going down to 0..1, the minimum moves first.
    if (newMin > slider->getMaxValue())
    {
        slider->setMaxValue(newMax, juce::dontSendNotification, false);
        slider->setMinValue(newMin, juce::dontSendNotification, false);
    }
    else
    {
        slider->setMinValue(newMin, juce::dontSendNotification, false);
        slider->setMaxValue(newMax, juce::dontSendNotification, false);
    }
    updateLabels();
    if (isValueBubbleEnabled())
        setTooltip(slider->getTextFromValue(paramOfThumb(lastChangedThumb.load())->getValue()));
}

void TwoValueFader::updateLabels()
{
    if (valueLabels[0] == nullptr || valueLabels[1] == nullptr)
        return;
    valueLabels[0]->setText(slider->getTextFromValue(minParam->getValue()), juce::dontSendNotification);
    valueLabels[1]->setText(slider->getTextFromValue(maxParam->getValue()), juce::dontSendNotification);
}

void TwoValueFader::writeParams()
{
    const double values[2] = {slider->getMinValue(), slider->getMaxValue()};
    for (int thumb : {1, 2})
    {
        auto* param = paramOfThumb(thumb);
        const double value = values[thumb - 1];
        // Outside a drag (a typed value) each changed parameter gets its own host gesture.
        // (the parameter itself ignores changes below a quarter step).
        const bool ownGesture = !dragInProgress && std::abs(value - param->getValue()) > 0.25 * param->step;
        // With a step of 1, a parameter at 3 and a slider value of 3.2 differ by 0.2, which is
        // under 0.25, so no gesture is opened around that write.
        if (ownGesture)
            processor.beginParameterGesture(param);
        param->setValue(value, ChangeSource::widget, undoManager);
        if (ownGesture)
            processor.endParameterGesture(param);
    }
}

void TwoValueFader::sliderValueChanged(juce::Slider*)
{
    // The labels are refreshed after the write, from the parameters rather than from the slider.
    writeParams();
    updateLabels();
}

void TwoValueFader::sliderDragStarted(juce::Slider*)
{
    dragInProgress = true;
    // Each drag starts a new undo transaction, so the whole drag undoes as one step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    // Thumb 1 is the lower end, and any other report counts as the upper end.
    draggedThumb = slider->getThumbBeingDragged() == 1 ? 1 : 2;
    processor.beginParameterGesture(paramOfThumb(draggedThumb));
}

void TwoValueFader::sliderDragEnded(juce::Slider*)
{
    // A two-value slider reports its changes asynchronously: the last one is written here, inside
    // the gesture, rather than after it.
    writeParams();
    updateLabels();
    // The flag is cleared only after the final write, so that write stays inside the drag's
    // gesture instead of opening its own.
    dragInProgress = false;
    processor.endParameterGesture(paramOfThumb(draggedThumb));
}

void TwoValueFader::labelTextChanged(juce::Label* label)
{
    if (slider == nullptr)
        return;
    const int index = label == valueLabels[0].get() ? 0 : (label == valueLabels[1].get() ? 1 : -1);
    if (index < 0)
        return;
    // Typed text is parsed and snapped to the slider's step before it is compared with the thumb.
    const double v = slider->snapValue(slider->getValueFromText(label->getText()), juce::Slider::notDragging);
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    // The change is reported asynchronously, so sliderValueChanged writes it later, outside any
    // drag, and therefore inside its own gesture.
    if (index == 0 && v != slider->getMinValue())
        slider->setMinValue(v, juce::sendNotificationAsync, false);
    else if (index == 1 && v != slider->getMaxValue())
        slider->setMaxValue(v, juce::sendNotificationAsync, false);
    else
        updateLabels(); // an unchanged value shows its own text again
}
} // namespace quorin
