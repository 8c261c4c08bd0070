// The editor in a host's top-level window under a click-to-focus window manager that is slow to hand
// a press on: a click into an open menu of the editor chooses the entry, while a click on the host's
// own window, or a focus taken to another application meanwhile, still closes the menu.
#include <gtest/gtest.h>

// JUCE's table of X functions and the Xlib types another client's window needs.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/editor/PluginEditor.h"
#include "tests/support/FrameTestEditor.h"
#include "tests/support/RawXlib.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"
#include "tests/support/XTestInput.h"

#include <memory>

namespace quorin::test
{
namespace
{
/** A host's top-level window, and a click-to-focus window manager's way with a press in it, on a
    connection of their own. Once asked, the manager takes every press in the window through a grab
    of its own (the server holds the press back and freezes the pointer); the test says when it
    gives the focus to the top-level window, as such a manager does first, and when it lets the
    press on to the window under the pointer. */
class HostWindowUnderAWindowManager
{
public:
    explicit HostWindowUnderAWindowManager(juce::Rectangle<int> area)
    {
        if (!xlib.isLoaded() || (client = xlib.openDisplay(nullptr)) == nullptr)
            return;
        window = xlib.createSimpleWindow(client, xlib.defaultRootWindow(client), area.getX(), area.getY(),
                                         (unsigned int)area.getWidth(), (unsigned int)area.getHeight(), 0, 0,
                                         0x808080);
        xlib.mapWindow(client, window);
        // Another application's window, away from the host's.
        otherApplication =
            xlib.createSimpleWindow(client, xlib.defaultRootWindow(client), area.getRight() + 20, area.getY(),
                                    200, 200, 0, 0, 0x404040);
        xlib.mapWindow(client, otherApplication);
        xlib.sync(client, False);
    }

    ~HostWindowUnderAWindowManager()
    {
        if (client != nullptr)
            xlib.closeDisplay(client);
    }

    HostWindowUnderAWindowManager(const HostWindowUnderAWindowManager&) = delete;
    HostWindowUnderAWindowManager& operator=(const HostWindowUnderAWindowManager&) = delete;

    bool isOpen() const { return window != 0; }
    void* nativeHandle() const { return (void*)window; }
    unsigned long otherApplicationsWindow() const { return otherApplication; }

    void takePresses()
    {
        xlib.grabButton(client, AnyButton, AnyModifier, window, False, ButtonPressMask | ButtonReleaseMask,
                        GrabModeSync, GrabModeAsync, None, None);
        xlib.sync(client, False);
    }

    /** Whether the server has handed the manager a press that it holds. */
    bool holdsAPress()
    {
        while (xlib.pending(client) > 0)
        {
            XEvent event{};
            xlib.nextEvent(client, &event);
            if (event.type == ButtonPress)
            {
                held = true;
                pressTime = event.xbutton.time;
            }
        }
        return held;
    }

    void focusTopLevel()
    {
        xlib.setInputFocus(client, window, RevertToParent, pressTime);
        xlib.sync(client, False);
    }

    /** As a key (alt-tab) does while the manager still holds the press. */
    void focusOtherApplication()
    {
        xlib.setInputFocus(client, otherApplication, RevertToParent, CurrentTime);
        xlib.sync(client, False);
    }

