#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A title-bar button drawn as a round disc with its symbol: the toggled shape while the toggle
    state is on (a maximised window), else the normal shape. */
class QuorinLookAndFeel_DocumentWindowButton : public juce::Button
{
public:
    QuorinLookAndFeel_DocumentWindowButton(const juce::String& name, juce::Path normal, juce::Path toggled);

    void paintButton(juce::Graphics& g, bool isMouseOver, bool isDown) override;

private:
    juce::Path normalShape;
    juce::Path toggledShape;
};
} // namespace quorin
