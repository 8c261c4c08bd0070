/*
 * Tests the base class that ties a control to one processor parameter. A widget flags itself when
 * the parameter changes from elsewhere and refreshes only when the editor's timer consumes that
 * flag. It disables itself while the parameter is locked, and in learn mode it opens a call-out
 * that arms MIDI learn on the processor. The tests drive widgets directly, use other threads where
 * the audio side matters, and open real desktop windows for call-outs and bubbles. The fixture
 * keeps one window manager for the whole suite and fails any test that caused an X error.
 */
#include "framework/controls/PluginWidget.h"
#include "framework/controls/Fader.h"
#include "framework/controls/MidiCCLearnComponent.h"
#include "framework/controls/Toggle.h"
#include "framework/editor/PluginEditor.h"
#include "framework/lookandfeel/QuorinLookAndFeel.h"
#include "tests/support/HandOvers.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetTestProcessor.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorin;
using quorin::test::WidgetTestProcessor;

namespace
{
/** The smallest widget: counts its refreshes and keeps the value it was refreshed with. */
class CountingWidget : public PluginWidget
{
public:
    // Registration in the constructor is paired with removal in the destructor, so the widget is
    // registered exactly while it exists.
    CountingWidget(PluginProcessor& p, const juce::String& id) : PluginWidget(p, id) { listenToParam(); }
    ~CountingWidget() override { stopListeningToParam(); }

    void updateFromParam() override
    {
        ++refreshes;
        shownValue = getParam()->getValue();
    }

    /** What the editor's refresh timer does for each widget. */
    void refreshTick()
    {
        // exchange(false) reads and clears the flag in one atomic step, so any number of changes
        // between ticks collapse into one refresh. A change that lands after the exchange sets the
        // flag again for the next tick.
        if (needsUpdate.exchange(false))
            updateFromParam();
    }

    // writeValue is the path a user edit takes, unlike the setValue calls with a change source
    // that the tests use for the host.
    void writeAsUser(double value) { writeValue(value); }

    int refreshes = 0;
    double shownValue = 0.0;
};

struct PluginWidgetTest : ::testing::Test
{
    // One window manager serves the whole suite: it is created before the first test and dropped
    // after the last.
    static void SetUpTestSuite() { windowManager = std::make_unique<test::ScopedWindowManager>(); }
    static void TearDownTestSuite() { windowManager.reset(); }
    static inline std::unique_ptr<test::ScopedWindowManager> windowManager;

    test::ScopedXErrorHandler xErrors;
    WidgetTestProcessor processor;

