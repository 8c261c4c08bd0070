#include "product/editor/OrlamoLookAndFeel.h"

OrlamoLookAndFeel::OrlamoLookAndFeel()
{
    setThemeColours(true);
}

void OrlamoLookAndFeel::setThemeColours(bool light)
{
    juce::ignoreUnused(light);
}
