#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Opens a web address or a file with the desktop's default application (xdg-open). The address
    travels as one argument, never through a shell, so no character in it can run a command. */
namespace SystemLauncher
{
/** False when the launcher could not be started. */
bool open(const juce::String& addressOrPath);
} // namespace SystemLauncher
} // namespace quorin