    void letThePressOn()
    {
        xlib.allowEvents(client, ReplayPointer, CurrentTime);
        xlib.sync(client, False);
        held = false;
    }

private:
    RawXlib xlib;
    ::Display* client = nullptr;
    ::Window window = 0, otherApplication = 0;
    bool held = false;
    ::Time pressTime = CurrentTime;
};

/** Counts JUCE's calls to the desktop's focus listeners, which it posts on every change of the
    focused component, a loss of its window's focus included. */
struct FocusChanges : juce::FocusChangeListener
{
    FocusChanges() { juce::Desktop::getInstance().addFocusChangeListener(this); }
    ~FocusChanges() override { juce::Desktop::getInstance().removeFocusChangeListener(this); }
    void globalFocusChanged(juce::Component*) override { ++count; }
    int count = 0;
};

/** Counts the pointer's moves over a component and its children: JUCE handles them in the order the
    server sent them, so a count that grows shows that the events before it have been read. */
struct PointerMoves : juce::MouseListener
{
    void mouseEnter(const juce::MouseEvent&) override { ++count; }
    void mouseMove(const juce::MouseEvent&) override { ++count; }
    int count = 0;
};

/** A control that counts the gains of its keyboard focus. */
struct FocusGains : juce::Component
{
    FocusGains() { setWantsKeyboardFocus(true); }
    void focusGained(FocusChangeType) override { ++count; }
    int count = 0;
};

class HostWindowFocusOnScreen : public ::testing::Test
{
protected:
    static constexpr int editorWidth = 900, editorHeight = 450;
    // An open menu checks 20 times a second whether its application still has the focus.
    static constexpr int menuCheckPeriodMs = 50;

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";
        ASSERT_TRUE(input.isAvailable()) << "no XTEST on the display";
        ASSERT_TRUE(host.isOpen());
        processor = std::make_unique<FrameTestProcessor>();
        processor->getSettings()->setValue("checkVersionOnStartup", "0");
        editor.reset(static_cast<FrameTestEditor*>(processor->createEditor()));
        editor->setBounds(0, 0, editorWidth, editorHeight);
        editor->addToDesktop(0, host.nativeHandle());
        editor->setVisible(true);
        ASSERT_TRUE(input.waitUntilOnScreen(*editor)) << "the editor never showed";
        ASSERT_TRUE(input.waitUntilJuceHasItsPlace(*editor)) << "JUCE never took the window's place";
        input.moveTo({1900, 1060});
        // As a host gives its plug-in's window the focus.
        input.focus(*editor);
        // The move detector's first sight of the window in front counts as a move, which closes menus:
        // a poll of its own now, in place of its timer's, which a loaded machine can delay until the
        // test's first menu is open.
        editor->moveDetector->timerCallback();
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            editor->removeFromDesktop();
            editor.reset();
            EXPECT_TRUE(runMessagesPostedSoFar());
        }
        processor.reset();
        EXPECT_EQ(ScopedXErrorHandler::errors().load(), 0);
    }

    juce::Component* saveAsEntry() const
    {
        return findShowingByTitle(TRANS("Save as") + "...", juce::AccessibilityRole::menuItem);
    }

    /** Opens the presets menu, puts the pointer over the entry or over the host's own window below
        the editor, and presses there through the window manager: it holds the press, gives the
        focus to the host's window (or another application's takes it), and lets the press on once
        the editor has lost the focus and the menu has run its check of the focus twice since.
        Returns whether the menu still showed then, once the press and its release have been
        handled; focusWhileHeld is where the server had the focus then. */
    bool pressThroughTheWindowManager(bool onTheEntry, bool toAnotherApplication = false)
    {
        input.click(editor->header->getPresetNameButton());
        bool shown = false;
        EXPECT_TRUE(shown = pumpUntil([&] { return saveAsEntry() != nullptr; })) << "the menu never showed";
        if (!shown)
            return false;
        runUntilMenuTakesClicks(juce::Time::getMillisecondCounterHiRes());
        if (onTheEntry)
            input.moveTo(*saveAsEntry());
        else
            input.moveTo(input.screenPointOf(*editor, {editorWidth / 2, editorHeight + 30}));
        EXPECT_TRUE(editor->hasKeyboardFocus(true)) << "the editor had no focus to lose";
        EXPECT_TRUE(runMessagesPostedSoFar());

        FocusChanges focusChanges;
        host.takePresses();
        auto& desktop = juce::Desktop::getInstance();
        const int presses = desktop.getMouseButtonClickCounter();
        hand.press(XTestInput::left);
        EXPECT_TRUE(pumpUntil([&] { return host.holdsAPress(); }))
            << "the window manager never had the press";
        if (toAnotherApplication)
            host.focusOtherApplication();
        else
            host.focusTopLevel();
        EXPECT_TRUE(pumpUntil([&] { return focusChanges.count > 0; })) << "the editor never lost the focus";
        for (int check = 0; check < 2; ++check)
            EXPECT_TRUE(runUntilTimersUpToPeriodHaveFired(menuCheckPeriodMs));
        const bool stillShown = saveAsEntry() != nullptr;
        focusWhileHeld = hand.focusedWindow();

        host.letThePressOn();
        hand.release(XTestInput::left);
        // Over the host's own window the editor gets neither.
        EXPECT_TRUE(pumpUntil(
            [&]
            {
                return !hand.isButtonDown(XTestInput::left) &&
                       (!onTheEntry || (desktop.getMouseButtonClickCounter() != presses &&
                                        !desktop.getMainMouseSource().isDragging()));
            }))
            << "the press never came through";
        EXPECT_TRUE(runMessagesPostedSoFar());
        return stillShown;
    }

