#pragma once

#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <functional>
#include <optional>

namespace quorin::test
{
/** Real input on the test display through the X server's XTEST extension: the server moves the
    pointer and presses buttons and keys as a user's devices would, and JUCE reads the events from
    its own connection, window manager and focus rules included. Every step pumps the message loop
    for a while, so JUCE has handled it before the next one. Xlib and libXtst are looked up at run
    time, as JUCE loads Xlib. */
class XTestInput
{
public:
    static constexpr int left = 1, right = 3;

    XTestInput()
    {
        x11 = dlopen("libX11.so.6", RTLD_LAZY);
        xtst = dlopen("libXtst.so.6", RTLD_LAZY);
        load(x11, openDisplay, "XOpenDisplay");
        load(x11, closeDisplay, "XCloseDisplay");
        load(x11, sync, "XSync");
        load(x11, stringToKeysym, "XStringToKeysym");
        load(x11, keysymToKeycode, "XKeysymToKeycode");
        load(x11, setInputFocus, "XSetInputFocus");
        load(xtst, fakeMotion, "XTestFakeMotionEvent");
        load(xtst, fakeButton, "XTestFakeButtonEvent");
        load(xtst, fakeKey, "XTestFakeKeyEvent");
        if (openDisplay != nullptr && fakeMotion != nullptr && fakeButton != nullptr && fakeKey != nullptr &&
            sync != nullptr && stringToKeysym != nullptr && keysymToKeycode != nullptr &&
            setInputFocus != nullptr)
            display = openDisplay(nullptr);
    }

    ~XTestInput()
    {
        if (display != nullptr)
            closeDisplay(display);
        for (auto* library : {xtst, x11})
            if (library != nullptr)
                dlclose(library);
    }

    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool isAvailable() const { return display != nullptr; }

    void moveTo(juce::Point<int> screenPosition)
    {
        fakeMotion(display, -1, screenPosition.x, screenPosition.y, 0);
        settle();
    }

    /** Moves over the centre of the component (or a point in it) as it shows on screen now. */
    void moveTo(const juce::Component& component, std::optional<juce::Point<int>> local = std::nullopt)
    {
        moveTo(component.localPointToGlobal(local.value_or(component.getLocalBounds().getCentre())));
    }

    void press(int button = left)
    {
        fakeButton(display, (unsigned int)button, 1, 0);
        settle();
    }

    void release(int button = left)
    {
        fakeButton(display, (unsigned int)button, 0, 0);
        settle();
    }

    void click(juce::Point<int> screenPosition, int button = left)
    {
        moveTo(screenPosition);
        press(button);
        release(button);
    }

    void click(const juce::Component& component, int button = left,
               std::optional<juce::Point<int>> local = std::nullopt)
    {
        moveTo(component, local);
        press(button);
        release(button);
    }

    /** Presses and releases a key given by its X keysym name ("Return", "space", "Down"...). */
    void key(const char* keysymName)
    {
        const auto code = keysymToKeycode(display, stringToKeysym(keysymName));
        fakeKey(display, code, 1, 0);
        settle();
        fakeKey(display, code, 0, 0);
        settle();
    }

    /** Gives the X input focus to the component's window, as a host that holds it for its plug-in
        window does (without a window manager nothing else would). */
    void focus(const juce::Component& component)
    {
        if (auto* peer = component.getPeer())
        {
            constexpr int revertToParent = 2;
            setInputFocus(display, (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle(),
                          revertToParent, 0);
            settle();
        }
    }

    /** Milliseconds the message loop runs after each event. */
    int settleMs = 80;

private:
    using Display = void;
    template <typename Function> static void load(void* library, Function& function, const char* name)
    {
        function = library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    }

    void settle()
    {
        sync(display, 0);
        pumpMessages(settleMs);
    }

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*sync)(Display*, int) = nullptr;
    unsigned long (*stringToKeysym)(const char*) = nullptr;
    unsigned char (*keysymToKeycode)(Display*, unsigned long) = nullptr;
    int (*setInputFocus)(Display*, unsigned long, int, unsigned long) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeKey)(Display*, unsigned int, int, unsigned long) = nullptr;
};

/** The showing component, in any window of the process, whose accessible title is the text (menu
    items, buttons and labels have one), of the role when one is given, or null. */
inline juce::Component* findShowingByTitle(const juce::String& title,
                                           std::optional<juce::AccessibilityRole> role = std::nullopt)
{
    std::function<juce::Component*(juce::Component&)> search = [&](juce::Component& c) -> juce::Component*
    {
        if (!c.isShowing())
            return nullptr;
        if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title &&
                                                         (!role.has_value() || handler->getRole() == *role))
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search(*child))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent(i))
            if (auto* found = search(*top))
                return found;
    return nullptr;
}
} // namespace quorin::test
