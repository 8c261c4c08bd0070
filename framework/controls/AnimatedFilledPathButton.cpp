/*
 * Both constructors pass their arguments unchanged to LeftButtonAnimatedButton over
 * FilledPathButton: one with separate normal, down and over paths, the other with a single path.
 */
#include "framework/controls/AnimatedFilledPathButton.h"

namespace quorin
{
AnimatedFilledPathButton::AnimatedFilledPathButton(const juce::String& name, const juce::Path& normal,
                                                   const juce::Path& down, const juce::Path& over)
    : LeftButtonAnimatedButton<FilledPathButton>(name, normal, down, over)
{
}

AnimatedFilledPathButton::AnimatedFilledPathButton(const juce::String& name, const juce::Path& path)
    : LeftButtonAnimatedButton<FilledPathButton>(name, path)
{
}
} // namespace quorin
