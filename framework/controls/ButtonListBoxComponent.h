#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorin
{
/** One row of a buttons list box: a toggle button or a text button that toggles when clicked,
    animated on hover, whose toggle state is the row's selection. */
class ButtonListBoxComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int animationMs = 120;

    /** The button a row shows. */
    enum class Kind
    {
        toggleButton,
        textButton
    };

    ButtonListBoxComponent(const juce::String& text, Kind rowKind);
    ~ButtonListBoxComponent() override;

    juce::Button& getButton() { return *button; }

    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void buttonStateChanged(juce::Button*) override {}

    const Kind rowKind;
    int row = -1;

private:
    std::unique_ptr<juce::Button> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ButtonListBoxComponent)
};
} // namespace quorin
