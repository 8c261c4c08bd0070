#pragma once

#include "framework/controls/PluginWidget.h"

#include <memory>

namespace quorin
{
/** A parameter shown by one button: an on/off switch (on at 0.5 and above), or a momentary push
    button that writes 1 then 0 in one undo step and one host gesture. */
class Toggle : public PluginWidget, public juce::Button::Listener
{
public:
    /** Takes ownership of the button. */
    Toggle(PluginProcessor& processor, const juce::String& parameterId, juce::Button* button);
    /** Around a new filled-path button of the path. */
    Toggle(PluginProcessor& processor, const juce::String& parameterId, const juce::Path& path);
    ~Toggle() override;

    /** Replaces the inner button (taking ownership) and listens to the parameter. */
    void setUpButton(juce::Button* button);
    /** True: on/off switch; false: momentary button. */
    void setInnerButtonFlag(bool clickToggles);

    juce::Button* getButton() const { return button.get(); }
    bool isClickToggle() const { return clicksToggle; }

    void resized() override;
    void colourChanged() override;
    void updateFromParam() override;
    void setTooltip(const juce::String& newTooltip) override;

    void buttonClicked(juce::Button* button) override;
    void buttonStateChanged(juce::Button*) override {}

    juce::String tooltipWhenOff;
    juce::String tooltipWhenOn;
    bool inverted = false;

private:
    std::unique_ptr<juce::Button> button;
    bool clicksToggle = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Toggle)
};
} // namespace quorin
