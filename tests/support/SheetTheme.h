#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace quorin::test
{
/** The dark and light colours that the framework's picture sheets draw their widgets in. */
struct SheetTheme
{
    const char* name;
    juce::Colour background, text, track, field, accent, outline;
    juce::Colour well, disc, frozen; // tick-box well, indicator disc, frozen accent
};

inline const SheetTheme darkSheetTheme{"dark",
                                       juce::Colour(0xFF202124),
                                       juce::Colour(0xFFD0D0D0),
                                       juce::Colour(0xFF1A1A1A),
                                       juce::Colour(0xFF2C2D30),
                                       juce::Colour(0xFF94B3D4),
                                       juce::Colour(0xFF555555),
                                       juce::Colour(0xFF121212),
                                       juce::Colour(0xFF333333),
                                       juce::Colour(0xFF0088EE)};
inline const SheetTheme lightSheetTheme{"light",
                                        juce::Colour(0xFFEDEDED),
                                        juce::Colour(0xFF202020),
                                        juce::Colour(0xFFC4C4C4),
                                        juce::Colour(0xFFFFFFFF),
                                        juce::Colour(0xFF3D6FA8),
                                        juce::Colour(0xFFA0A0A0),
                                        juce::Colour(0xFFDADADA),
                                        juce::Colour(0xFFFAFAFA),
                                        juce::Colour(0xFF0088EE)};
inline const std::array<const SheetTheme*, 2> sheetThemes{&darkSheetTheme, &lightSheetTheme};

/** Whether anything other than the background colour was drawn in the area (every other pixel
    of every other row is looked at). */
inline bool drawsInside(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    for (int y = area.getY(); y < area.getBottom(); y += 2)
        for (int x = area.getX(); x < area.getRight(); x += 2)
            if (image.getPixelAt(x, y) != background)
                return true;
    return false;
}
} // namespace quorin::test
