#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
class PresetsBrowserTabbedComponent;

/** Told when the preset browser's current tab changes. */
class PresetsBrowserTabbedComponentListener
{
public:
    virtual ~PresetsBrowserTabbedComponentListener() = default;
    virtual void tabChanged(PresetsBrowserTabbedComponent* browser, int newTabIndex,
                            const juce::String& newTabName) = 0;
};
} // namespace quorin
