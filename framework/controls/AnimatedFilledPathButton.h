#pragma once

#include "framework/controls/FilledPathButton.h"
#include "framework/lookandfeel/LeftButtonAnimatedButton.h"

namespace quorin
{
/** A filled-path button with a mouse animator; the right mouse button does nothing to it. */
class AnimatedFilledPathButton : public LeftButtonAnimatedButton<FilledPathButton>
{
public:
    AnimatedFilledPathButton(const juce::String& name, const juce::Path& normal, const juce::Path& down,
                             const juce::Path& over);
    AnimatedFilledPathButton(const juce::String& name, const juce::Path& path);
};
} // namespace quorin
