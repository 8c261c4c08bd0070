#pragma once

#include "framework/services/ForegroundService.h"

namespace quorin::test
{
/** The tool windows hide while another application is in front. On the test display (no window
    manager) that answer depends on where the focus was left, and a hide at one of the windows'
    timer ticks takes the window off screen for good: tests that need them shown count as in front. */
struct InFrontForeground final : ForegroundService
{
    bool isProcessInForeground() const override { return true; }
};
} // namespace quorin::test
