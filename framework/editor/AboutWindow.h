#pragma once

#include "framework/core/ListenerRegistration.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A window for an about page that stays centred on the editor while shown: it follows the
    editor's moves and resizes, and a click anywhere on its content closes it. The page is shown,
    not owned. Message thread only. */
class AboutWindow : public juce::DialogWindow, private juce::ComponentMovementWatcher
{
public:
    AboutWindow(const juce::String& title, juce::Colour background, juce::Component& content,
                juce::Component& editor);
    ~AboutWindow() override;

    /** Hides the window; it is kept for the next time. */
    void closeButtonPressed() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void visibilityChanged() override;

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}
    void centreOnEditor();

    juce::Component& content;
    juce::WeakReference<juce::Component> editor;
    ListenerRegistration contentMouseRegistration; // the content is not owned and outlives the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutWindow)
};
} // namespace quorin