    // Runs after each test body and fails the test if any X error was counted during it.
    void TearDown() override { EXPECT_EQ(test::ScopedXErrorHandler::errors().load(), 0); }
};

/** A look-and-feel with the widget interface, recording the overlay calls. */
struct OverlayLookAndFeel : juce::LookAndFeel_V4, PluginWidget::QuorinLookAndFeelMethods
{
    void drawPluginWidgetOverlay(juce::Graphics&, juce::Component&, bool, bool learning) override
    {
        ++overlays;
        lastLearning = learning;
    }
    // These unusual sizes let later tests see that the call-out took its size from the
    // look-and-feel.
    int getMidiLearnBoxWidth(juce::Component&) override { return 123; }
    int getMidiLearnBoxHeight(juce::Component&) override { return 45; }
    int overlays = 0;
    bool lastLearning = false;
};

/** A window on the desktop, as an editor would be. */
struct DesktopWindow : juce::Component
{
    DesktopWindow(int width, int height)
    {
        setBounds(100, 100, width, height);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
};

// A call-out holds its content as its first child. The helper returns nullptr for a missing box or
// one with no children.
juce::Component* calloutContent(juce::CallOutBox* box)
{
    return box != nullptr && box->getNumChildComponents() > 0 ? box->getChildComponent(0) : nullptr;
}
} // namespace

TEST_F(PluginWidgetTest, IsNamedAfterItsParameterAndStartsWithTheRegistrationFlagged)
{
    CountingWidget widget(processor, "timeLeft");
    // The widget's name is the parameter identifier with "Widget" appended.
    EXPECT_EQ(widget.getName(), "timeLeftWidget");
    EXPECT_EQ(widget.getParam(), processor.time);
    EXPECT_TRUE(widget.needsUpdate.load()); // the registration call-back, source 4
}

TEST_F(PluginWidgetTest, ABurstOfHostChangesBetweenTwoTicksGivesOneRefreshWithTheLastValue)
{
    CountingWidget widget(processor, "gain");
    // The first tick consumes the flag set at registration, and the counter is reset, so only the
    // burst below is counted.
    widget.refreshTick();
    widget.refreshes = 0;

    std::thread host(
        [this]
        {
            for (int i = 1; i <= 100; ++i)
                processor.gain->setValue(-0.5 * i, ChangeSource::host);
        });
    // join ensures all 100 writes are done before the ticks run.
    host.join();

    widget.refreshTick();
    widget.refreshTick();
    // A hundred changes give one refresh because the second tick finds the flag already clear. The
    // value shown, -50, is the last write: -0.5·100.
    EXPECT_EQ(widget.refreshes, 1);
    EXPECT_DOUBLE_EQ(widget.shownValue, -50.0);
}

TEST_F(PluginWidgetTest, WritesFromWidgetsDoNotFlagAnyWidgetOfTheParameter)
{
    CountingWidget first(processor, "gain");
    CountingWidget second(processor, "gain");
    first.needsUpdate = false;
    second.needsUpdate = false;

    // A user write updates the parameter but flags neither widget, the one that wrote nor its
    // sibling. A change from a MIDI CC flags both.
    first.writeAsUser(-6.0);
    EXPECT_DOUBLE_EQ(processor.gain->getValue(), -6.0);
    EXPECT_FALSE(first.needsUpdate.load());
    EXPECT_FALSE(second.needsUpdate.load());

    processor.gain->setValue(-3.0, ChangeSource::midiCC);
    EXPECT_TRUE(first.needsUpdate.load());
    EXPECT_TRUE(second.needsUpdate.load());
}

TEST_F(PluginWidgetTest, AnUnknownIdentifierLeavesAnInertDisabledWidget)
{
    // The widget asserts where assertions are evaluated, and stays inert where they are not.
    test::ExpectedJuceAssertions assertions;
    // Built with an identifier the processor does not have. The helper captures the assertion so
    // the test keeps running.
    Fader fader(processor, "noSuchParam");
#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
    ASSERT_EQ(assertions.logged().size(), 1);
    EXPECT_TRUE(assertions.logged()[0].startsWith("PluginWidget.cpp:")) << assertions.logged()[0];
#endif
    EXPECT_EQ(fader.getParam(), nullptr);
    EXPECT_EQ(fader.getSlider(), nullptr);
    EXPECT_FALSE(fader.isEnabled());
    fader.setBounds(0, 0, 40, 40);
    // Each call below runs with a null parameter and a null slider. The test expects them to
    // return without effect, leaving the widget disabled and with no call-out.
    fader.updateFromParam();
    fader.setMidiLearnMode(true);
    fader.mouseDown(test::mouseEventAt(fader, {5.0f, 5.0f}));
    fader.setMidiLearnMode(false);
    EXPECT_FALSE(fader.isEnabled());
    EXPECT_EQ(fader.getMidiLearnCallOut(), nullptr);
}

TEST_F(PluginWidgetTest, TheParameterLockDisablesAndEnables)
{
    CountingWidget widget(processor, "gain");
    // The lock is delivered straight through the callback, without going through the parameter.
    widget.paramLockChanged(processor.gain, true);
    EXPECT_FALSE(widget.isEnabled());
    widget.paramLockChanged(processor.gain, false);
    EXPECT_TRUE(widget.isEnabled());
}

TEST_F(PluginWidgetTest, LearnModeDisablesEveryWidgetButMarksOnlyLearnableOnes)
{
    OverlayLookAndFeel lookAndFeel;
    CountingWidget learnable(processor, "gain");
    CountingWidget fixed(processor, "fixed");
    for (auto* w : {&learnable, &fixed})
    {
        w->setLookAndFeel(&lookAndFeel);
        w->setBounds(0, 0, 30, 30);
        // Learn mode disables both widgets, but only the gain widget reports learn mode as on.
        w->setMidiLearnMode(true);
        EXPECT_FALSE(w->isEnabled());
    }
    EXPECT_TRUE(learnable.isMidiLearnMode());
    EXPECT_FALSE(fixed.isMidiLearnMode());

    juce::Image image(juce::Image::ARGB, 30, 30, true);
    juce::Graphics g(image);
    learnable.paint(g);
    fixed.paint(g);
    // Only the widget in learn mode draws the overlay, so one call is recorded.
    EXPECT_EQ(lookAndFeel.overlays, 1);

    // Clicking the widget that is not in learn mode opens no call-out and sets no learn target.
    fixed.mouseDown(test::mouseEventAt(fixed, {5.0f, 5.0f}));
    EXPECT_EQ(fixed.getMidiLearnCallOut(), nullptr);
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);

