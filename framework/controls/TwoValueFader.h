#pragma once

#include "framework/controls/PluginWidget.h"
#include "framework/controls/QuorinSlider.h"
#include "framework/core/ListenerRegistration.h"

#include <atomic>
#include <memory>

namespace quorin
{
/** A two-thumb slider bound to a minimum and a maximum parameter, with an editable value label under
    each end. The minimum parameter is the widget's main parameter. A thumb drag is one undo step
    inside one host gesture of the dragged thumb's parameter. */
class TwoValueFader : public PluginWidget,
                      public TwoValueFaderView,
                      public juce::Slider::Listener,
                      public juce::Label::Listener
{
public:
    TwoValueFader(PluginProcessor& processor, const juce::String& minParameterId,
                  const juce::String& maxParameterId);
    ~TwoValueFader() override;

    QuorinSlider* getSlider() const { return slider.get(); }
    /** 0 for the minimum, 1 for the maximum; null before the look-and-feel made them. */
    juce::Label* getValueLabel(int index) const;
    Param* getMinParam() const { return minParam; }
    Param* getMaxParam() const { return maxParam; }
    bool isDragInProgress() const { return dragInProgress; }

    /** While disabled (MIDI learn) clicks fall through to the widget. */
    void enablementChanged() override;

    // PluginWidget
    void lookAndFeelChanged() override;
    void resized() override;
    void paramChangedOnAnyThread(Param* param, double value, double normalisedValue, int source) override;
    void updateFromParam() override;

    // juce::Slider::Listener
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    // juce::Label::Listener
    void labelTextChanged(juce::Label* label) override;

private:
    void writeParams();
    void updateLabels();
    Param* paramOfThumb(int thumb) const { return thumb == 1 ? minParam : maxParam; }

    std::unique_ptr<QuorinSlider> slider;
    std::unique_ptr<juce::Label> valueLabels[2];
    Param* minParam = nullptr;
    Param* maxParam = nullptr;
    bool dragInProgress = false;
    int draggedThumb = 0;
    /** The thumb whose parameter changed last, for the hover text; written on any thread. */
    std::atomic<int> lastChangedThumb{1};
    // Reset first in the destructor with the main parameter's: both call back on the audio thread.
    ListenerRegistration maxParamRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TwoValueFader)
};
} // namespace quorin
