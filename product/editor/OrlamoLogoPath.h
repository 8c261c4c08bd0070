#pragma once

#include <juce_graphics/juce_graphics.h>

/** The delay's logo for the header's left logo button: three echoes fading into the product name,
    stored as JUCE path data. */
namespace OrlamoLogoPath
{
extern const unsigned char data[];
extern const int dataSize;

/** The logo as a path (non-zero winding). */
juce::Path load();
} // namespace OrlamoLogoPath
