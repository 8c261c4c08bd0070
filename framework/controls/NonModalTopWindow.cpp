/*
 * A dialog window that shows without a modal loop, can disable the other controls of a chosen
 * parent while it is up, and, when kept on top, polls whether the process is in the foreground.
 * The constructor sets up the title bar, the content (shown, not owned) and, for kept-on-top
 * windows, the foreground timer. showWindow(true) centres the window once per showing, disables
 * the parent's controls and brings it to the front. showWindow(false) reverses that. The close
 * button hides the window and then tells the listeners. The `shown` flag records what the caller
 * asked for, while visibility can also be toggled by the timer.
 */
#include "framework/controls/NonModalTopWindow.h"

namespace quorin
{
NonModalTopWindow::NonModalTopWindow(const juce::String& title, juce::Colour background,
                                     juce::Component* contentComponent,
                                     juce::Component* centreAroundComponent, bool keepOnTop,
                                     juce::Component* componentToDisable)
    : juce::DialogWindow(title, background, false, false, 1.0f), content(contentComponent),
      disabledParent(componentToDisable), centreAround(centreAroundComponent), alwaysOnTop(keepOnTop)
{
    setTitleBarHeight(defaultTitleBarHeight);
    setTitleBarButtonsRequired(juce::DocumentWindow::closeButton, false);
    // Only kept-on-top windows poll the foreground. timerCallback also checks alwaysOnTop, so the
    // poll has no effect on other windows.
    if (alwaysOnTop)
        startTimer(foregroundCheckIntervalMs);
    // resizeContentToFit is false, so the content is sized to the window's content area rather
    // than the window to the content.
    if (contentComponent != nullptr)
        setContentNonOwned(contentComponent, resizeContentToFit);
    setColour(juce::ResizableWindow::backgroundColourId, background);
    setOpaque(false);
    setDropShadowEnabled(false);
}

NonModalTopWindow::NonModalTopWindow(const juce::String& title, juce::Colour background)
    : NonModalTopWindow(title, background, nullptr, nullptr, true, nullptr)
{
    // The delegated constructor turns the drop shadow off; this short form turns it back on.
    setDropShadowEnabled(true);
}

NonModalTopWindow::~NonModalTopWindow()
{
    stopTimer();
    content = nullptr;
    disabledParent = nullptr;
    centreAround = nullptr;
    listeners.clear();
}

void NonModalTopWindow::setContentMargins(juce::BorderSize<int> margins)
{
    contentMargins = margins;
    resized();
}

juce::BorderSize<int> NonModalTopWindow::getContentComponentBorder()
{
    // The margins add to the base border side by side. For example, a base border of top 20 with
    // margins of 4 on each side gives top 24, left 4, bottom 4 and right 4.
    const auto border = juce::DialogWindow::getContentComponentBorder();
    return {border.getTop() + contentMargins.getTop(), border.getLeft() + contentMargins.getLeft(),
            border.getBottom() + contentMargins.getBottom(), border.getRight() + contentMargins.getRight()};
}

void NonModalTopWindow::closeButtonPressed()
{
    // Hiding comes first, so a listener already sees isShown() return false.
    showWindow(false);
    listeners.call([this](Listener& l) { l.nonModalWindowClosed(this); });
}

void NonModalTopWindow::showWindow(bool show)
{
    if (show)
    {
        // Centring and disabling happen only when the window becomes visible; an already visible
        // window is just brought to the front.
        if (!isVisible())
        {
            if (alwaysOnTop)
                setAlwaysOnTop(true);
            if (auto* target = centreAround.get())
                centreAroundComponent(target, getWidth(), getHeight());
            setParentControlsEnabled(false);
            // The window re-enables itself after the parent's controls are disabled, so it stays
            // usable whichever branch ran.
            setEnabled(true);
            shown = true;
            setVisible(true);
        }
        toFront(true);
        return;
    }

    // A window the foreground check hid is still shown: it must not come back, and the controls it
    // disabled must be given back.
    if (!shown && !isVisible())
        return;
    // Hiding ends the always-on-top state that showing set, then re-enables the parent's controls
    // after the window is invisible.
    if (alwaysOnTop)
        setAlwaysOnTop(false);
    shown = false;
    setVisible(false);
    setParentControlsEnabled(true);
}

void NonModalTopWindow::setParentControlsEnabled(bool enable)
{
    auto* parent = disabledParent.get();
    if (parent == nullptr)
        return;
    // When the window is not inside the parent, disabling the parent as a whole is enough. When it
    // is inside, that would disable the window too, so the siblings are handled one by one.
    if (!parent->isParentOf(this))
    {
        parent->setEnabled(enable);
        return;
    }
    for (auto* child : parent->getChildren())
    {
        // The window and any child that contains it are always enabled. On re-enabling, every
        // child is enabled, including ones that were disabled before the window showed.
        if (enable || child == this || child->isParentOf(this))
            child->setEnabled(true);
        // The host-dialog workaround button keeps its state.
        else if (child->getName() != "dialogWorkaroundTb" &&
                 !(bool)child->getProperties()[staysEnabledProperty])
            child->setEnabled(false);
    }
}

void NonModalTopWindow::timerCallback()
{
    // A window the caller has hidden is left alone, even if the timer is still running.
    if (!shown || !alwaysOnTop)
        return;
    if (!foreground->isProcessInForeground())
    {
        // Hidden while JUCE still counts it focused, it would hand the focus to its parent, whose
        // window would take the system's focus back.
        ForegroundService::takeLossOfFocusNow();
        // `shown` stays true, so the first tick with the process back in front makes the window
        // visible again.
        setVisible(false);
    }
    else if (!isVisible())
        setVisible(true);
}
} // namespace quorin
