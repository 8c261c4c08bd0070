#pragma once

#include "framework/core/ListenerRegistration.h"
#include "framework/services/ForegroundService.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorin
{
/** Polls for what the host does not tell an editor: another application coming to the front, the
    host window moving, and the window landing on a display of another scale. Message thread only. */
class PluginMoveDetector : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginWindowMoved(PluginMoveDetector* detector) = 0;
        virtual void pluginWindowActivationChanged(PluginMoveDetector* detector, bool lostForeground) = 0;
        virtual void displayScaleChanged(PluginMoveDetector* detector, bool isHiRes) = 0;
    };

    static constexpr int pollIntervalMs = 59;

    /** Polls once at once, then every 59 ms. */
    explicit PluginMoveDetector(juce::Component& editor,
                                const ForegroundService& foreground = ForegroundService::system());
    ~PluginMoveDetector() override;

    /** Tells the listener the current scale state first, then adds it once (the registration is
        empty when it was already registered). */
    ListenerRegistration addListener(Listener* listener);

    bool isHiResDisplay() const noexcept { return isHiRes; }
    /** Only whole even scales draw hairlines at half width: 2.0 and 4.0, not 1.5, 2.5 or 3.0. */
    static bool isHiResScale(double scale);

    /** One poll; the timer calls it. */
    void timerCallback() override;

private:
    void removeListener(Listener* listener) { listeners.remove(listener); }

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> editor;
    juce::Component::SafePointer<juce::Component> topLevel;
    const ForegroundService& foreground;
    juce::Point<float> lastPosition;
    bool inForeground = false;
    bool isHiRes = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginMoveDetector)
};
} // namespace quorin
