#include "framework/controls/AnimatedFilledPathButton.h"

namespace quorin
{
AnimatedFilledPathButton::AnimatedFilledPathButton(const juce::String& name, const juce::Path& normal,
                                                   const juce::Path& down, const juce::Path& over)
    : AnimatedComponent<FilledPathButton>(name, normal, down, over)
{
}

AnimatedFilledPathButton::AnimatedFilledPathButton(const juce::String& name, const juce::Path& path)
    : AnimatedComponent<FilledPathButton>(name, path)
{
}

void AnimatedFilledPathButton::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    FilledPathButton::mouseDown(event);
}
} // namespace quorin