    /** Moves the pointer into the editor and waits until JUCE has the move, and so every event the
        server sent before it, then runs what their handling posted. */
    void readWhatTheServerSentSoFar(juce::Point<int> at = {editorWidth / 2, editorHeight / 2})
    {
        PointerMoves moves;
        editor->addMouseListener(&moves, true);
        const auto inside = input.screenPointOf(*editor, at);
        hand.moveTo(inside.x, inside.y);
        EXPECT_TRUE(pumpUntil([&] { return moves.count > 0; })) << "the pointer's move never came";
        editor->removeMouseListener(&moves);
        EXPECT_TRUE(runMessagesPostedSoFar());
    }

    ScopedXErrorHandler xErrors;
    XTestInput input;
    // The pointer's button without waits, for a press that the window manager holds.
    quorin::host::XTestInput hand;
    // Taller than the editor: the strip below it is the host's own.
    HostWindowUnderAWindowManager host{{60, 40, editorWidth, editorHeight + 60}};
    std::unique_ptr<FrameTestProcessor> processor;
    std::unique_ptr<FrameTestEditor> editor;
    unsigned long focusWhileHeld = 0;
};
} // namespace

// The window manager focuses the host's window before it hands on a click into the open presets
// menu: the menu stays open and the entry is chosen.
TEST_F(HostWindowFocusOnScreen, AMenuEntryClickedThroughTheHostsFocusIsChosen)
{
    EXPECT_TRUE(pressThroughTheWindowManager(true))
        << "the menu closed while the window manager held the press";
    EXPECT_TRUE(editor->windowsHolder->getSavePresetWindow().isShowing()) << "the entry was not chosen";
}

// A click on the host's own window, below the editor, is a real loss of the focus: the menu closes
// and nothing is chosen.
TEST_F(HostWindowFocusOnScreen, AClickOnTheHostsOwnWindowClosesTheMenu)
{
    EXPECT_FALSE(pressThroughTheWindowManager(false)) << "the menu stayed open";
    EXPECT_FALSE(editor->windowsHolder->getSavePresetWindow().isShowing());
}

// A key that takes the focus to another application while the window manager still holds a press
// over the menu is a real loss: the menu closes and the editor leaves that application the focus.
TEST_F(HostWindowFocusOnScreen, AFocusTakenByAnotherApplicationDuringThePressClosesTheMenu)
{
    EXPECT_FALSE(pressThroughTheWindowManager(true, true)) << "the menu stayed open";
    EXPECT_EQ(focusWhileHeld, host.otherApplicationsWindow()) << "the editor took the focus back";
}

// The editor's poll of the foreground can see another application take the focus before JUCE reads
// the server's notice of it: the menu it closes then leaves that application the focus.
TEST_F(HostWindowFocusOnScreen, AMenuClosedOnALossJuceHasNotReadYetLeavesTheFocusWhereItWent)
{
    input.click(editor->header->getPresetNameButton());
    ASSERT_TRUE(pumpUntil([&] { return saveAsEntry() != nullptr; })) << "the menu never showed";
    runUntilMenuTakesClicks(juce::Time::getMillisecondCounterHiRes());
    ASSERT_TRUE(editor->hasKeyboardFocus(true));

    host.focusOtherApplication();
    editor->moveDetector->timerCallback();
    EXPECT_TRUE(pumpUntil([&] { return saveAsEntry() == nullptr; })) << "the menu stayed open";
    EXPECT_TRUE(runMessagesPostedSoFar());

    EXPECT_EQ(hand.focusedWindow(), host.otherApplicationsWindow()) << "the editor took the focus back";
    EXPECT_FALSE(editor->hasKeyboardFocus(true));
}

