#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quorin
{
/**
    Where an editor's keyboard focus rests while no control should have it.

    JUCE's buttons take the keyboard focus when clicked and keep it, and a click on a knob or an
    empty spot takes none: a Return pressed later clicked the last clicked button again (A/B flipped
    back, a switch switched, the about box reopened). After every click inside the editor, a focused
    button hands the focus to this invisible, empty component, which uses no key. A button acts on
    Return only once the keyboard (Tab) has brought the focus to it. Text fields keep the focus a
    click gives them.

    The editor's focus traverser comes from here: a click on a spot that takes no focus, and the
    window's activation, focus this component; Tab from it goes to the editor's first control
    (Shift+Tab to its last), and Tab never stops on it. It only ever takes the focus while the
    editor's window has the system's keyboard focus: a click on a knob leaves a host's shortcut keys
    with the host.
*/
class KeyboardFocusRest final : public juce::Component
{
public:
    /** Becomes an invisible child of the editor and watches the clicks inside it while it lives. */
    explicit KeyboardFocusRest(juce::Component& editor);
    ~KeyboardFocusRest() override;

    /** The editor's keyboard focus traverser. */
    std::unique_ptr<juce::ComponentTraverser> createTraverser();

    /** After a click inside the editor: the focus leaves a focused button (or nothing) for this. */
    void takeFocusFromButtons();

private:
    class ClickWatcher : public juce::MouseListener
    {
    public:
        explicit ClickWatcher(KeyboardFocusRest& r) : rest(r) {}
        void mouseDown(const juce::MouseEvent&) override { rest.takeFocusFromButtons(); }
        // A click handler may move the focus on the release.
        void mouseUp(const juce::MouseEvent&) override { rest.takeFocusFromButtons(); }

    private:
        KeyboardFocusRest& rest;
    };

    juce::Component& editor;
    ClickWatcher clickWatcher{*this};

    JUCE_DECLARE_NON_COPYABLE(KeyboardFocusRest)
};
} // namespace quorin
