#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A small text bubble pointing at its owner: a widget's hover bubble, or a value shown at a point.
    Message thread only. */
class PopupBubbleComponent : public juce::BubbleComponent, private juce::Timer
{
public:
    using QuorinLookAndFeelMethods = PopupBubbleComponentLookAndFeelMethods;

    static constexpr int showDelayMs = 200;

    explicit PopupBubbleComponent(juce::Component* owner);
    ~PopupBubbleComponent() override;

    /** Shows the bubble once the delay has passed. */
    void showAfterDelay();
    /** Shows the text and points at the owner from 10 pixels away. */
    void setText(const juce::String& newText);
    /** Shows the text and points at one pixel at the position, with no arrow. */
    void showAt(juce::Point<int> position, const juce::String& newText);

    const juce::String& getText() const { return text; }
    const juce::Font& getFont() const { return font; }
    bool isShown() const { return shown; }

    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;

    void timerCallback() override;

private:
    QuorinLookAndFeelMethods* findMethods();

    juce::Component* const owner;
    juce::Font font;
    juce::String text;
    bool shown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PopupBubbleComponent)
};
} // namespace quorin
