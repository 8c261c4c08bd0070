#pragma once

#include "framework/services/ForegroundService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** A tool window that lives inside the editor as a child component: shown without a modal loop,
    centred on a component, optionally disabling its parent's other controls while shown, and, when
    kept on top, hidden while another application has the foreground. Message thread only. */
class NonModalTopWindow : public juce::DialogWindow, private juce::Timer
{
public:
    static constexpr int foregroundCheckIntervalMs = 61;
    static constexpr int defaultTitleBarHeight = 20;
    /** A component property: a sibling that has it stays enabled while the window disables the
        others (one that holds the keyboard focus and does nothing else). */
    static constexpr const char* staysEnabledProperty = "staysEnabledUnderToolWindows";

    /** Told when the close button hides the window. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void nonModalWindowClosed(NonModalTopWindow* window) = 0;
    };

    /** Never put on the desktop: its owner adds it as a child of the editor, so that it works in
        every host. The content is shown, not owned. */
    NonModalTopWindow(const juce::String& title, juce::Colour background, juce::Component* content,
                      juce::Component* centreAroundComponent, bool keepOnTop,
                      juce::Component* componentToDisable);
    /** No content, nothing to centre on or disable, kept on top, with a drop shadow. */
    NonModalTopWindow(const juce::String& title, juce::Colour background);
    ~NonModalTopWindow() override;

    void setCentreAroundComponent(juce::Component* component) { centreAround = component; }
    /** Added to the title bar's border; the content is laid out again at once. */
    void setContentMargins(juce::BorderSize<int> margins);
    juce::BorderSize<int> getContentMargins() const noexcept { return contentMargins; }

    /** Shows (centred, siblings disabled, in front) or hides (siblings enabled again), also a window
        that the foreground check keeps hidden. */
    virtual void showWindow(bool show);
    /** Whether the window is meant to be shown, whatever the foreground check did to it. */
    bool isShown() const noexcept { return shown; }
    bool isKeptOnTop() const noexcept { return alwaysOnTop; }

    /** Replaces the process's foreground answer (tests); the service must outlive the window. */
    void setForegroundService(const ForegroundService& service) { foreground = &service; }

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    juce::BorderSize<int> getContentComponentBorder() override;
    void closeButtonPressed() override;

    /** Hides the shown window while another process is in front and shows it again afterwards. */
    void timerCallback() override;

private:
    /** Disables the other children of the parent to disable (or the parent itself when the window
        is not inside it); enabling enables them all. */
    void setParentControlsEnabled(bool enable);

    juce::ListenerList<Listener> listeners;
    juce::WeakReference<juce::Component> content;
    juce::WeakReference<juce::Component> disabledParent;
    juce::WeakReference<juce::Component> centreAround;
    juce::BorderSize<int> contentMargins;
    bool resizeContentToFit = false;
    bool alwaysOnTop = true;
    bool shown = false;
    const ForegroundService* foreground = &ForegroundService::system();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NonModalTopWindow)
};
} // namespace quorin
