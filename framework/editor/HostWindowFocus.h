#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    Keeps the keyboard focus where the user put it when a window manager moves the system focus.

    When its window gets the system's keyboard focus back, JUCE gives the focus to the component
    that had it when the window last lost it. Under a window manager every click first takes the
    system focus to the host's top-level window (the plug-in's window loses it), then the clicked
    field takes JUCE's focus, and the focus-in that follows gives JUCE's focus back to the component
    of that earlier loss: the field takes no keys. This object remembers, after each mouse press,
    release and double click inside its root (and whenever asked), the focused component as the one
    to give back.
*/
class HostWindowFocus : private juce::MouseListener
{
public:
    /** Listens to the mouse in the root and everything inside it while it lives. */
    explicit HostWindowFocus(juce::Component& root);
    ~HostWindowFocus() override;

    /** Makes the focused component, when it is the root or lies inside it, the one the root's
        window gives the focus back to. */
    void rememberFocusedComponent();

    /** Takes the system's keyboard focus back for the root's window when a window manager has just
        moved it to a window that holds the root's (the host's top-level window, or its frame) for
        a press over the root's window that it has not handed on yet. JUCE takes the loss as its
        whole process going to the background, and an open menu closes on its next check, under
        the user's click. Left alone: a loss to any other window, or with no button down over the
        root's window itself. Returns whether it took the focus back. */
    bool keepFocusThroughAPress();

    /** Gives the component the keyboard focus, or, while its window does not hold the system's
        focus (a menu's window still does, or the window manager has not handed it back yet), makes
        it the component the window gives the focus to when it gets it back. */
    static void focusNowOrOnReturn(juce::Component& component);

private:
    void mouseDown(const juce::MouseEvent&) override { rememberFocusedComponent(); }
    // A click handler or a label's editor may move the focus on the release or the double click.
    void mouseUp(const juce::MouseEvent&) override { rememberFocusedComponent(); }
    void mouseDoubleClick(const juce::MouseEvent&) override { rememberFocusedComponent(); }

    juce::Component& root;

    JUCE_DECLARE_NON_COPYABLE(HostWindowFocus)
};
} // namespace quorin
