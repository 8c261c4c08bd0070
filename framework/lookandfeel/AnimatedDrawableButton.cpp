/*
 * Constructs the drawable button by passing the ImageFitted style to its animated base.
 */
#include "framework/lookandfeel/AnimatedDrawableButton.h"

namespace quorin
{
AnimatedDrawableButton::AnimatedDrawableButton(const juce::String& name)
    : LeftButtonAnimatedButton<juce::DrawableButton>(name, juce::DrawableButton::ImageFitted)
{
}
} // namespace quorin
