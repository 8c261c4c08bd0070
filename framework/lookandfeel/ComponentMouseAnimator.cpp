/*
 * Tracks how long ago each of a component's hover-in, hover-out, press, release and show phases
 * began, driven by mouse and visibility events from the attached component and its children.
 * Starting a phase zeroes its elapsed time and runs a 40 ms timer that advances every phase and
 * repaints; the timer stops once all phases reach their durations. Hovering is held by a token
 * whose destruction starts the hover-out phase, so mouse exit and the destructor both end hovering
 * through it. Drawing code reads eased values through the static getters, which find the animator
 * by casting the component to GenericComponentAnimator.
 */
#include "framework/lookandfeel/ComponentMouseAnimator.h"

namespace quorin
{
ComponentMouseAnimator::~ComponentMouseAnimator()
{
    // The token is reset first while the object is whole: its destructor calls startHoverOut,
    // which starts the timer that the stopTimer below then cancels.
    hoverToken.reset();
    if (auto* c = component.get())
    {
        c->removeMouseListener(this);
        c->removeComponentListener(this);
    }
    component = nullptr;
    stopTimer();
}

void ComponentMouseAnimator::repaintComponent()
{
    if (auto* c = component.get())
        c->repaint();
}

void ComponentMouseAnimator::attachTo(juce::Component* componentToAnimate, int duration)
{
    stopTimer();
    if (auto* previous = component.get())
    {
        previous->removeMouseListener(this);
        previous->removeComponentListener(this);
    }
    component = componentToAnimate;
    if (componentToAnimate != nullptr)
    {
        componentToAnimate->addMouseListener(this, true);
        componentToAnimate->addComponentListener(this);
    }
    // Phases 1 to 5 start out finished (elapsed equals duration), so the getters report rest
    // values until a phase restarts; the none entry stays at zero.
    for (int i = hoverIn; i < numPhases; ++i)
    {
        elapsedMs[(size_t)i] = duration;
        durationMs[(size_t)i] = duration;
    }
}

void ComponentMouseAnimator::setPhaseTiming(int phaseIndex, int elapsed, int duration)
{
    // Out-of-range indices are ignored rather than written.
    if (phaseIndex < 0 || phaseIndex >= numPhases)
        return;
    elapsedMs[(size_t)phaseIndex] = elapsed;
    durationMs[(size_t)phaseIndex] = duration;
}

int ComponentMouseAnimator::getElapsedMs(int phaseIndex) const
{
    return phaseIndex >= 0 && phaseIndex < numPhases ? elapsedMs[(size_t)phaseIndex] : 0;
}

int ComponentMouseAnimator::getDurationMs(int phaseIndex) const
{
    return phaseIndex >= 0 && phaseIndex < numPhases ? durationMs[(size_t)phaseIndex] : 0;
}

void ComponentMouseAnimator::startPhase(int phaseIndex)
{
    elapsedMs[(size_t)phaseIndex] = 0;
    phase = phaseIndex;
    startTimer(stepMs);
}

void ComponentMouseAnimator::startHoverOut()
{
    if (phase != hoverOut)
        startPhase(hoverOut);
}

void ComponentMouseAnimator::timerCallback()
{
    // Every phase advances on each tick, not just the current one, so a phase that was interrupted
    // still runs to its end.
    for (auto& elapsed : elapsedMs)
        elapsed += stepMs;

    bool allFinished = true;
    // Index 0 (none) has zero duration, so it always counts as finished.
    for (int i = numPhases - 1; i >= 0; --i)
        allFinished = allFinished && elapsedMs[(size_t)i] >= durationMs[(size_t)i];

    if (allFinished && phase != none)
    {
        phase = none;
        stopTimer();
    }
    // Repaints on every tick, including the last one, so the rest look gets drawn.
    repaintComponent();
}

void ComponentMouseAnimator::mouseEnter(const juce::MouseEvent&)
{
    // Children also send events here, so moving between them re-enters without restarting
    // hover-in.
    if (hoverToken != nullptr)
        return;
    hoverToken = std::make_unique<HoverToken>(*this);
    if (phase != hoverIn)
        startPhase(hoverIn);
}

void ComponentMouseAnimator::mouseExit(const juce::MouseEvent&)
{
    auto* c = component.get();
    if (c != nullptr)
    {
        // Hovering continues while any mouse source is over the component or a descendant and is
        // either a non-touch pointer or holding a button.
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
        {
            auto* under = source.getComponentUnderMouse();
            const bool overComponent = under != nullptr && (under == c || c->isParentOf(under));
            const bool holdsButton = source.getCurrentModifiers().isAnyMouseButtonDown();
            if (overComponent && (holdsButton || !source.isTouch()))
                return;
        }
    }
    // Dropping the token starts hover-out through its destructor. With no token, this does
    // nothing.
    hoverToken.reset();
}

void ComponentMouseAnimator::mouseDown(const juce::MouseEvent& event)
{
    if (ignoresRightButton && event.mods.isRightButtonDown())
        return;
    if (phase != press)
        startPhase(press);
}

void ComponentMouseAnimator::mouseUp(const juce::MouseEvent& event)
{
    // A release reports the button it lets go of.
    if (ignoresRightButton && event.mods.isRightButtonDown())
        return;
    if (phase != release)
        startPhase(release);
}

void ComponentMouseAnimator::componentVisibilityChanged(juce::Component& changed)
{
    // Only becoming visible starts the show phase; hiding starts nothing.
    if (changed.isVisible() && phase != show)
        startPhase(show);
}

const ComponentMouseAnimator* ComponentMouseAnimator::findAnimator(const juce::Component* component)
{
    if (auto* animated = dynamic_cast<const GenericComponentAnimator*>(component))
        return &animated->animator;
    return nullptr;
}

float ComponentMouseAnimator::getPhaseProgress(int phaseIndex) const
{
    // A zero or negative duration counts as complete. For example, 80 of 120 ms gives 0.667, and
    // 160 ms clamps to 1.
    const auto duration = durationMs[(size_t)phaseIndex];
    if (duration <= 0)
        return 1.0f;
    return juce::jmin(1.0f, (float)elapsedMs[(size_t)phaseIndex] / (float)duration);
}

float ComponentMouseAnimator::getHoverValue(const juce::Component* c, float defaultValue)
{
    auto* animator = findAnimator(c);
    if (animator == nullptr)
        return defaultValue;
    if (!c->isEnabled())
        return 0.0f;
    // While a phase runs, an unfinished hover-in gives its progress and an unfinished hover-out
    // gives 1 minus its progress (40 of 120 ms gives 0.667). At rest the value is 1 or 0, by
    // whether the token is held.
    if (animator->phase != none)
    {
        const auto in = animator->getPhaseProgress(hoverIn);
        if (in < 1.0f)
            return in;
        const auto out = animator->getPhaseProgress(hoverOut);
        if (out < 1.0f)
            return 1.0f - out;
    }
    return animator->hoverToken != nullptr ? 1.0f : 0.0f;
}

float ComponentMouseAnimator::getPressValue(const juce::Component* c, float defaultValue)
{
    return getPhaseValue(c, defaultValue, press);
}

float ComponentMouseAnimator::getReleaseValue(const juce::Component* c, float defaultValue)
{
    return getPhaseValue(c, defaultValue, release);
}

float ComponentMouseAnimator::getPhaseValue(const juce::Component* c, float defaultValue, int phaseIndex)
{
    auto* animator = findAnimator(c);
    if (animator == nullptr)
        return defaultValue;
    if (!c->isEnabled() || animator->phase == none)
        return 1.0f;
    return juce::jmax(0.0f, animator->getPhaseProgress(phaseIndex));
}
} // namespace quorin
