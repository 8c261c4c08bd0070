#pragma once

#include "framework/controls/DisplayTextComponent.h"

namespace quorin
{
/** A page of usage tips for the tabbed tool window: every tip a bulleted paragraph of a read-only
    text block. The framework's own tips come first; a product adds its own at the front. */
class TipsComponent : public juce::Component
{
public:
    TipsComponent();

    /** Ignored when the tip is empty (a translation may drop it). */
    void addTip(const juce::String& tip, bool atFront = false, bool refresh = true);
    juce::String buildText();

    const juce::StringArray& getTips() const noexcept { return tips; }
    const juce::String& getText() const noexcept { return text; }
    DisplayTextComponent& getTextDisplay() noexcept { return textDisplay; }

    void resized() override;

    /** Text height as a fraction of the page height; 0 or less leaves the font alone. */
    float fontProportion = 0.0f;

private:
    DisplayTextComponent textDisplay;
    juce::StringArray tips;
    juce::String bullet;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TipsComponent)
};
} // namespace quorin
