#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace quorin::host
{
/** A host's window around a plug-in's editor: a desktop window that the plug-in's view is attached
    to and that follows the view's size. Message thread only; needs a display.

    It opens and closes as a real host's window does, also inside a callback of the message loop (a
    menu command, a close button): neither runs the message loop. Closing takes the view out of the
    window at once and deletes the plug-in's editor a few rounds of the loop later, so that the
    calls JUCE's embedding posted for it still find it (see finishClosing). Waits for the plug-in's
    messages (snapshot, imposeEditorSize) belong at the top level; the message loop refuses to run
    inside a callback. */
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

    /** False when the plug-in has no editor or there is no display to show it on; also, for a window
        made inside a callback of the loop while the plug-in's last editor was still closing, until
        the loop's next round at the top level opens it. */
    bool isOpen() const noexcept { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }
    /** The size of the plug-in's view as the host sees it. */
    juce::Rectangle<int> getEditorBounds() const;

    /** Resizes the view as a host does when its window is dragged: the plug-in may keep the size
        within its own limits. Returns the size the view took. Runs no message loop. */
    juce::Rectangle<int> resizeEditor(int width, int height);

    /** Resizes the view as a host does that never asks the plug-in for its limits: the host's
        window and the plug-in's window take the size as it is. Returns the size of the window the
        plug-in's view is shown in (a plug-in may still ask the host for another size). Waits for the
        plug-in's windows: top level only. */
    juce::Rectangle<int> imposeEditorSize(int width, int height);

    /** Whether a picture of the window shows what its reader waits for. */
    using PictureCheck = std::function<bool(const juce::Image&)>;

    /** When a reader takes its picture: once the drawing has settled and shows what the check, if
        any, waits for; or at the first picture the check holds of, however the drawing moves on
        (an editor whose values another thread keeps changing never settles). */
    enum class Until
    {
        settled,
        shown
    };

    /** What the window shows on screen, the plug-in's drawing included: pictureAtRest of this
        window, the host's loop handling what the plug-in posted and a few rounds more for its paint
        timer between reads. Top level only. */
    juce::Image snapshot(const PictureCheck& shows = {}, Until until = Until::settled, int tries = 100,
                         bool* covered = nullptr);

    /** What a host's window shows on screen at rest, read as every picture of a plug-in's drawing
        is read: shown is the X window read (the host's window, or the plug-in's view inside it),
        turnLoop runs the host's loop a little (the plug-in paints through it).
        At rest: a pointer lying on the host's window is moved off it while the screen is read, and
        put back, as a control's hover look (a knob's value bubble) would otherwise show wherever
        the pointer happened to be. Settled: not one colour all over, and read twice alike with
        more than the slowest step of a hover look fading between the two reads (two reads alike
        within one step show only that nothing repainted between them).
        Each try brings the host's window to the front, turns the loop and reads the screen; a
        picture that another window lay over is read again. After the given tries, the last picture
        read, or, when another window lay over the window at every try, the last of those (and
        covered, if given, is set); a null image when the window shows nothing. Top level only. */
    static juce::Image pictureAtRest(juce::Component& hostWindow, unsigned long shown,
                                     const std::function<void()>& turnLoop, const PictureCheck& shows = {},
                                     Until until = Until::settled, int tries = 100, bool* covered = nullptr);

    /** What an X window of the display shows, its child windows included; a null image when it
        shows nothing. Sets covered, if given, when another window lay over part of it. */
    static juce::Image capture(unsigned long window, bool* covered = nullptr);

    /** Moves the keyboard focus to the host's window, or into the plug-in's view, as a user's click
        there does. */
    void focusHostWindow();
    void focusEditor();
    /** The X window of the plug-in's view inside this window, 0 when there is none. */
    unsigned long getViewWindow() const;

    /** Closes the window as its title-bar button does: the window goes away with the view still in
        it, and the host detaches the view afterwards, once the plug-in had a few rounds of the loop
        to hear of it. Runs no message loop. */
    void closeFromTitleBar();

    /** Deletes the editors of closed windows (of the given plug-in, or all) that are still waiting
        for their rounds. At the top level it first lets the loop run until they have had them;
        inside a callback it deletes them at once. A host calls it before deleting a plug-in. */
    static void finishClosing(const juce::AudioProcessor* plugin = nullptr);

    /** Editors of closed windows not deleted yet. */
    static int closingEditors();

    /** Whether windows can be opened in this process. */
    static bool hasDisplay();

    void paint(juce::Graphics& g) override;

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void open(juce::AudioPluginInstance& plugin, juce::Point<int> position, bool managed);
    /** Takes the view out of this window and hands the editor over to be deleted later. */
    void retireEditor();

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace quorin::host
