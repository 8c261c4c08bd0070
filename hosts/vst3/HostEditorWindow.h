#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quorin::host
{
/** A host's window around a plug-in's editor: a desktop window that the plug-in's view is attached
    to and that follows the view's size. Message thread only; needs a display. */
class HostEditorWindow : public juce::Component, private juce::ComponentListener
{
public:
    /** Opens the plug-in's editor in a new window at the given screen position; check isOpen. The
        window is left to a window manager on the display when managed is set (it then frames the
        window, may place it elsewhere and moves the keyboard focus to it on a click), else it is
        kept out of any window manager's hands. */
    explicit HostEditorWindow(juce::AudioPluginInstance& plugin, juce::Point<int> position = {40, 40},
                              bool managed = false);
    ~HostEditorWindow() override;

    /** False when the plug-in has no editor or there is no display to show it on. */
    bool isOpen() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    /** The size of the plug-in's view as the host sees it. */
    juce::Rectangle<int> getEditorBounds() const;

    /** Resizes the view as a host does when its window is dragged: the plug-in may keep the size
        within its own limits. Returns the size the view took. */
    juce::Rectangle<int> resizeEditor(int width, int height);

    /** Resizes the view as a host does that never asks the plug-in for its limits: the host's
        window and the plug-in's window take the size as it is. Returns the size of the window the
        plug-in's view is shown in (a plug-in may still ask the host for another size). */
    juce::Rectangle<int> imposeEditorSize(int width, int height);

    /** What the window shows on screen, the plug-in's drawing included; a null image when it shows
        nothing. Lets the plug-in paint first. */
    juce::Image snapshot();

    /** What an X window of the display shows, its child windows included; a null image when it
        shows nothing. */
    static juce::Image capture(unsigned long window);

    /** Moves the keyboard focus to the host's window, or into the plug-in's view, as a user's click
        there does. */
    void focusHostWindow();
    void focusEditor();
    /** The X window of the plug-in's view inside this window, 0 when there is none. */
    unsigned long getViewWindow() const;

    /** Closes the window as its title-bar button does: the window goes away with the view still in
        it, and the host detaches the view afterwards. */
    void closeFromTitleBar();

    /** Whether windows can be opened in this process. */
    static bool hasDisplay();

    void paint(juce::Graphics& g) override;

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void detachEditor();
    /** Runs the calls waiting in the message queue, those JUCE posted for the window included. */
    static void runQueuedCalls();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace quorin::host
