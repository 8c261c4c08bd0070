#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quorin::host::test
{
/** The preset folder of Sorvel's user bank in the test's home, where the plug-in lists the user's
    presets and "MIDI Programs". */
inline juce::File sorvelUserPresets()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const auto base = config != nullptr && *config != 0
                          ? juce::File(juce::String(config))
                          : juce::File(juce::String(std::getenv("HOME"))).getChildFile(".config");
    return base.getChildFile("Brenvo/sorvel/presets");
}
} // namespace quorin::host::test