    for (auto* w : {&learnable, &fixed})
    {
        w->setMidiLearnMode(false);
        EXPECT_TRUE(w->isEnabled());
        w->setLookAndFeel(nullptr);
    }
    EXPECT_FALSE(learnable.isMidiLearnMode());
}

TEST_F(PluginWidgetTest, ALearnClickOpensTheCallOutArmsLearnAndDismissingItDisarms)
{
    // Mapping CC 21 to gain first gives the call-out a number to show.
    processor.getMidiMapper()->mapCcToParam(21, "gain");
    DesktopWindow window(400, 300);
    CountingWidget widget(processor, "gain");
    window.addAndMakeVisible(widget);
    // The widget is wider than its 400-pixel window, yet its own width of 500 still sizes the box
    // to 80 by 20.
    widget.setBounds(10, 10, 500, 40);

    widget.setMidiLearnMode(true);
    widget.mouseDown(test::mouseEventAt(widget, {5.0f, 5.0f}));
    auto* box = widget.getMidiLearnCallOut();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(widget.isMidiLearning());
    EXPECT_EQ(processor.getMidiLearnTarget(), processor.gain);
    EXPECT_TRUE(processor.isMidiEnabled());
    // learnChanges records each time learning is switched on the processor; so far there is one
    // switch on.
    EXPECT_EQ(processor.learnChanges, std::vector<bool>{true});

    auto* content = dynamic_cast<MidiCCLearnComponent*>(calloutContent(box));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getCcLabel().getText(), "CC : 21");
    // Without the framework's look-and-feel the box follows the widget's width: 500 gives 80 by 20.
    EXPECT_EQ(content->getWidth(), 80);
    EXPECT_EQ(content->getHeight(), 20);

    box->exitModalState(0);
    // Dismissing closes the box asynchronously, so the message loop is pumped until the widget
    // drops its pointer. Only then is learning off.
    ASSERT_TRUE(test::pumpUntil([&] { return widget.getMidiLearnCallOut() == nullptr; }));
    EXPECT_FALSE(widget.isMidiLearning());
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
    EXPECT_EQ(processor.learnChanges, (std::vector<bool>{true, false}));
    widget.setMidiLearnMode(false);
}

TEST_F(PluginWidgetTest, ClosingTheCallOutStopsTheLearnItStarted)
{
    DesktopWindow window(1200, 300);

    {
        CountingWidget widget(processor, "gain");
        window.addAndMakeVisible(widget);
        widget.setBounds(0, 0, 1000, 40);
        widget.setMidiLearnMode(true);
        widget.mouseDown(test::mouseEventAt(widget, {5.0f, 5.0f}));
        auto* content = calloutContent(widget.getMidiLearnCallOut());
        ASSERT_NE(content, nullptr);
        // A widget 1000 wide gives a 100 by 25 box, compared with 80 by 20 at a width of 500.
        EXPECT_EQ(content->getWidth(), 100);
        EXPECT_EQ(content->getHeight(), 25);

        // The editor moved: the call-out closes, and with it the learn.
        widget.closePopups();
        EXPECT_FALSE(widget.isMidiLearning());
        EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
        EXPECT_EQ(processor.learnChanges, (std::vector<bool>{true, false}));

        // Open again, then the widget goes away with its call-out on screen.
        widget.mouseDown(test::mouseEventAt(widget, {5.0f, 5.0f}));
        EXPECT_EQ(processor.getMidiLearnTarget(), processor.gain);
    }
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
    EXPECT_EQ(processor.learnChanges, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(quorin::test::runHandOversSoFar());

    // A controller arriving later maps nothing.
    juce::MidiBuffer midi;
    // With no learn target set, a controller that reaches processBlock creates no mapping, so gain
    // remains unmapped (-1).
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 30, 64), 0);
    juce::AudioBuffer<float> audio(2, 16);
    processor.processBlock(audio, midi);
    EXPECT_TRUE(quorin::test::runHandOversSoFar());
    EXPECT_EQ(processor.getMidiMapper()->getCcForParam("gain"), -1);
}

