#pragma once

#include "hosts/MessageLoop.h"
#include "hosts/vst3/XTestInput.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XErrorHandler.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorin::test
{
/** Real input on the test display through the X server's XTEST extension (the host's loader): the
    server moves the pointer and presses buttons and keys as a user's devices would, and JUCE reads
    the events from its own connection, window manager and focus rules included.

    Every step returns once this process has handled what it sent, whatever the machine's load:
    the server has processed the step (a round trip on the sending connection), JUCE has shown a
    sign of the event itself (a press counted by the desktop, the button state back up, the key's
    state down then up), and the message loop has then run until nothing waits, so what the event
    posted has run too. A component is clicked only once the server shows its window where JUCE
    has it and has the pointer over that window. The waits are bounded in loop rounds, only to end
    a hang; a sign that never comes fails the test there, so a check that nothing happened always
    follows a delivered input. */
class XTestInput
{
public:
    static constexpr int left = quorin::host::XTestInput::left, right = quorin::host::XTestInput::right;
    static constexpr int wheelUp = 4, wheelDown = 5;

    XTestInput() { ScopedXErrorHandler::inputDisplay() = input.connection(); }
    ~XTestInput() { ScopedXErrorHandler::inputDisplay() = nullptr; }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool isAvailable() const { return input.isAvailable(); }

    void moveTo(juce::Point<int> screenPosition)
    {
        input.moveTo(screenPosition.x, screenPosition.y);
        settle();
    }

    /** Moves over the centre of the component (or a point of it) as it shows on screen now, once
        its window shows, and returns when the server has the pointer over that window. */
    void moveTo(const juce::Component& component, std::optional<juce::Point<int>> local = std::nullopt)
    {
        const Watched watched(component);
        if (!waitUntilOnScreen(component) || !watched)
            return;
        const auto target = screenPointOf(*watched, local.value_or(watched->getLocalBounds().getCentre()));
        const auto window = windowOf(*watched);
        aimedAt = window;
        input.moveTo(target.x, target.y);
        waitFor([&] { return isPointerOver(window); }, "the pointer over the window of " + watched.name);
        settle();
    }

    /** Presses a button where the pointer is, or turns the wheel a notch (wheelUp, wheelDown):
        over a window of this process, a notch returns once JUCE has taken it. A press is waited
        for with its release: a window manager may hold a press on a window it has not focused
        until the button comes up. */
    void press(int button = left)
    {
        auto& desktop = juce::Desktop::getInstance();
        if (button == wheelUp || button == wheelDown)
        {
            const bool ours = isPointerOverOurs();
            const auto notches = desktop.getMouseWheelMoveCounter();
            input.press(button);
            if (ours)
                waitFor([&] { return desktop.getMouseWheelMoveCounter() != notches; }, "the wheel's notch");
            settle();
            return;
        }
        pressedOverOurs = isPointerOverOurs();
        clicksBeforePress = desktop.getMouseButtonClickCounter();
        input.press(button);
        settle();
    }

    /** Releases the button; after a press over a window of this process, returns once JUCE has
        taken the press and has its buttons up again (or the pointer has left this process's
        windows, which then get no release). */
    void release(int button = left)
    {
        input.release(button);
        if (button == wheelUp || button == wheelDown)
            return;
        awaitPressAndRelease();
    }

    void click(juce::Point<int> screenPosition, int button = left)
    {
        moveTo(screenPosition);
        pressAndRelease(button);
    }

    void click(const juce::Component& component, int button = left,
               std::optional<juce::Point<int>> local = std::nullopt)
    {
        moveTo(component, local);
        pressAndRelease(button);
    }

    /** A double click: two clicks, each sent and waited for as click() does, and returns once JUCE
        has handed the component a double click. Not the four steps at once: a window manager that
        takes every press through a grab of its own (matchbox does, on every window it manages,
        focused or not) drops now and then a press whose release reaches the server before the
        manager has let the press through. A click's time is the server's when it was sent, so a
        click that a busy manager held back still counts with the one before it; one sent after a
        pause past JUCE's double-click time does not, and then one more click follows, as a person
        clicks again, until JUCE counts a double click. */
    void doubleClick(const juce::Component& component)
    {
        moveTo(component);
        DoubleClicks doubleClicks;
        // Two clicks of its own at least: the first counts with a click the test made just before
        // on the same place (a click that selects a row, then a double click on it), and a
        // person's click then double click is three clicks, not two.
        for (int click = 0;
             click < maxClicksForADoubleClick && !hung && (click < 2 || doubleClicks.count == 0); ++click)
            pressAndRelease(left);
        if (!hung && doubleClicks.count == 0)
        {
            hung = true;
            ADD_FAILURE() << "no double click after " << maxClicksForADoubleClick << " clicks";
        }
        settle();
    }

    /** Presses and releases a key given by its X keysym name ("Return", "space", "Down"...), and
        returns once JUCE has seen it go down and up again: the key has reached the focused
        component. The server must send keys to the window of JUCE's focused component (or, with
        none, of the component the last step aimed at), which the wait checks first. */
    void key(const char* keysymName)
    {
        const auto code = juceKeyCode(keysymName);
        if (code == 0)
        {
            ADD_FAILURE() << "the keyboard has no key " << keysymName;
            return;
        }
        // JUCE hands a key to its focused component only through that component's window, and
        // forgets that component when its window loses the server's focus: the key must reach that
        // window, or the one the test last aimed at. A key another window of this process took
        // would leave a check that it did nothing vacuous.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto target = focused != nullptr && focused->getPeer() != nullptr ? windowOf(*focused) : aimedAt;
        if (!isOurs(target)) // the aimed-at window has closed since (a menu's)
            target = 0;
        if (!waitFor([&] { return target != 0 ? areKeysFor(target) : areKeysOurs(); },
                     target != 0 ? "the keyboard's focus on the window of the focused component"
                                 : "the keyboard's focus on a window of this process"))
            return;
        // A key JUCE still has down (its release went to a window that had just gone) shows its
        // arrival by going up.
        const bool stale = juce::KeyPress::isKeyCurrentlyDown(code);
        input.keyDown(keysymName);
        if (!stale)
            waitFor([&] { return juce::KeyPress::isKeyCurrentlyDown(code); },
                    juce::String("the key ") + keysymName + " down");
        input.keyUp();
        // A key that closes its window sends its release to another.
        waitFor([&] { return !juce::KeyPress::isKeyCurrentlyDown(code) || !areKeysOurs(); },
                juce::String("the key ") + keysymName + " up");
        settle();
    }

    /** Gives the X input focus to the component's window, as a host that holds it for its plug-in
        window does (without a window manager nothing else would), once the server shows the
        window, and returns once the server has the focus there. */
    void focus(const juce::Component& component)
    {
        const Watched watched(component);
        if (!waitUntilOnScreen(component) || !watched)
            return;
        const auto window = windowOf(*watched);
        aimedAt = window;
        // A window manager may give the focus to a window it maps after our request: asked again.
        for (int attempt = 0; attempt < 20 && !hung && input.focusedWindow() != window; ++attempt)
        {
            input.focus(window);
            runRoundsUntil([&] { return input.focusedWindow() == window; }, 2000);
        }
        if (input.focusedWindow() != window)
        {
            hung = true;
            ADD_FAILURE() << "the focus never reached " << watched.name;
        }
        settle();
    }

    /** Waits until the component shows, and the server shows its window at least as large as
        JUCE has it: a click at a place of JUCE's layout in the window then lands where it aims. */
    bool waitUntilOnScreen(const juce::Component& component)
    {
        const Watched watched(component);
        const auto shown = waitFor(
            [&]
            {
                auto* peer = watched ? watched->getPeer() : nullptr;
                if (peer == nullptr || !watched->isShowing())
                    return !watched;
                // Where JUCE has it, and at least its size: a window manager may keep it larger
                // than the editor's limits allow (it is then drawn from the same corner).
                const auto window = handleOf(*peer);
                const auto bounds = peer->getBounds();
                int x = 0, y = 0, width = 0, height = 0;
                return input.isViewable(window) && input.screenBounds(window, x, y, width, height) &&
                       width >= bounds.getWidth() && height >= bounds.getHeight();
            },
            "the window of " + watched.name + " on screen where JUCE has it");
        EXPECT_TRUE(watched) << watched.name << " was deleted while its window was awaited";
        if (!shown && watched && watched->getPeer() != nullptr)
        {
            int x = 0, y = 0, width = 0, height = 0;
            const auto window = handleOf(*watched->getPeer());
            input.screenBounds(window, x, y, width, height);
            ADD_FAILURE() << "the server has " << (input.isViewable(window) ? "" : "unviewable ") << x << ","
                          << y << " " << width << "x" << height << ", JUCE "
                          << watched->getPeer()->getBounds().toString();
        }
        return shown && watched;
    }

    /** Waits until JUCE has the component where the server shows its window (a window manager
        may have placed the window): JUCE's idea of its place, which popups and the editor's move
        detector use, then stays as it is while the window does. */
    bool waitUntilJuceHasItsPlace(const juce::Component& component)
    {
        const Watched watched(component);
        const auto placed =
            waitFor([&] { return !watched || screenPointOf(*watched, {}) == watched->getScreenPosition(); },
                    "JUCE's place of " + watched.name + " where the server shows it");
        EXPECT_TRUE(watched) << watched.name << " was deleted while its place was awaited";
        return placed && watched;
    }

    /** Where a point of the component lies on the screen as the server shows its window. JUCE's
        own idea of the window's place can lag behind a window manager's move of it (a manager
        that fills the screen with it, before JUCE has taken the move), while what it draws and the
        events it gets are placed in the window: the window's place is taken from the server. */
    juce::Point<int> screenPointOf(const juce::Component& component, juce::Point<int> local) const
    {
        auto* peer = component.getPeer();
        int x = 0, y = 0;
        if (peer == nullptr || !input.screenPosition(handleOf(*peer), x, y))
            return component.localPointToGlobal(local);
        return juce::Point<int>(x, y) + peer->getComponent().getLocalPoint(&component, local);
    }

private:
    /** A click: press, a person's pause, release; then both are waited for. */
    void pressAndRelease(int button)
    {
        press(button);
        release(button);
    }

    /** Counts the double clicks JUCE hands any component while it lives. */
    struct DoubleClicks : juce::MouseListener
    {
        DoubleClicks() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
        ~DoubleClicks() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }
        void mouseDoubleClick(const juce::MouseEvent&) override { ++count; }
        int count = 0;
    };

    /** Far more clicks than a loaded machine ever needed to give two within JUCE's double-click
        time; only ends a hang. */
    static constexpr int maxClicksForADoubleClick = 12;

    void awaitPressAndRelease()
    {
        if (pressedOverOurs)
        {
            auto& desktop = juce::Desktop::getInstance();
            waitFor([&] { return desktop.getMouseButtonClickCounter() != clicksBeforePress; }, "the press");
            waitFor([&] { return !isDragging() || !isPointerOverOurs(); }, "the release");
        }
        pressedOverOurs = false;
        settle();
    }

    /** The bound of a wait in loop rounds: each handles a message or idles a millisecond, so it
        is far beyond what any loaded machine takes, and only ends a hang. */
    static constexpr int hangRounds = 50000;

    /** How many rounds a wait runs between two wakes of JUCE's connection. */
    static constexpr int roundsBetweenWakes = 100;

    /** After one wait has run out (a window never mapped, an input lost), the test has failed:
        the steps after it only look, so that it ends there instead of at CTest's time limit.

        JUCE handles the server's events only when its connection turns readable. A question asked
        on that connection outside that handling (Component::isShowing asks whether the window is
        minimised; JUCE's painting waits for the server too) reads the events that came meanwhile
        into Xlib's queue, where they stay until more data arrives. A person's next input is such
        data, and JUCE handles what waited before it; a test that waits with no input to follow
        wakes the connection itself now and then, with a message JUCE ignores. */
    bool waitFor(const std::function<bool()>& condition, const juce::String& what)
    {
        int round = 0;
        const auto waking = [&]
        {
            if (condition())
                return true;
            if (++round % roundsBetweenWakes == 0)
                wakeJuce();
            return false;
        };
        if (runRoundsUntil(waking, hung ? 1 : hangRounds))
            return true;
        const bool first = !hung;
        hung = true;
        if (!first)
        {
            ADD_FAILURE() << "not waited for, after an earlier wait ran out: " << what;
            return false;
        }
        int x = 0, y = 0;
        unsigned long topLevel = 0;
        input.pointer(x, y, topLevel);
        ADD_FAILURE() << "never came: " << what << " (JUCE: a button down " << isDragging() << ", presses "
                      << juce::Desktop::getInstance().getMouseButtonClickCounter()
                      << "; the server: pointer at " << x << "," << y << " over " << topLevel << ", focus on "
                      << input.focusedWindow() << ")";
        return false;
    }

    /** Runs the loop until a round finds nothing waiting, so that what the input's handling posted
        runs, then on for a person's pause between two steps (the focus moving between windows
        that a click asked for, a menu's timers): a least time, which load only lengthens and no
        check depends on. */
    static void settle()
    {
        quorin::MessageLoop::runUntilIdle(hangRounds);
        pumpMessages(pauseMs);
    }

    static constexpr int pauseMs = 80;

    /** Sends a message JUCE ignores to a window of this process: all share JUCE's connection. */
    void wakeJuce()
    {
        if (juce::ComponentPeer::getNumPeers() > 0)
            input.wake(handleOf(*juce::ComponentPeer::getPeer(0)));
    }

    static unsigned long handleOf(juce::ComponentPeer& peer)
    {
        return (unsigned long)(juce::pointer_sized_uint)peer.getNativeHandle();
    }

    static unsigned long windowOf(const juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? handleOf(*peer) : 0;
    }

    /** A component a step aims at, which the loop run meanwhile may delete (a menu's entries). */
    struct Watched
    {
        explicit Watched(const juce::Component& component)
            : pointer(const_cast<juce::Component*>(&component)),
              name("\"" + (component.getTitle().isNotEmpty() ? component.getTitle() : component.getName()) +
                   "\"")
        {
        }
        explicit operator bool() const { return pointer != nullptr; }
        juce::Component* operator->() const { return pointer.getComponent(); }
        juce::Component& operator*() const { return *pointer.getComponent(); }

        juce::Component::SafePointer<juce::Component> pointer;
        juce::String name;
    };

    static bool isDragging() { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }

    /** Whether the server has the pointer inside the given window (of this process). */
    bool isPointerOver(unsigned long window) const
    {
        int x = 0, y = 0, left = 0, top = 0, width = 0, height = 0;
        unsigned long topLevel = 0;
        return window != 0 && input.pointer(x, y, topLevel) && topLevel != 0 &&
               topLevel == input.topLevelOf(window) && input.screenBounds(window, left, top, width, height) &&
               juce::Rectangle<int>(left, top, width, height).contains(x, y);
    }

    static bool isOurs(unsigned long window)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (window != 0 && handleOf(*juce::ComponentPeer::getPeer(i)) == window)
                return true;
        return false;
    }

    bool isPointerOverOurs() const
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (isPointerOver(handleOf(*juce::ComponentPeer::getPeer(i))))
                return true;
        return false;
    }

    /** Whether a key pressed now goes to a window of this process: the focus is on one, or follows
        the pointer (PointerRoot) and the pointer is over one. */
    bool areKeysOurs() const
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (areKeysFor(handleOf(*juce::ComponentPeer::getPeer(i))))
                return true;
        return false;
    }

    /** Whether a key pressed now goes to the given window of this process. */
    bool areKeysFor(unsigned long window) const
    {
        constexpr unsigned long pointerRoot = 1;
        const auto focused = input.focusedWindow();
        return focused == pointerRoot ? isPointerOver(window) : focused == window;
    }

    /** JUCE's key code for the key that the name presses, as KeyPress::isKeyCurrentlyDown takes it. */
    int juceKeyCode(const char* keysymName) const
    {
        const auto symbol = input.baseKeySymbol(keysymName);
        if (symbol == 0)
            return 0;
        // JUCE's Linux codes: Latin-1 symbols as themselves, the function keys' page (0xffxx) as
        // their low byte with the flag its arrow keys carry.
        const int extended = juce::KeyPress::leftKey & ~0xff;
        if ((symbol & 0xff00) == 0xff00)
            return (int)(symbol & 0xff) | extended;
        return symbol < 0x100 ? (int)symbol : 0;
    }

    quorin::host::XTestInput input;
    bool pressedOverOurs = false;
    bool hung = false;
    /** The window of the component the last step aimed at (a click, a move, the focus). */
    unsigned long aimedAt = 0;
    int clicksBeforePress = 0;
};

/** The showing component, in any window of the process, whose accessibility handler the test
    accepts, or null. */
inline juce::Component* findShowing(const std::function<bool(juce::AccessibilityHandler&)>& accepts)
{
    std::function<juce::Component*(juce::Component&)> search = [&](juce::Component& c) -> juce::Component*
    {
        if (!c.isShowing())
            return nullptr;
        if (auto* handler = c.getAccessibilityHandler(); handler != nullptr && accepts(*handler))
            return &c;
        for (auto* child : c.getChildren())
            if (auto* found = search(*child))
                return found;
        return nullptr;
    };
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* top = desktop.getComponent(i))
            if (auto* found = search(*top))
                return found;
    return nullptr;
}

/** The showing component, in any window of the process, whose accessible title is the text (menu
    items, buttons and labels have one), of the role when one is given, or null. */
inline juce::Component* findShowingByTitle(const juce::String& title,
                                           std::optional<juce::AccessibilityRole> role = std::nullopt)
{
    return findShowing(
        [&](juce::AccessibilityHandler& handler)
        { return handler.getTitle() == title && (!role.has_value() || handler.getRole() == *role); });
}
} // namespace quorin::test
