/*
 * Checks ComponentMouseAnimator's phases by calling its mouse handlers and timerCallback by hand,
 * so each tick moves the animation by one known step and no message loop is needed. AnimatedBox
 * attaches a 180 ms animator to itself, and the static getHoverValue, getPressValue and
 * getReleaseValue read the values back through the component alone. The same phases are then
 * checked on the real icon buttons, driven through a DesktopMouse. The last test checks that the
 * tabbed component builds animated tabs.
 */
#include "framework/controls/AnimatedFilledPathButton.h"
#include "framework/lookandfeel/AnimatedDrawableButton.h"
#include "framework/lookandfeel/AnimatedTabbedComponent.h"
#include "tests/lookandfeel/LookAndFeelTestSupport.h"

namespace quorin::test
{
namespace
{
using Animator = ComponentMouseAnimator;

// Builds a left-free mouse event at (1, 1) on the component, with the given modifiers, one click
// and no drag; one timestamp serves as both the event time and the mouse-down time.
juce::MouseEvent eventFor(juce::Component& component, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            {1.0f, 1.0f},
            mods,
            1.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            now,
            {1.0f, 1.0f},
            now,
            1,
            false};
}

// The box carries its animator through GenericComponentAnimator, so the static readers can be
// handed the box itself.
struct AnimatedBox : juce::Component, GenericComponentAnimator
{
    AnimatedBox()
    {
        setBounds(0, 0, 30, 30);
        // 180 ms becomes the duration of every phase, which is why the tests expect 180 for each
        // phase and multiples of 40 over 180 for values.
        animator.attachTo(this, 180);
    }
    ~AnimatedBox() override { removeAllChildren(); }
    // The -1 fallback is only returned for a component that is not animated, so a -1 here would
    // show that the box was not recognised.
    float hover() const { return Animator::getHoverValue(this, -1.0f); }
};
} // namespace

