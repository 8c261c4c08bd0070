#pragma once

#include <string>

namespace quorin::host
{
/**
    A user's mouse and keyboard on the host's display, through the X server's test extension: the
    events are the server's own, so a window manager sees them as it sees a person's (it moves the
    focus on a click) and the clients receive them as real input. Needs libXtst at run time; every
    call does nothing without it.
*/
class XTestInput
{
public:
    XTestInput();
    ~XTestInput();

    bool isAvailable() const noexcept { return display != nullptr; }
    /** The X connection the input and the queries go through (an Xlib Display), null without one. */
    void* connection() const noexcept { return display; }

    static constexpr int left = 1, right = 3;

    /** Moves the pointer to a screen position and clicks there at a person's pace, each step waited
        for by its sign at the server: the pointer there, the button down, then up again. A window
        manager that takes presses through a grab of its own freezes the pointer (and, as some do,
        the keyboard) until it lets the press through, and the server holds the release back until
        then: once it shows the button up, the window under the pointer has had the press and the
        release, and input sent after the click reaches it after them. False when a sign never came;
        the bound of a wait only ends a hang. */
    bool click(int screenX, int screenY, int button = left);
    /** The steps of a click, each sent at once, for callers that pace them themselves (drags). */
    void moveTo(int screenX, int screenY);
    void press(int button = left);
    void release(int button = left);
    /** Types the text key by key; letters, digits, space and the usual punctuation. */
    void type(const std::string& text);
    /** Presses and releases one key, named as X names its key symbols ("Return", "BackSpace"). */
    void pressKey(const char* keySymbolName);
    /** Presses and releases a key with Control held ("a" selects all in a text field). */
    void pressKeyWithControl(const char* keySymbolName);

    /** Gives the keyboard focus to a window, as a window manager or a host holding it for its
        plug-in's window does. */
    void focus(unsigned long window);
    /** The window that has the keyboard focus, 0 when none or unknown. */
    unsigned long focusedWindow() const;
    /** The screen's root window, 0 without a display. */
    unsigned long rootWindow() const;
    /** Sends the window a message of no meaning to its client, so that data arrives on that
        client's connection as the next input would bring it: a client whose loop waits for its
        connection to turn readable then also handles the events it had already read and left. */
    void wake(unsigned long window);
    /** Where the window's top-left corner lies on the screen; false when it is not known. */
    bool screenPosition(unsigned long window, int& x, int& y) const;

    /** The steps of a key press, each sent and processed by the server before it returns, for
        callers that wait between them for the window to see the key: one key held at a time, and
        the server does not repeat it, however long the wait. */
    void keyDown(const char* keySymbolName);
    void keyUp();
    /** The key symbol of the named key's first level (Tab for ISO_Left_Tab); 0 when the keyboard
        has no such key. */
    unsigned long baseKeySymbol(const char* keySymbolName) const;

    /** Whether the server shows the window now: mapped, with every ancestor mapped. */
    bool isViewable(unsigned long window) const;
    /** The window's place and size on the screen as the server has it; false when not known. */
    bool screenBounds(unsigned long window, int& x, int& y, int& width, int& height) const;
    /** Where the server has the pointer, and the child of the root window it is over (a top-level
        window or a window manager's frame; 0 over the bare root). */
    bool pointer(int& x, int& y, unsigned long& topLevel) const;
    /** Whether the server has the mouse button down, as it has processed the input so far. */
    bool isButtonDown(int button) const;
    /** The child of the root window that holds the window (itself, or a window manager's frame). */
    unsigned long topLevelOf(unsigned long window) const;

    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

private:
    /** Polls the server until the condition holds; false when it never did within the hang bound. */
    template <typename Condition> bool waitForServer(Condition condition) const;
    void key(unsigned long keySymbol, bool withShift, bool withControl);
    void flush() const;
    void setRepeat(unsigned int keyCode, bool repeat);

    unsigned int heldKey = 0;
    bool heldKeyRepeated = false;

    struct Functions;
    const Functions* functions = nullptr;
    void* display = nullptr;
};
} // namespace quorin::host
