#pragma once

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
/** An animated button that the right mouse button leaves alone: a right-button press neither
    presses it, clicks it nor animates it. Taking the keyboard focus on that press would otherwise
    show the button down (JUCE reads any held button), and its release would click it. */
template <class ButtonType> class LeftButtonAnimatedButton : public AnimatedComponent<ButtonType>
{
public:
    template <typename... Args>
    explicit LeftButtonAnimatedButton(Args&&... args)
        : AnimatedComponent<ButtonType>(std::forward<Args>(args)...)
    {
        this->animator.setIgnoresRightButton(true);
    }

    void mouseDown(const juce::MouseEvent& event) override
    {
        if (!ignores(event))
            ButtonType::mouseDown(event);
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        if (!ignores(event))
            ButtonType::mouseDrag(event);
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        if (!ignores(event))
            ButtonType::mouseUp(event);
    }

private:
    bool ignores(const juce::MouseEvent& event)
    {
        if (!event.mods.isRightButtonDown())
            return false;
        this->setState(this->isMouseOver(true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
        return true;
    }
};
} // namespace quorin
