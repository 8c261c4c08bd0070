#pragma once

#include "framework/lookandfeel/QuorinLookAndFeel.h"

namespace quorin
{
/** Turns a slider into a number box: no track, thumb or knob, only the value text, in a colour that
    follows the mouse. Dragging the number drags the slider. */
class NumberSliderLookAndFeel : public QuorinLookAndFeel
{
public:
    /** The number: passes every mouse gesture on to its slider, whatever the slider's style. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        void mouseEnter(const juce::MouseEvent& event) override;
        void mouseExit(const juce::MouseEvent& event) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;
        void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void resized() override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* findSlider() const { return findParentComponentOfClass<juce::Slider>(); }
    };

    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawLinearSlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider::SliderStyle,
                          juce::Slider&) override
    {
    }
    void drawRotarySlider(juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
};
} // namespace quorin
