#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorin
{
/** A row of vertical bars edited by dragging across them: the pointer's height sets the bar under
    it, and a fast drag that skips bars sets them on the straight line between the two positions. */
class MultiSliderComponent : public juce::Component
{
public:
    using QuorinLookAndFeelMethods = MultiSliderComponentLookAndFeelMethods;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void barValueChanged(MultiSliderComponent* component, juce::Slider* bar, int barIndex) = 0;
        virtual void barDragStarted(MultiSliderComponent* component, juce::Slider* bar, int barIndex) = 0;
        virtual void barDragEnded(MultiSliderComponent* component, juce::Slider* bar, int barIndex) = 0;
    };

    /** Fewer than one bar makes one; the bars take values from minValue (bottom) to maxValue (top). */
    MultiSliderComponent(int numBars, float minValue = 0.0f, float maxValue = 1.0f);
    ~MultiSliderComponent() override;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    int getNumBars() const { return numBars; }
    juce::Slider* getBar(int index) const { return bars[index]; }
    float getMinValue() const { return minValue; }
    float getMaxValue() const { return maxValue; }
    int getDragIndex() const { return dragIndex; }

    /** The bar index under a pointer x, always a bar of the component. */
    int getBarIndexAt(float x) const;
    /** The value a pointer at that height gives. */
    float getValueForY(float y) const;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    struct DragState;

    void setBarFromY(int index, float y);
    void startDrag(int index);
    void endDrag();
    void updateOpacity();

    juce::ListenerList<Listener> listeners;
    juce::OwnedArray<juce::Slider> bars;
    int numBars;
    float minValue;
    float maxValue;
    std::unique_ptr<DragState> dragState;
    int dragIndex = -1;
    float lastDragY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultiSliderComponent)
};
} // namespace quorin
