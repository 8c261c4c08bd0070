#pragma once

#include <juce_core/juce_core.h>

namespace quorin
{
/** Whether the plug-in's process owns the window that has the desktop's focus. Behind an interface
    so that tests can decide it; the hover displays show nothing while another application is in front. */
class ForegroundService
{
public:
    virtual ~ForegroundService() = default;

    virtual bool isProcessInForeground() const = 0;

    /** The platform's answer (on Linux the host's windows count, see DesktopWindows); process-wide. */
    static const ForegroundService& system();
};
} // namespace quorin
