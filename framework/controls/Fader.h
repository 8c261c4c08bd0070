#pragma once

#include "framework/controls/PluginWidget.h"
#include "framework/controls/QuorinSlider.h"

#include <memory>

namespace quorin
{
/** A knob or fader bound to a parameter: its value text comes from the parameter, every drag is one
    undo step inside one host gesture, and a double click or Alt-click resets to the default. */
class Fader : public PluginWidget, public juce::Slider::Listener
{
public:
    Fader(PluginProcessor& processor, const juce::String& parameterId);
    Fader(PluginProcessor& processor, Param* param);
    ~Fader() override;

    /** Installs the slider (a new linear one when null) and sets it up for the parameter. */
    void setUpSlider(Param* param, QuorinSlider* slider);
    void setPopupDisplayEnabled(bool showOnDrag, bool showOnHover, juce::Component* parentForPopup);
    void setNumDecimalPlacesToDisplay(int decimals);
    void setRange(double minimum, double maximum, double interval);

    /** Null only for a widget whose parameter is unknown. */
    QuorinSlider* getSlider() const { return slider.get(); }
    bool isDragInProgress() const { return dragInProgress; }

    void enablementChanged() override;
    void resized() override;
    void updateFromParam() override;
    void setTooltip(const juce::String& newTooltip) override;

    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    /** Decimals of the value text for a step, as the step is stored in single precision. */
    static int decimalsForStep(double step);

private:
    void setUp();

    bool savedInterceptsMouseClicks = true;
    bool savedInterceptsChildMouseClicks = true;
    std::unique_ptr<QuorinSlider> slider;
    bool dragInProgress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Fader)
};
} // namespace quorin
