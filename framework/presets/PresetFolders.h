#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Per-user application data folder; not created. */
juce::File getUserAppDataFolder();

/** All-users data / maker, created when missing. */
juce::File getCommonMakerFolder(const juce::String& maker);

/** Per-user data / maker, created when missing. */
juce::File getUserMakerFolder(const juce::String& maker);

/** All-users data / maker / product, created when missing. */
juce::File getCommonProductFolder(const juce::String& maker, const juce::String& product);

/** Per-user data / maker / product, created when missing. */
juce::File getUserProductFolder(const juce::String& maker, const juce::String& product);

/** Per-user data / maker / product / "presets", created when missing. */
juce::File getUserPresetsFolder(const juce::String& maker, const juce::String& product);

/** Returns the folder after creating it when nothing exists there. A failure is not reported:
    later file operations in the folder simply fail. */
juce::File ensureFolder(const juce::File& folder);
} // namespace quorin
