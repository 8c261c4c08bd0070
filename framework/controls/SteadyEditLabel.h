#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/**
    A label whose edit outlives its window losing the system's keyboard focus for a moment.

    A window manager may take the focus to the host's window and give it back (after a click, a menu
    or a window closing); JUCE's label ends its edit on the focus loss when the loss is handled
    before the focus returns, and what the user types next goes elsewhere. This label keeps its
    edit while no component of the process has the focus and the pointer is over the label's
    window: the window gives the focus back to the label's editor when it gets the system focus
    again. A click on another component, or in another window, ends the edit as before.
*/
class SteadyEditLabel : public juce::Label
{
public:
    using juce::Label::Label;

protected:
    /** The edit field holds at most a one-line field's characters (DisplayText) and starts from
        the label's text checked (ReceivedText): a cut or broken sequence in it is dropped. */
    juce::TextEditor* createEditorComponent() override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    /** True when the window lost the system's focus while the pointer stays over it. */
    bool onlyTheWindowLostTheFocus() const;
};
} // namespace quorin