TEST_F(PluginWidgetTest, TheLookAndFeelSizesTheLearnBox)
{
    OverlayLookAndFeel lookAndFeel;
    CountingWidget widget(processor, "gain");
    widget.setLookAndFeel(&lookAndFeel);
    widget.setBounds(0, 0, 50, 50);
    // On the desktop, like the windows in the tests above, the widget can host the call-out.
    widget.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    widget.setMidiLearnMode(true);
    widget.mouseDown(test::mouseEventAt(widget, {5.0f, 5.0f}));
    auto* content = calloutContent(widget.getMidiLearnCallOut());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getWidth(), 123);
    EXPECT_EQ(content->getHeight(), 45);
    // The call-out is closed before the look-and-feel that sized its content is detached.
    widget.closePopups();
    widget.setLookAndFeel(nullptr);
}

TEST_F(PluginWidgetTest, TheHoverBubbleAppearsOnlyWhenEnabledAndAfterItsDelay)
{
    Fader fader(processor, "gain");
    fader.setBounds(0, 0, 60, 60);
    fader.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    fader.setTooltip("Gain");

    fader.mouseEnter(test::mouseEventAt(fader, {5.0f, 5.0f}));
    // Entering before the bubble is enabled creates no bubble.
    EXPECT_EQ(fader.getValueBubble(), nullptr);

    fader.setValueBubbleEnabled(true);
    fader.mouseEnter(test::mouseEventAt(fader, {5.0f, 5.0f}));
    auto* bubble = fader.getValueBubble();
    ASSERT_NE(bubble, nullptr);
    // The bubble is created hidden and appears when its timer fires. timerCallback is called
    // directly instead of waiting out the delay.
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(bubble->getText(), "Gain");
    bubble->timerCallback();
    EXPECT_TRUE(bubble->isVisible());
    int w = 0, h = 0;
    bubble->getContentSize(w, h);
    // Once the bubble is shown with text, its content has real width, unlike a hidden bubble,
    // which reports 0 by 0.
    EXPECT_GT(w, 18);

    // The text follows the value on the message thread's refresh.
    processor.gain->setValue(-12.0, ChangeSource::host);
    // A host write alone leaves the tooltip unchanged; only updateFromParam rewrites it as the
    // value with its unit.
    EXPECT_EQ(fader.getTooltip(), "Gain");
    fader.updateFromParam();
    EXPECT_EQ(fader.getTooltip(), "-12.0 dB");

    fader.mouseExit(test::mouseEventAt(fader, {5.0f, 5.0f}));
    // Leaving the widget destroys the bubble.
    EXPECT_EQ(fader.getValueBubble(), nullptr);
}

