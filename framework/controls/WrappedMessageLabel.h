#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorin
{
/** A label for a message that must be read whole (a question, a failure and its reason): the text
    wraps over as many lines as its bounds hold, long runs such as paths broken where they must be,
    in its font or a smaller one down to a legible least size. A text that does not fit even then
    loses its middle (mostly a path), never its start or its end, where the reason stands. */
class WrappedMessageLabel : public juce::Label
{
public:
    /** The smallest font height a message is drawn at, before its middle is cut. */
    static constexpr float leastFontHeight = 9.0f;

    struct Fit
    {
        juce::Font font;
        /** The text as drawn: its long runs broken into lines, its middle cut when needed. */
        juce::String text;
        /** Whether the whole text shows. */
        bool whole = true;
    };

    /** How a text shows in an area with a font at most as large as the given one. */
    static Fit fit(const juce::String& text, const juce::Font& font, juce::Rectangle<float> area);

    /** The height the text takes, wrapped at the width in the font. */
    static float heightOf(const juce::String& brokenText, const juce::Font& font, float width);

    using juce::Label::Label;

    /** The fit of the label's own text in its bounds. */
    Fit currentFit() const;

    void paint(juce::Graphics& g) override;

private:
    struct CachedFit
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        Fit fit;
    };
    mutable std::optional<CachedFit> cache;
};
} // namespace quorin
