#pragma once

#include "hosts/vst3/XTestInput.h"
#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorin::test
{
/** Real input on the test display through the X server's XTEST extension (the host's loader): the
    server moves the pointer and presses buttons and keys as a user's devices would, and JUCE reads
    the events from its own connection, window manager and focus rules included. Every step pumps
    the message loop for a while; JUCE handles the events in their order, and a test waits for what
    a click or a key does (pumpUntil with onScreenEventMs), not for a fixed time. */
class XTestInput
{
public:
    static constexpr int left = quorin::host::XTestInput::left, right = quorin::host::XTestInput::right;

    bool isAvailable() const { return input.isAvailable(); }

    void moveTo(juce::Point<int> screenPosition)
    {
        input.moveTo(screenPosition.x, screenPosition.y);
        settle();
    }

    /** Moves over the centre of the component (or a point in it) as it shows on screen now. */
    void moveTo(const juce::Component& component, std::optional<juce::Point<int>> local = std::nullopt)
    {
        moveTo(component.localPointToGlobal(local.value_or(component.getLocalBounds().getCentre())));
    }

    void press(int button = left)
    {
        input.press(button);
        settle();
    }

    void release(int button = left)
    {
        input.release(button);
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

    /** Presses and releases a key given by its X keysym name ("Return", "space", "Down"...). JUCE
        tells no key apart from the next: a test waits for what the key does. */
    void key(const char* keysymName)
    {
        input.pressKey(keysymName);
        settle();
    }

    /** Gives the X input focus to the component's window, as a host that holds it for its plug-in
        window does (without a window manager nothing else would). */
    void focus(const juce::Component& component)
    {
        if (auto* peer = component.getPeer())
        {
            const auto window = (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();
            input.focus(window);
            settle();
            // A window manager on a loaded machine may map the window late, refusing the request.
            for (int attempt = 0; attempt < 20 && !peer->isFocused(); ++attempt)
            {
                input.focus(window);
                pumpUntil([peer] { return peer->isFocused(); }, 200);
            }
        }
    }

    /** Milliseconds the message loop runs after each step. */
    int settleMs = 80;

private:
    void settle() { pumpMessages(settleMs); }

    quorin::host::XTestInput input;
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
