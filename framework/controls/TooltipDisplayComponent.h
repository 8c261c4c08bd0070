#pragma once

#include "framework/lookandfeel/ControlLookAndFeelMethods.h"
#include "framework/services/ForegroundService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** The footer's strip that shows the tooltip of the control under the pointer, polled every 40 ms.
    Text between "**" marks is drawn bold. */
class TooltipDisplayComponent : public juce::Component, public TooltipDisplayView, private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 40;

    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    /** Replaces the foreground test (the platform's by default); the service must outlive this. */
    void setForegroundService(const ForegroundService& service);

    const juce::String& getDisplayedText() const { return displayedText; }
    const juce::Font& getFont() const { return font; }
    const juce::AttributedString& getLayout() const { return layout; }

    /** Where the text is drawn: a margin of a third of the height (at most the width) on the left. */
    juce::Rectangle<float> getTextArea() const;

    /** One poll: reads the tooltip under the pointer and shows it when it changed. */
    void timerCallback() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

protected:
    /** The component under the desktop's main pointer; null for a touch source. */
    virtual juce::Component* findComponentUnderPointer() const;

private:
    juce::String findCandidateTooltip(juce::Component* underPointer) const;
    void rebuildLayout();
    /** Keeps the lines of the laid-out text that fit the height, the last one ending in "...". */
    void cutToTheLinesThatShow();

    juce::String displayedText;
    juce::Font font;
    juce::Component::SafePointer<juce::Component> lastComponent;
    juce::String lastTooltip;
    juce::AttributedString layout;
    /** The text laid out for the text area; rebuilt with the text and on resize, not on paint. */
    juce::TextLayout laidOut;
    const ForegroundService* foreground = &ForegroundService::system();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TooltipDisplayComponent)
};
} // namespace quorin
