#pragma once

#include "framework/controls/FilledPathButton.h"
#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
/** A filled-path button with a mouse animator; a right-button press does nothing. */
class AnimatedFilledPathButton : public AnimatedComponent<FilledPathButton>
{
public:
    AnimatedFilledPathButton(const juce::String& name, const juce::Path& normal, const juce::Path& down,
                             const juce::Path& over);
    AnimatedFilledPathButton(const juce::String& name, const juce::Path& path);

    void mouseDown(const juce::MouseEvent& event) override;
};
} // namespace quorin
