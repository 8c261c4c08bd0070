#pragma once

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
/** A fitted-image drawable button with a mouse animator; a right-button press does nothing. */
class AnimatedDrawableButton : public AnimatedComponent<juce::DrawableButton>
{
public:
    explicit AnimatedDrawableButton(const juce::String& name = {});

    void mouseDown(const juce::MouseEvent& event) override;
};
} // namespace quorin
