#pragma once

#include "framework/controls/MultiSliderComponent.h"
#include "framework/controls/PluginWidget.h"
#include "framework/core/ListenerRegistration.h"

#include <memory>
#include <vector>

namespace quorin
{
/** A row of bars, bar i bound to parameter i of the widget. Each bar drag is one undo step inside one
    host gesture of that bar's parameter; a bubble shows the bar's value while it is dragged. */
class MultisliderWidget : public PluginWidget, public MultiSliderComponent::Listener
{
public:
    /** The first parameter is the widget's main parameter; the bars span minValue to maxValue. */
    MultisliderWidget(PluginProcessor& processor, const juce::StringArray& parameterIds, float minValue,
                      float maxValue);
    ~MultisliderWidget() override;

    MultiSliderComponent& getMultiSlider() { return multiSlider; }
    PopupBubbleComponent* getBarBubble() const { return barBubble.get(); }

    /** While disabled (MIDI learn) clicks fall through to the widget. */
    void enablementChanged() override;

    // PluginWidget
    void resized() override;
    void paramChangedOnAnyThread(Param* param, double value, double normalisedValue, int source) override;
    void updateFromParam() override;

    // MultiSliderComponent::Listener
    void barValueChanged(MultiSliderComponent* component, juce::Slider* bar, int barIndex) override;
    void barDragStarted(MultiSliderComponent* component, juce::Slider* bar, int barIndex) override;
    void barDragEnded(MultiSliderComponent* component, juce::Slider* bar, int barIndex) override;

private:
    Param* barParam(int index) const
    {
        return juce::isPositiveAndBelow(index, params.size()) ? params[index] : nullptr;
    }

    MultiSliderComponent multiSlider;
    juce::Array<Param*> barParams;
    std::unique_ptr<PopupBubbleComponent> barBubble;
    int draggedBar = -1;
    std::vector<ListenerRegistration> barRegistrations; // last: removed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultisliderWidget)
};
} // namespace quorin
