#pragma once

#include "framework/lookandfeel/LeftButtonAnimatedButton.h"

namespace quorin
{
/** A fitted-image drawable button with a mouse animator; the right mouse button does nothing to it. */
class AnimatedDrawableButton : public LeftButtonAnimatedButton<juce::DrawableButton>
{
public:
    explicit AnimatedDrawableButton(const juce::String& name = {});
};
} // namespace quorin
