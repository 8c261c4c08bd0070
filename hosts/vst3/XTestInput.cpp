/*
 * Injects pointer and keyboard input through the XTest extension on an X connection of its own,
 * with the Xlib and libXtst functions resolved once per process through dlopen and dlsym. The
 * constructor opens the connection only when every function was found, so a null display marks an
 * unusable object and each public call checks it before touching the function table. Each injected
 * step ends with an XSync, so the server has processed it before the call returns. click also
 * polls the server's pointer and button state through waitForServer between steps. keyDown and
 * keyUp share heldKey and heldKeyRepeated: keyDown turns the key's auto-repeat off when it was on,
 * keyUp turns it back on, and the destructor releases a key still held before closing the
 * connection.
 */
#include "hosts/vst3/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

namespace quorin::host
{
/** Looked up at run time, as the host's other X calls are: the host links no X library. */
struct XTestInput::Functions
{
    // A function-local static, so both libraries are opened and searched on the first call only,
    // and C++11 makes that first initialisation safe when several threads call at once.
    static const Functions& get()
    {
        static const Functions functions;
        return functions;
    }

    // True only when every pointer was resolved; a missing libXtst or libX11 leaves all of them
    // null, so this is false as a whole rather than partly usable.
    bool isComplete() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr &&
               stringToKeysym != nullptr && keysymToKeycode != nullptr && translateCoordinates != nullptr &&
               defaultRootWindow != nullptr && getInputFocus != nullptr && setInputFocus != nullptr &&
               fakeMotion != nullptr && fakeButton != nullptr && fakeKey != nullptr &&
               queryPointer != nullptr && queryTree != nullptr && getWindowAttributes != nullptr &&
               getKeyboardControl != nullptr && changeKeyboardControl != nullptr &&
               keycodeToKeysym != nullptr && freeData != nullptr && internAtom != nullptr &&
               sendEvent != nullptr;
    }

    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    Bool (*translateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*fakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*fakeKey)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*getInputFocus)(Display*, Window*, int*) = nullptr;
    int (*setInputFocus)(Display*, Window, int, Time) = nullptr;
    Bool (*queryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*) = nullptr;
    Status (*queryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    Status (*getWindowAttributes)(Display*, Window, XWindowAttributes*) = nullptr;
    int (*getKeyboardControl)(Display*, XKeyboardState*) = nullptr;
    int (*changeKeyboardControl)(Display*, unsigned long, XKeyboardControl*) = nullptr;
    KeySym (*keycodeToKeysym)(Display*, KeyCode, int, int) = nullptr;
    int (*freeData)(void*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*sendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;

private:
    Functions()
    {
        // Both libraries must open; when either is missing the constructor returns with every
        // pointer still null.
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
        void* xtst = dlopen("libXtst.so.6", RTLD_LAZY);
        if (x11 == nullptr || xtst == nullptr)
            return;
        load(x11, openDisplay, "XOpenDisplay");
        load(x11, closeDisplay, "XCloseDisplay");
        load(x11, sync, "XSync");
        load(x11, stringToKeysym, "XStringToKeysym");
        load(x11, keysymToKeycode, "XKeysymToKeycode");
        load(x11, translateCoordinates, "XTranslateCoordinates");
        load(x11, defaultRootWindow, "XDefaultRootWindow");
        load(x11, getInputFocus, "XGetInputFocus");
        load(x11, setInputFocus, "XSetInputFocus");
        load(x11, queryPointer, "XQueryPointer");
        load(x11, queryTree, "XQueryTree");
        load(x11, getWindowAttributes, "XGetWindowAttributes");
        load(x11, getKeyboardControl, "XGetKeyboardControl");
        load(x11, changeKeyboardControl, "XChangeKeyboardControl");
        // The Xkb variant takes a group and a level, which baseKeySymbol uses to ask for the
        // unshifted symbol of a key.
        load(x11, keycodeToKeysym, "XkbKeycodeToKeysym");
        load(x11, freeData, "XFree");
        load(x11, internAtom, "XInternAtom");
        load(x11, sendEvent, "XSendEvent");
        load(xtst, fakeMotion, "XTestFakeMotionEvent");
        load(xtst, fakeButton, "XTestFakeButtonEvent");
        load(xtst, fakeKey, "XTestFakeKeyEvent");
    }

    // dlsym gives null for a symbol the library lacks, which leaves that pointer null and makes
    // isComplete false.
    template <typename Function> static void load(void* library, Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
    }
};

namespace
{
// The header stores the connection as void* so that it needs no Xlib include; this restores the
// type.
Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

/** A person's pace: the window manager and the clients see each event on its own. */
void pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

// When the table is incomplete, both functions and display stay null. openDisplay(nullptr) uses
// the DISPLAY environment variable and may also fail, with the same result.
XTestInput::XTestInput()
{
    const auto& f = Functions::get();
    if (!f.isComplete())
        return;
    functions = &f;
    display = f.openDisplay(nullptr);
}

// Releasing a held key first keeps the server from leaving it down and restores its auto-repeat
// setting.
XTestInput::~XTestInput()
{
    if (display == nullptr)
        return;
    if (heldKey != 0)
        keyUp();
    functions->closeDisplay(asDisplay(display));
}

// With discard False, XSync waits until the server has handled every request sent so far and keeps
// any queued events.
void XTestInput::flush() const
{
    functions->sync(asDisplay(display), False);
}

// Polls every millisecond. Each condition is expected to query the server afresh, so it sees the
// effect of the input already flushed.
template <typename Condition> bool XTestInput::waitForServer(Condition condition) const
{
    // Far beyond what a loaded machine takes: only ends a hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pause(1);
    }
    return true;
}

// For example, click(100, 200): the pointer is moved, then the wait lasts until the server reports
// exactly (100, 200). After a 30 ms pause the button goes down, and the wait lasts until its bit
// is set in the pointer mask. After another pause it is released and the wait lasts until the bit
// clears.
bool XTestInput::click(int screenX, int screenY, int button)
{
    if (display == nullptr)
        return false;
    moveTo(screenX, screenY);
    int x = 0, y = 0;
    unsigned long topLevel = 0;
    if (!waitForServer([&] { return pointer(x, y, topLevel) && x == screenX && y == screenY; }))
        return false;
    pause(30);
    press(button);
    if (!waitForServer([&] { return isButtonDown(button); }))
        return false;
    pause(30);
    release(button);
    return waitForServer([&] { return !isButtonDown(button); });
}

void XTestInput::moveTo(int screenX, int screenY)
{
    if (display == nullptr)
        return;
    // Screen -1 tells XTest to use the screen the pointer is on; CurrentTime sends the event
    // without delay.
    functions->fakeMotion(asDisplay(display), -1, screenX, screenY, CurrentTime);
    flush();
}

void XTestInput::press(int button)
{
    if (display == nullptr)
        return;
    functions->fakeButton(asDisplay(display), (unsigned int)button, True, CurrentTime);
    flush();
}

void XTestInput::release(int button)
{
    if (display == nullptr)
        return;
    functions->fakeButton(asDisplay(display), (unsigned int)button, False, CurrentTime);
    flush();
}

void XTestInput::focus(unsigned long window)
{
    if (display == nullptr || window == 0)
        return;
    // RevertToParent: if the window becomes unviewable, the server moves the focus to its parent.
    functions->setInputFocus(asDisplay(display), window, RevertToParent, CurrentTime);
    flush();
}

// Callers check display first. A key symbol that no key produces maps to keycode 0 and is skipped.
// The modifiers go down before the key and come up after it, in reverse order, so the key's press
// and release both see them held.
void XTestInput::key(unsigned long keySymbol, bool withShift, bool withControl)
{
    auto* d = asDisplay(display);
    const auto code = functions->keysymToKeycode(d, keySymbol);
    if (code == 0)
        return;
    const auto shift = functions->keysymToKeycode(d, XK_Shift_L);
    const auto control = functions->keysymToKeycode(d, XK_Control_L);
    if (withShift)
        functions->fakeKey(d, shift, True, CurrentTime);
    if (withControl)
        functions->fakeKey(d, control, True, CurrentTime);
    functions->fakeKey(d, code, True, CurrentTime);
    functions->fakeKey(d, code, False, CurrentTime);
    if (withControl)
        functions->fakeKey(d, control, False, CurrentTime);
    if (withShift)
        functions->fakeKey(d, shift, False, CurrentTime);
    flush();
    pause(15);
}

void XTestInput::type(const std::string& text)
{
    if (display == nullptr)
        return;
    // Characters typed with Shift on a US layout. Their Latin-1 key symbols are found on the
    // unshifted key, so Shift is added.
    static const std::string shifted = "~!@#$%^&*()_+{}|:\"<>?";
    for (const char c : text)
    {
        // Upper-case letters go out as the lower-case symbol plus Shift: 'Q' becomes 'q' with
        // Shift held.
        const bool upper = c >= 'A' && c <= 'Z';
        // Latin-1 key symbols are the characters themselves.
        key((unsigned long)(unsigned char)(upper ? (char)(c - 'A' + 'a') : c),
            upper || shifted.find(c) != std::string::npos, false);
    }
}

// An unknown name gives NoSymbol, and key then sends nothing unless a key maps to it.
void XTestInput::pressKey(const char* keySymbolName)
{
    if (display != nullptr)
        key(functions->stringToKeysym(keySymbolName), false, false);
}

void XTestInput::pressKeyWithControl(const char* keySymbolName)
{
    if (display != nullptr)
        key(functions->stringToKeysym(keySymbolName), false, true);
}

// Returns the window as the server reports it, so None comes back as 0.
unsigned long XTestInput::focusedWindow() const
{
    if (display == nullptr)
        return 0;
    Window focused = 0;
    int revert = 0;
    functions->getInputFocus(asDisplay(display), &focused, &revert);
    return focused;
}

unsigned long XTestInput::rootWindow() const
{
    return display != nullptr ? functions->defaultRootWindow(asDisplay(display)) : 0;
}

// The atom is interned with only_if_exists False, so the first call creates it. The data words are
// all zero because of XEvent{}.
void XTestInput::wake(unsigned long window)
{
    if (display == nullptr || window == 0)
        return;
    auto* d = asDisplay(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = functions->internAtom(d, "_QUORIN_WAKE", False);
    event.xclient.format = 32;
    // No mask: the server hands it to the client that made the window.
    functions->sendEvent(d, window, False, NoEventMask, &event);
    flush();
}

// Translating the window's origin (0, 0) into root coordinates gives its top-left corner. The
// translation fails when the two windows are on different screens.
bool XTestInput::screenPosition(unsigned long window, int& x, int& y) const
{
    if (display == nullptr || window == 0)
        return false;
    Window child = 0;
    auto* d = asDisplay(display);
    return functions->translateCoordinates(d, window, functions->defaultRootWindow(d), 0, 0, &x, &y,
                                           &child) != 0;
}

// Both mask bits are needed: with KBKey the mode applies to that one key, not to the whole
// keyboard. The setting belongs to the server, so every client on the display sees it until it is
// restored.
void XTestInput::setRepeat(unsigned int keyCode, bool repeat)
{
    XKeyboardControl control{};
    control.key = (int)keyCode;
    control.auto_repeat_mode = repeat ? AutoRepeatModeOn : AutoRepeatModeOff;
    functions->changeKeyboardControl(asDisplay(display), KBKey | KBAutoRepeatMode, &control);
}

// Only one key can be held; a second keyDown before keyUp does nothing.
void XTestInput::keyDown(const char* keySymbolName)
{
    if (display == nullptr || heldKey != 0)
        return;
    auto* d = asDisplay(display);
    const auto code = functions->keysymToKeycode(d, functions->stringToKeysym(keySymbolName));
    if (code == 0)
        return;
    // A wait for the client between press and release could otherwise outlast the repeat delay
    // on a loaded machine, and the server would press the key again.
    XKeyboardState state{};
    functions->getKeyboardControl(d, &state);
    // auto_repeats holds one bit per keycode: keycode 38 is byte 4, bit 6.
    heldKeyRepeated = (state.auto_repeats[code / 8] & (1 << (code % 8))) != 0;
    if (heldKeyRepeated)
        setRepeat(code, false);
    heldKey = code;
    functions->fakeKey(d, code, True, CurrentTime);
    flush();
}

// Turns auto-repeat back on only if keyDown turned it off, so a key whose repeat was already off
// stays off.
void XTestInput::keyUp()
{
    if (display == nullptr || heldKey == 0)
        return;
    functions->fakeKey(asDisplay(display), heldKey, False, CurrentTime);
    if (heldKeyRepeated)
        setRepeat(heldKey, true);
    heldKey = 0;
    flush();
}

// Maps the name to a keycode, then asks for that keycode's symbol in group 0, level 0.
unsigned long XTestInput::baseKeySymbol(const char* keySymbolName) const
{
    if (display == nullptr)
        return 0;
    auto* d = asDisplay(display);
    const auto code = functions->keysymToKeycode(d, functions->stringToKeysym(keySymbolName));
    return code == 0 ? 0 : functions->keycodeToKeysym(d, code, 0, 0);
}

// IsViewable excludes IsUnviewable, which means mapped but under an unmapped ancestor.
bool XTestInput::isViewable(unsigned long window) const
{
    XWindowAttributes attributes{};
    return display != nullptr && window != 0 &&
           functions->getWindowAttributes(asDisplay(display), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The width and height are written before the position is looked up, so they may have changed even
// when the call returns false. They exclude the border.
bool XTestInput::screenBounds(unsigned long window, int& x, int& y, int& width, int& height) const
{
    XWindowAttributes attributes{};
    if (display == nullptr || window == 0 ||
        functions->getWindowAttributes(asDisplay(display), window, &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return screenPosition(window, x, y);
}

// x and y are root coordinates. XQueryPointer returns False when the pointer is on another screen.
bool XTestInput::pointer(int& x, int& y, unsigned long& topLevel) const
{
    if (display == nullptr)
        return false;
    auto* d = asDisplay(display);
    Window root = 0, child = 0;
    int windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (functions->queryPointer(d, functions->defaultRootWindow(d), &root, &child, &x, &y, &windowX, &windowY,
                                &mask) == 0)
        return false;
    topLevel = child;
    return true;
}

// The five button masks are consecutive bits: button 3 tests Button1Mask << 2, which is
// Button3Mask.
bool XTestInput::isButtonDown(int button) const
{
    if (display == nullptr || button < 1 || button > 5)
        return false;
    auto* d = asDisplay(display);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (functions->queryPointer(d, functions->defaultRootWindow(d), &root, &child, &rootX, &rootY, &windowX,
                                &windowY, &mask) == 0)
        return false;
    return (mask & (Button1Mask << (button - 1))) != 0;
}

// Walks up the parents until one is the root. For a window W inside a host window H inside a frame
// F, this returns F. A zero window, the root itself (whose parent is None), or a failed query all
// give 0.
unsigned long XTestInput::topLevelOf(unsigned long window) const
{
    if (display == nullptr)
        return 0;
    auto* d = asDisplay(display);
    const auto root = functions->defaultRootWindow(d);
    for (Window current = window; current != 0;)
    {
        Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (functions->queryTree(d, current, &rootOfTree, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            functions->freeData(children);
        if (parent == root)
            return current;
        current = parent;
    }
    return 0;
}
} // namespace quorin::host
