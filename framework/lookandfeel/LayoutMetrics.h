#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pixel arithmetic the look-and-feels' layouts share: lengths scale with the editor and land on
    whole pixels by one rule everywhere. */
namespace quorin::metrics
{
/** The nearest whole pixel. */
inline int rnd(float value)
{
    return juce::roundToInt(value);
}

/** The whole pixels of a length, its fraction dropped. */
inline int truncated(float value)
{
    return static_cast<int>(value);
}

/** The width the button's look-and-feel asks for its text at the height. */
inline int widthToFitText(juce::TextButton& button, int height)
{
    return button.getLookAndFeel().getTextButtonWidthToFitText(button, height);
}
} // namespace quorin::metrics
