#pragma once

#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
/** A tabbed component, tabs at the top, whose tab buttons ease in and out of their hover look. */
class AnimatedTabbedComponent : public juce::TabbedComponent
{
public:
    AnimatedTabbedComponent();

protected:
    juce::TabBarButton* createTabButton(const juce::String& tabName, int tabIndex) override;
};
} // namespace quorin
