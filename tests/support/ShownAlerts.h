#pragma once

#include "framework/controls/LaunchFailureAlert.h"

#include <vector>

namespace quorin::test
{
/** The failure alerts on the desktop now, in the desktop's order. */
inline std::vector<LaunchFailureAlert*> shownLaunchFailureAlerts()
{
    std::vector<LaunchFailureAlert*> alerts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<LaunchFailureAlert*>(desktop.getComponent(i)))
            alerts.push_back(alert);
    return alerts;
}
} // namespace quorin::test