// The user comes back to the editor before JUCE has read the notice of a loss that the editor's poll
// took first: the component that had the focus has it again, as after any return.
TEST_F(HostWindowFocusOnScreen, AFocusBackBeforeJuceReadsItsLossReturnsToTheFocusedComponent)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE(focused != nullptr && editor->hasKeyboardFocus(true));
    const auto editorWindow = (unsigned long)(juce::pointer_sized_uint)editor->getPeer()->getNativeHandle();

    // The poll has seen the editor in front (it reports changes only).
    editor->moveDetector->timerCallback();
    host.focusOtherApplication();
    editor->moveDetector->timerCallback();
    ASSERT_FALSE(editor->hasKeyboardFocus(true)) << "the poll took no loss";
    hand.focus(editorWindow);
    readWhatTheServerSentSoFar();
    // The poll that sees the foreground back.
    editor->moveDetector->timerCallback();

    EXPECT_EQ(hand.focusedWindow(), editorWindow);
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), focused) << "JUCE's focus never came back";
}

// JUCE counts a focus it asks for itself from its request, before it reads the server's notice of it:
// a loss the editor's poll sees before JUCE has read either still takes JUCE's focus away.
TEST_F(HostWindowFocusOnScreen, ALossBeforeJuceReadsTheFocusItAskedForIsTaken)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE(focused != nullptr && editor->hasKeyboardFocus(true));
    const auto editorWindow = (unsigned long)(juce::pointer_sized_uint)editor->getPeer()->getNativeHandle();
    host.focusTopLevel();
    ASSERT_TRUE(pumpUntil([&] { return !editor->hasKeyboardFocus(true); }))
        << "the editor never lost the focus";

    focused->grabKeyboardFocus();
    // The request reaches the server; JUCE reads nothing of what follows until the loop runs.
    juce::X11Symbols::getInstance()->xSync(juce::XWindowSystem::getInstance()->getDisplay(), False);
    ASSERT_EQ(hand.focusedWindow(), editorWindow)
        << "the server never gave the editor the focus it asked for";
    host.focusOtherApplication();
    editor->moveDetector->timerCallback();
    EXPECT_FALSE(editor->hasKeyboardFocus(true)) << "the poll took no loss";

    readWhatTheServerSentSoFar();
    EXPECT_EQ(hand.focusedWindow(), host.otherApplicationsWindow()) << "the editor took the focus back";
    EXPECT_FALSE(editor->hasKeyboardFocus(true));
}

// The user comes back after JUCE has read the loss that the editor's poll took first, but before it
// has read the return: JUCE gives the focus back itself, so the poll gives nothing and the control
// gains the focus once.
TEST_F(HostWindowFocusOnScreen, AFocusBackAfterJuceReadItsLossIsGainedOnce)
{
    FocusGains control;
    control.setBounds(10, 10, 20, 20);
    editor->addAndMakeVisible(control);
    control.grabKeyboardFocus();
    ASSERT_TRUE(control.hasKeyboardFocus(false));
    const auto editorWindow = (unsigned long)(juce::pointer_sized_uint)editor->getPeer()->getNativeHandle();

    editor->moveDetector->timerCallback();
    host.focusOtherApplication();
    editor->moveDetector->timerCallback();
    ASSERT_FALSE(control.hasKeyboardFocus(false)) << "the poll took no loss";
    readWhatTheServerSentSoFar();
    control.count = 0;
    hand.focus(editorWindow);
    editor->moveDetector->timerCallback();
    readWhatTheServerSentSoFar({editorWidth / 3, editorHeight / 3});

    EXPECT_TRUE(control.hasKeyboardFocus(false)) << "JUCE's focus never came back";
    EXPECT_EQ(control.count, 1);
}
} // namespace quorin::test
