#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace quorin
{
/** What the Linux foreground test asks of the X desktop; tests give a fake. Windows are X window
    ids, 0 for none. */
class DesktopWindows
{
public:
    virtual ~DesktopWindows() = default;

    /** The window the window manager announces as active; none when no live window manager announces one. */
    virtual std::optional<unsigned long> activeWindow() const = 0;
    /** The window with the keyboard focus. */
    virtual unsigned long focusWindow() const = 0;
    /** 0 for the root window and for a window that is gone. */
    virtual unsigned long parentOf(unsigned long window) const = 0;
    /** The process the window's client announces (_NET_WM_PID), 0 when it announces none. */
    virtual long processOf(unsigned long window) const = 0;
    /** The windows of this library's own components (the editor, tool windows). */
    virtual std::vector<unsigned long> ownWindows() const = 0;

    /** Whether the process owns the active window: the window (or, without a window manager, a
        window that holds the focus window) announces the process, or holds one of the process's
        windows, as a host's window holds the editor. */
    bool ownedBy(long processId) const;

    /** The desktop of JUCE's X display, its errors trapped; null without a display. Message thread. */
    static std::unique_ptr<DesktopWindows> ofJuceDisplay();
};
} // namespace quorin
