#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
AnimatedDrawableButton::AnimatedDrawableButton(const juce::String& name)
    : AnimatedComponent<juce::DrawableButton>(name, juce::DrawableButton::ImageFitted)
{
}

void AnimatedDrawableButton::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    juce::DrawableButton::mouseDown(event);
}
} // namespace quorin
