#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace quorin
{
/** Counts the time since a component's hover, press, release and show events so that drawing
    styles can ease between looks. Repaints the component on every tick while anything runs and
    stops its timer when every phase has finished. Message thread only. */
class ComponentMouseAnimator : public juce::Timer, public juce::MouseListener, public juce::ComponentListener
{
public:
    enum Phase
    {
        none = 0,
        hoverIn = 1,
        hoverOut = 2,
        press = 3,
        release = 4,
        show = 5,
        numPhases = 6
    };

    ComponentMouseAnimator() = default;
    ~ComponentMouseAnimator() override;

    virtual void repaintComponent();

    /** Attaches to the component (and the mouse events of its descendants) and marks phases 1 to 5
        finished with the given duration. A null component only detaches. */
    void attachTo(juce::Component* componentToAnimate, int durationMs);

    void setPhaseTiming(int phaseIndex, int elapsed, int duration);
    int getElapsedMs(int phaseIndex) const;
    int getDurationMs(int phaseIndex) const;
    int getCurrentPhase() const { return phase; }
    /** For components that a right-button press leaves alone: such a press and its release start
        no phase either. */
    void setIgnoresRightButton(bool shouldIgnore) { ignoresRightButton = shouldIgnore; }
    bool isHovering() const { return hoverToken != nullptr; }
    int getStepMs() const { return stepMs; }

    void timerCallback() override;

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void componentVisibilityChanged(juce::Component&) override;

    /** The animation values of a component, in 0..1; the default when it has no animator. */
    static float getHoverValue(const juce::Component* component, float defaultValue);
    static float getPressValue(const juce::Component* component, float defaultValue);
    static float getReleaseValue(const juce::Component* component, float defaultValue);

private:
    /** Present while the pointer counts as over the component; its end starts the hover-out. */
    class HoverToken
    {
    public:
        explicit HoverToken(ComponentMouseAnimator& owner) : animator(owner) {}
        ~HoverToken() { animator.startHoverOut(); }

    private:
        ComponentMouseAnimator& animator;
    };

    void startPhase(int phaseIndex);
    void startHoverOut();
    float getPhaseProgress(int phaseIndex) const;
    static const ComponentMouseAnimator* findAnimator(const juce::Component* component);
    /** The press or release value: 1 while disabled or at rest, else the phase's progress. */
    static float getPhaseValue(const juce::Component* component, float defaultValue, int phaseIndex);

    juce::WeakReference<juce::Component> component;
    int stepMs = 40;
    std::array<int, numPhases> elapsedMs{};
    std::array<int, numPhases> durationMs{};
    int phase = none;
    std::unique_ptr<HoverToken> hoverToken;
    bool ignoresRightButton = false;

    JUCE_DECLARE_NON_COPYABLE(ComponentMouseAnimator)
};

/** Gives a component its animator; drawing code finds it by a dynamic cast. */
class GenericComponentAnimator
{
public:
    ComponentMouseAnimator animator;
};

/** A JUCE component with an animator; its owner attaches the animator with attachTo. */
template <class ComponentType> class AnimatedComponent : public ComponentType, public GenericComponentAnimator
{
public:
    template <typename... Args>
    explicit AnimatedComponent(Args&&... args) : ComponentType(std::forward<Args>(args)...)
    {
    }
};

using AnimatedTextButton = AnimatedComponent<juce::TextButton>;
using AnimatedToggleButton = AnimatedComponent<juce::ToggleButton>;
using AnimatedTabBarButton = AnimatedComponent<juce::TabBarButton>;
} // namespace quorin