TEST(ComponentMouseAnimator, AttachedAnimatorRestsWithEveryPhaseFinished)
{
    AnimatedBox box;
    // Right after attaching, every phase's elapsed time equals its duration, so all of them read
    // as finished: hover out at 0, and press and release at 1.
    EXPECT_EQ(box.animator.getCurrentPhase(), Animator::none);
    EXPECT_FALSE(box.animator.isTimerRunning());
    for (int phase = Animator::hoverIn; phase < Animator::numPhases; ++phase)
    {
        EXPECT_EQ(box.animator.getElapsedMs(phase), 180);
        EXPECT_EQ(box.animator.getDurationMs(phase), 180);
    }
    // The none phase has no duration, unlike every real phase.
    EXPECT_EQ(box.animator.getDurationMs(Animator::none), 0);
    EXPECT_FLOAT_EQ(box.hover(), 0.0f);
    EXPECT_FLOAT_EQ(Animator::getPressValue(&box, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Animator::getReleaseValue(&box, -1.0f), 1.0f);
}

TEST(ComponentMouseAnimator, HoverInStepsEachTickAndStopsWhenEveryPhaseHasFinished)
{
    AnimatedBox box;
    box.animator.mouseEnter(eventFor(box));
    EXPECT_EQ(box.animator.getCurrentPhase(), Animator::hoverIn);
    EXPECT_TRUE(box.animator.isTimerRunning());
    // With a 40 ms tick, five ticks reach 40, 80, 120, 160 and 200 ms; the last is capped at 180,
    // which gives 1.0.
    EXPECT_EQ(box.animator.getTimerInterval(), 40);
    EXPECT_FLOAT_EQ(box.hover(), 0.0f);

    const float expected[] = {40.0f / 180.0f, 80.0f / 180.0f, 120.0f / 180.0f, 160.0f / 180.0f, 1.0f};
    for (float value : expected)
    {
        box.animator.timerCallback();
        EXPECT_FLOAT_EQ(box.hover(), value);
    }
    EXPECT_EQ(box.animator.getCurrentPhase(), Animator::none);
    EXPECT_FALSE(box.animator.isTimerRunning());
    EXPECT_FLOAT_EQ(box.hover(), 1.0f); // the token keeps the hover

    // A second enter while hovering restarts nothing.
    box.animator.mouseEnter(eventFor(box));
    // Entering again while hovering starts no phase, so the timer stays off.
    EXPECT_FALSE(box.animator.isTimerRunning());
}

TEST(ComponentMouseAnimator, LeavingStartsTheHoverOutAndPressAndReleaseRunTheirOwnPhases)
{
    AnimatedBox box;
    box.animator.mouseEnter(eventFor(box));
    for (int i = 0; i < 5; ++i)
        box.animator.timerCallback();

    // Hover out starts from full hover: one 40 ms tick gives 1 - 40/180.
    box.animator.mouseExit(eventFor(box));
    EXPECT_EQ(box.animator.getCurrentPhase(), Animator::hoverOut);
    EXPECT_FALSE(box.animator.isHovering());
    box.animator.timerCallback();
    EXPECT_FLOAT_EQ(box.hover(), 1.0f - 40.0f / 180.0f);

    // Press runs as a phase of its own, starting from 0 while hover out is still running.
    box.animator.mouseDown(eventFor(box));
    EXPECT_FLOAT_EQ(Animator::getPressValue(&box, -1.0f), 0.0f);
    box.animator.timerCallback();
    EXPECT_FLOAT_EQ(Animator::getPressValue(&box, -1.0f), 40.0f / 180.0f);
    box.animator.mouseUp(eventFor(box));
    EXPECT_FLOAT_EQ(Animator::getReleaseValue(&box, -1.0f), 0.0f);
    // Five more ticks add 200 ms, past the 180 of every running phase, so the timer stops and
    // hover rests at 0.
    for (int i = 0; i < 5; ++i)
        box.animator.timerCallback();
    EXPECT_FALSE(box.animator.isTimerRunning());
    EXPECT_FLOAT_EQ(box.hover(), 0.0f);
}

TEST(ComponentMouseAnimator, BecomingVisibleStartsTheShowPhase)
{
    AnimatedBox box;
    // Becoming visible starts the show phase from 0 elapsed.
    box.setVisible(true);
    EXPECT_EQ(box.animator.getCurrentPhase(), Animator::show);
    EXPECT_EQ(box.animator.getElapsedMs(Animator::show), 0);
}

TEST(ComponentMouseAnimator, DisabledAndUnanimatedComponentsReadFixedValues)
{
    juce::Component parent;
    AnimatedBox box;
    parent.addAndMakeVisible(box);
    box.animator.mouseEnter(eventFor(box));
    box.animator.mouseDown(eventFor(box));
    // Disabling the parent disables the box, and the readers return the resting values despite the
    // enter and the press.
    parent.setEnabled(false);
    EXPECT_FLOAT_EQ(box.hover(), 0.0f);
    EXPECT_FLOAT_EQ(Animator::getPressValue(&box, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Animator::getReleaseValue(&box, -1.0f), 1.0f);
    parent.removeAllChildren();

    juce::Component plain;
    // A component with no animator, and a null pointer, both get back the fallback they pass in.
    EXPECT_FLOAT_EQ(Animator::getHoverValue(&plain, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Animator::getPressValue(&plain, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(Animator::getReleaseValue(nullptr, 0.2f), 0.2f);
}

TEST(ComponentMouseAnimator, RightButtonPressOnAnAnimatedDrawableButtonDoesNothing)
{
    AnimatedDrawableButton button("b");
    button.setBounds(0, 0, 20, 20);
    // A right-button down neither presses the button nor changes its default ImageFitted style.
    button.mouseDown(eventFor(button, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(button.getStyle(), juce::DrawableButton::ImageFitted);
}

TEST(ComponentMouseAnimator, ARightButtonClickNeitherPressesNorAnimatesTheIconButtons)
{
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 10.0f, 10.0f);
    AnimatedDrawableButton drawable("drawable");
    AnimatedFilledPathButton filled("filled", square);
    for (auto* button : std::initializer_list<juce::Button*>{&drawable, &filled})
    {
        SCOPED_TRACE(button->getName().toStdString());
        // The reference cast would throw unless both buttons derive from GenericComponentAnimator.
        auto& animator = dynamic_cast<GenericComponentAnimator&>(*button).animator;
        button->setBounds(0, 0, 40, 40);
        animator.attachTo(button, 180);
        int clicks = 0;
        button->onClick = [&clicks] { ++clicks; };

        DesktopMouse mouse(*button);
        mouse.move({20.0f, 20.0f});
        ASSERT_EQ(animator.getCurrentPhase(), Animator::hoverIn);
        // A right-button press leaves the phase at hover in and does not press; the release that
        // follows clicks nothing.
        mouse.press({20.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(animator.getCurrentPhase(), Animator::hoverIn);
        mouse.release({20.0f, 20.0f});
        EXPECT_EQ(animator.getCurrentPhase(), Animator::hoverIn);
        EXPECT_EQ(clicks, 0);

        // The left button still presses, animates and clicks.
        mouse.press({20.0f, 20.0f});
        EXPECT_EQ(animator.getCurrentPhase(), Animator::press);
        mouse.release({20.0f, 20.0f});
        EXPECT_EQ(animator.getCurrentPhase(), Animator::release);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(ComponentMouseAnimator, TabbedComponentMakesAnimatedTabs)
{
    AnimatedTabbedComponent tabs;
    tabs.addTab("One", juce::Colours::grey, nullptr, false);
    auto* tab = dynamic_cast<AnimatedTabBarButton*>(tabs.getTabbedButtonBar().getTabButton(0));
    ASSERT_NE(tab, nullptr);
    // Tabs get a 120 ms hover, take no keyboard focus, and the bar is 30 deep.
    EXPECT_EQ(tab->animator.getDurationMs(Animator::hoverIn), 120);
    EXPECT_FALSE(tab->getWantsKeyboardFocus());
    EXPECT_EQ(tabs.getTabBarDepth(), 30);
}
} // namespace quorin::test
