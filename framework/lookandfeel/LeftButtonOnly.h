#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A button that the right mouse button leaves alone: a right-button press neither presses it nor
    clicks it (JUCE's buttons answer any mouse button). Taking the keyboard focus on that press
    would otherwise show the button down (JUCE reads any held button), and its release would click
    it. */
template <class ButtonType> class LeftButtonOnly : public ButtonType
{
public:
    template <typename... Args>
    explicit LeftButtonOnly(Args&&... args) : ButtonType(std::forward<Args>(args)...)
    {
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
