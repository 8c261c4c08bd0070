/*
 * Creates tab buttons that carry their own animator, attached with a 120 ms phase duration, so the
 * drawing style can ease each tab's hover look.
 */
#include "framework/lookandfeel/AnimatedTabbedComponent.h"

namespace quorin
{
AnimatedTabbedComponent::AnimatedTabbedComponent() : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
}

juce::TabBarButton* AnimatedTabbedComponent::createTabButton(const juce::String& tabName, int)
{
    auto* button = new AnimatedTabBarButton(tabName, getTabbedButtonBar());
    button->setWantsKeyboardFocus(false);
    button->animator.attachTo(button, 120);
    return button;
}
} // namespace quorin