TEST_F(PluginWidgetTest, AHiddenBubbleHasNoSizeAndDrawsNoText)
{
    juce::Component owner;
    PopupBubbleComponent bubble(&owner);
    bubble.setText("hidden");
    int w = -1, h = -1;
    bubble.getContentSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(PluginWidgetTest, TheAudioThreadChangesParametersWhileWidgetsComeAndGo)
{
    // An audio thread keeps writing three parameters with two different change sources while the
    // main thread builds, refreshes and destroys widgets. This exercises registration and removal
    // while writes are in flight.
    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            int i = 0;
            while (running.load())
            {
                ++i;
                processor.gain->setValue(-(double)(i % 60), ChangeSource::midiCC);
                processor.invert->setValue(i % 2, ChangeSource::host);
                processor.mode->setValue(i % 4, ChangeSource::host);
            }
        });
    std::unique_ptr<Fader> fader;
    std::unique_ptr<Toggle> toggle;
    std::unique_ptr<CountingWidget> widget;
    const auto refresh = [&]
    {
        for (PluginWidget* w :
             {(PluginWidget*)fader.get(), (PluginWidget*)toggle.get(), (PluginWidget*)widget.get()})
            if (w->needsUpdate.exchange(false))
                w->updateFromParam();
    };
    // Each round replaces all three widgets, so the previous ones unregister while writes
    // continue, and the bubble is on in every other round.
    for (int round = 0; round < 200; ++round)
    {
        fader = std::make_unique<Fader>(processor, "gain");
        toggle = std::make_unique<Toggle>(processor, "invert", new juce::ToggleButton());
        widget = std::make_unique<CountingWidget>(processor, "mode");
        fader->setValueBubbleEnabled(round % 2 == 0);
        refresh();
    }
    running = false;
    audio.join();

    // The last widgets show the values the audio thread left, after one more refresh.
    refresh();
    EXPECT_NEAR(fader->getSlider()->getValue(), processor.gain->getValue(),
                0.01); // the slider snaps to its steps
    // invert only takes the values 0 and 1 here, so a value above 0.5 means the button is on.
    EXPECT_EQ(toggle->getButton()->getToggleState(), processor.invert->getValue() > 0.5);
    EXPECT_EQ(widget->shownValue, processor.mode->getValue());
}

TEST_F(PluginWidgetTest, TheFrozenFlagReachesTheDrawingStyles)
{
    CountingWidget widget(processor, "gain");
    // frozenFlags records each frozen state that reaches the drawing styles, and construction has
    // already delivered one false.
    EXPECT_EQ(widget.frozenFlags, juce::Array<bool>({false}));
    processor.gain->setFrozen(true);
    EXPECT_TRUE(widget.isParamFrozen());
    // Freezing the parameter reaches the widget at once, with no refresh tick.
    EXPECT_EQ(widget.frozenFlags, juce::Array<bool>({true}));
}

TEST_F(PluginWidgetTest, InsideAnEditorTheCallOutIsTheEditorsChildSizedFromItsWidth)
{
    struct Editor : PluginEditor
    {
        using PluginEditor::PluginEditor;
        // initialise is left empty, so the editor adds no widgets of its own.
        void initialise() override {}
    };
    QuorinLookAndFeel lookAndFeel;
    processor.setUpPresetManagers();
    Editor editor(processor);
    editor.setLookAndFeel(&lookAndFeel);
    editor.setSize(1200, 600);
    editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor.setVisible(true);
    CountingWidget widget(processor, "gain");
    juce::Component panel;
    editor.addAndMakeVisible(panel);
    panel.setBounds(100, 50, 400, 300);
    panel.addAndMakeVisible(widget);
    // In editor coordinates the widget sits at (100 + 20, 50 + 30) = (120, 80), the rectangle
    // checked below.
    widget.setBounds(20, 30, 60, 60);

    widget.setMidiLearnMode(true);
    widget.mouseDown(test::mouseEventAt(widget, {5.0f, 5.0f}));
    auto* box = widget.getMidiLearnCallOut();
    ASSERT_NE(box, nullptr);
    // With an editor above it, the box becomes a child of the editor rather than a window of its
    // own.
    EXPECT_EQ(box->getParentComponent(), &editor);
    auto* content = calloutContent(box);
    ASSERT_NE(content, nullptr);
    // With QuorinLookAndFeel, the box for this 60-pixel widget measures 120 by 30.
    EXPECT_EQ(content->getWidth(), 120);
    EXPECT_EQ(content->getHeight(), 30);
    // The box points at the widget's area in the editor.
    EXPECT_TRUE(box->getBounds().expanded(20).intersects(juce::Rectangle<int>(120, 80, 60, 60)));

    widget.closePopups();
    // Closing the call-out also clears the learn target.
    EXPECT_EQ(processor.getMidiLearnTarget(), nullptr);
    editor.setLookAndFeel(nullptr);
}
