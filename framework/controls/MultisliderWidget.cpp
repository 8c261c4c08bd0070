/*
 * Binds each bar of a MultiSliderComponent to a processor parameter. A bar's drag reports open a
 * host gesture and an undo transaction for that bar, with a bubble showing its value, and each
 * value change is written to the bar's parameter. Parameter values come back through
 * updateFromParam, which clamps each one into the bars' range.
 */
#include "framework/controls/MultisliderWidget.h"

#include "framework/processor/PluginProcessor.h"

namespace quorin
{
MultisliderWidget::MultisliderWidget(PluginProcessor& p, const juce::StringArray& parameterIds,
                                     float minValue, float maxValue)
    : PluginWidget(p, parameterIds[0]), multiSlider(parameterIds.size(), minValue, maxValue)
{
    addAndMakeVisible(multiSlider);
    // Without the main parameter, nothing is bound or listened to.
    if (getParam() == nullptr)
        return;
    barParams.add(getParam());
    for (int i = 1; i < parameterIds.size(); ++i)
    {
        auto* param = p.getParam(parameterIds[i]);
        jassert(param != nullptr);
        if (param == nullptr)
        {
            // A bar without a parameter would write nowhere: the widget stays inert.
            barParams.clear();
            setEnabled(false);
            return;
        }
        params.add(param);
        barParams.add(param);
    }

    // The bars take the parameters' values before this widget starts listening to the bars.
    updateFromParam();
    multiSlider.addListener(this);
    listenToParam();
    // listenToParam covers the main parameter; each other parameter gets its own registration,
    // held until destruction.
    for (int i = 1; i < barParams.size(); ++i)
        barRegistrations.push_back(barParams[i]->addListener(this));
}

MultisliderWidget::~MultisliderWidget()
{
    stopListeningToParam();
    // This must happen before the member slider is destroyed, because its destructor ends any drag
    // and would otherwise call back into this widget.
    multiSlider.removeListener(this);
    // A drag still open when the widget goes still has its gesture ended, so the host is not left
    // inside one.
    if (auto* param = barParam(draggedBar))
        processor.endParameterGesture(param);
    barBubble.reset();
}

void MultisliderWidget::enablementChanged()
{
    multiSlider.setInterceptsMouseClicks(isEnabled(), isEnabled());
}

void MultisliderWidget::resized()
{
    multiSlider.setBounds(getLocalBounds());
}

void MultisliderWidget::paramChangedOnAnyThread(Param*, double, double, int) {}

void MultisliderWidget::updateFromParam()
{
    const float low = multiSlider.getMinValue(), high = multiSlider.getMaxValue();
    for (int i = 0; i < barParams.size() && i < multiSlider.getNumBars(); ++i)
    {
        float v = (float)barParams[i]->getValue();
        // Example: with bars from 0 to 1, a parameter at 1.5 shows as 1.
        v = v < low ? low : (v > high ? high : v);
        multiSlider.getBar(i)->setValue(v, juce::sendNotificationAsync);
        multiSlider.repaint();
    }
}

void MultisliderWidget::barDragStarted(MultiSliderComponent*, juce::Slider* bar, int barIndex)
{
    auto* param = barParam(barIndex);
    if (param == nullptr)
        return;
    // A new transaction here makes the writes of this drag one undo step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    // Kept so the destructor can end the gesture if the widget goes mid-drag.
    draggedBar = barIndex;
    processor.beginParameterGesture(param);

    barBubble = std::make_unique<PopupBubbleComponent>(bar);
    barBubble->setText(bar->getTextFromValue(bar->getValue()));
    // The bubble is shown as a window of its own on the desktop.
    barBubble->addToDesktop(0);
    barBubble->setVisible(true);
}

void MultisliderWidget::barValueChanged(MultiSliderComponent*, juce::Slider* bar, int barIndex)
{
    // Bars passed over by a fast drag also land here, outside any gesture.
    if (auto* param = barParam(barIndex))
        param->setValue(bar->getValue(), ChangeSource::widget, undoManager);
    if (barBubble != nullptr)
        barBubble->setText(bar->getTextFromValue(bar->getValue()));
}

void MultisliderWidget::barDragEnded(MultiSliderComponent*, juce::Slider*, int barIndex)
{
    barBubble.reset();
    if (auto* param = barParam(barIndex))
        processor.endParameterGesture(param);
    // Only the bar recorded at the start clears draggedBar.
    if (barIndex == draggedBar)
        draggedBar = -1;
}
} // namespace quorin
