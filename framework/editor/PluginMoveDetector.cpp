/*
 * Polls on a timer for changes the host does not report and passes each one to the listeners: the
 * process gaining or losing the foreground, the editor's top-level window moving, and that window
 * reaching a display whose hi-res state differs. Each poll checks the foreground first and stops
 * while in the background. Only a changed window position leads on to the display check. The
 * foreground, position and scale state carry over between polls, so listeners hear only changes.
 */
#include "framework/editor/PluginMoveDetector.h"

#include <cmath>

namespace quorin
{
PluginMoveDetector::PluginMoveDetector(juce::Component& editorToWatch,
                                       const ForegroundService& foregroundService)
    : editor(&editorToWatch), foreground(foregroundService)
{
    // Polling once here sets the foreground and scale state before any listener can register.
    timerCallback();
    startTimer(pollIntervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    stopTimer();
    listeners.clear();
}

ListenerRegistration PluginMoveDetector::addListener(Listener* listener)
{
    if (listener == nullptr)
        return {};
    // The current state goes out before the listener is added, so a new listener learns it even if
    // the scale never changes again.
    listener->displayScaleChanged(this, isHiRes);
    return ListenerRegistration::addTo(listeners, listener);
}

bool PluginMoveDetector::isHiResScale(double scale)
{
    return scale > 1.0 && std::fmod(scale, 2.0) == 0.0;
}

void PluginMoveDetector::timerCallback()
{
    const bool fg = foreground.isProcessInForeground();
    if (fg != inForeground)
    {
        inForeground = fg;
        // The listener gets the inverse of fg: true means the process has just gone to the
        // background.
        listeners.call([this, fg](Listener& l) { l.pluginWindowActivationChanged(this, !fg); });
    }
    if (!fg)
        return;

    // The top-level component is looked up once and kept; if it is deleted, its SafePointer
    // becomes null and a later poll looks it up again.
    if (topLevel == nullptr && editor != nullptr)
        topLevel = editor->getTopLevelComponent();
    if (topLevel == nullptr)
        return;
    auto* peer = topLevel->getPeer();
    if (peer == nullptr)
        return;

    // The first poll compares against a default point (0, 0), so a window whose origin is there
    // reports no move.
    const auto position = peer->localToGlobal(juce::Point<float>());
    if (position == lastPosition)
        return;
    lastPosition = position;
    listeners.call([this](Listener& l) { l.pluginWindowMoved(this); });

    // A listener may have closed the editor.
    if (editor == nullptr)
        return;
    // No display (a server without screens): the scale stays as it was.
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(editor->getScreenBounds());
    if (display == nullptr)
        return;
    const bool hiRes = isHiResScale(display->scale);
    if (hiRes != isHiRes)
    {
        isHiRes = hiRes;
        listeners.call([this, hiRes](Listener& l) { l.displayScaleChanged(this, hiRes); });
    }
}
} // namespace quorin
