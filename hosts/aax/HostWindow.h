#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quorin::aaxhost
{
// A top-level X11 window of the host, the native window a view container hands to an editor.
// It keeps its own connection to the display; without a display it is not available.
class HostWindow
{
public:
    HostWindow(int width, int height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool available() const { return window != 0; }
    // The window as a view container's native pointer (an X11 window identifier).
    void* nativePointer() const;

    struct Child
    {
        int width = 0, height = 0;
        bool mapped = false;
    };

    // The windows the plug-in put into this one, after the display has handled every request so
    // far (call after letting the plug-in dispatch its messages).
    std::vector<Child> children() const;

private:
    struct Display;
    std::unique_ptr<Display> display;
    unsigned long window = 0;
};
} // namespace quorin::aaxhost
