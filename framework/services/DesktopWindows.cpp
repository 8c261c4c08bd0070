// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/DesktopWindows.h"
#include "framework/services/XErrorTrap.h"

#include <algorithm>

namespace quorin
{
namespace
{
/** The windows from one up to the top-level window (the root and a gone window excluded). */
std::vector<unsigned long> withAncestors(const DesktopWindows& desktop, unsigned long window)
{
    std::vector<unsigned long> chain;
    // A bound in case a window tree changes under the walk.
    for (int depth = 0; window != 0 && depth < 64; ++depth)
    {
        const auto parent = desktop.parentOf(window);
        if (parent == 0)
            break;
        chain.push_back(window);
        window = parent;
    }
    return chain;
}

/** The X desktop of JUCE's display; every call goes through JUCE's (trapped) table of X functions. */
class XDesktop final : public DesktopWindows
{
public:
    explicit XDesktop(::Display* displayToAsk)
        : display(displayToAsk), x(*juce::X11Symbols::getInstance()), root(x.xDefaultRootWindow(display))
    {
    }

    std::optional<unsigned long> activeWindow() const override
    {
        // A window manager that has gone leaves its properties on the root: only a live one's
        // check window names itself.
        const auto check = x.xInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        const auto active = x.xInternAtom(display, "_NET_ACTIVE_WINDOW", True);
        if (check == None || active == None)
            return std::nullopt;
        const auto checkWindow = cardinal(root, check, XA_WINDOW);
        if (!checkWindow.has_value() || cardinal((::Window)*checkWindow, check, XA_WINDOW) != checkWindow)
            return std::nullopt;
        const auto value = cardinal(root, active, XA_WINDOW);
        if (!value.has_value())
            return std::nullopt;
        return (unsigned long)*value;
    }

    unsigned long focusWindow() const override
    {
        ::Window focus = 0;
        int revert = 0;
        x.xGetInputFocus(display, &focus, &revert);
        return focus == PointerRoot ? 0 : focus;
    }

    unsigned long parentOf(unsigned long window) const override
    {
        ::Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (x.xQueryTree(display, window, &rootOfTree, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            x.xFree(children);
        return parent;
    }

    long processOf(unsigned long window) const override
    {
        const auto atom = x.xInternAtom(display, "_NET_WM_PID", True);
        return atom == None ? 0 : cardinal(window, atom, XA_CARDINAL).value_or(0);
    }

    std::vector<unsigned long> ownWindows() const override
    {
        std::vector<unsigned long> windows;
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                windows.push_back((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
        return windows;
    }

private:
    /** A property holding one 32-bit value; none when it is missing or the window is gone. */
    std::optional<long> cardinal(::Window window, Atom property, Atom type) const
    {
        Atom actualType = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const auto status = x.xGetWindowProperty(display, window, property, 0, 1, False, type, &actualType,
                                                 &format, &items, &remaining, &data);
        std::optional<long> value;
        if (status == Success && actualType == type && format == 32 && items == 1 && data != nullptr)
            value = *reinterpret_cast<const long*>(data);
        if (data != nullptr)
            x.xFree(data);
        return value;
    }

    ::Display* display;
    juce::X11Symbols& x;
    ::Window root;
};

} // namespace

bool DesktopWindows::ownedBy(long processId) const
{
    // A window manager names the active top-level window; without one the focus may sit in any
    // window of an application, so the windows that hold it count too.
    const auto active = activeWindow();
    const auto candidates =
        active.has_value() ? std::vector<unsigned long>{*active} : withAncestors(*this, focusWindow());
    if (candidates.empty() || candidates.front() == 0)
        return false;

    for (const auto window : candidates)
        if (processOf(window) == processId)
            return true;
    for (const auto own : ownWindows())
        for (const auto holder : withAncestors(*this, own))
            if (std::find(candidates.begin(), candidates.end(), holder) != candidates.end())
                return true;
    return false;
}

std::unique_ptr<DesktopWindows> DesktopWindows::ofJuceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || !XErrorTrap::protect())
        return nullptr;
    return std::make_unique<XDesktop>(display);
}
} // namespace quorin
