// JUCE's table of X functions and the Xlib types it needs are compiled in only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/services/XErrorTrap.h"

#include "framework/services/ClipboardOwner.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <tuple>

namespace quorin
{
namespace
{
using ErrorHandler = int (*)(::Display*, XErrorEvent*);

// The display this thread is calling Xlib for inside a trapped call (errors of one display are
// delivered on the thread that reads it, inside that call).
thread_local ::Display* callingDisplay = nullptr;

std::atomic<int> trapped{0};
ErrorHandler (*realSetErrorHandler)(ErrorHandler) = nullptr;

// What our handler displaced while trapped calls run (on any thread), and how many run.
std::mutex installMutex;
int activeCalls = 0;
std::atomic<ErrorHandler> displaced{nullptr};

// A handler JUCE installs itself (its shared-memory probe traps its own errors): it keeps
// seeing the errors it waits for.
std::atomic<ErrorHandler> ownHandler{nullptr};
ErrorHandler ownHandlerDisplaced = nullptr;

int onError(::Display* display, XErrorEvent* event)
{
    const auto outer = displaced.load();
    if (display != nullptr && display == callingDisplay)
    {
        if (const auto own = ownHandler.load(); own != nullptr && own == outer)
            return own(display, event);
        ++trapped;
        return 0;
    }
    // Another display, or another thread: as if we were not there.
    return outer != nullptr && outer != &onError ? outer(display, event) : 0;
}

void enter()
{
    const std::lock_guard<std::mutex> lock(installMutex);
    if (activeCalls++ == 0)
        displaced = realSetErrorHandler(&onError);
}

void leave()
{
    const std::lock_guard<std::mutex> lock(installMutex);
    if (--activeCalls != 0)
        return;
    // If someone else replaced our handler meanwhile, theirs stays.
    if (const auto current = realSetErrorHandler(displaced.load()); current != &onError)
        realSetErrorHandler(current);
}

class CallScope
{
public:
    explicit CallScope(::Display* display) : previous(callingDisplay)
    {
        callingDisplay = display;
        enter();
    }
    ~CallScope()
    {
        leave();
        callingDisplay = previous;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ::Display* previous;
};

/** Whether a slot of JUCE's table holds the named library function: guards against a table whose
    layout differs from the one this file was compiled with, and against slots JUCE could not load. */
bool holds(void* function, const char* name)
{
    Dl_info info{};
    return function != nullptr && dladdr(function, &info) != 0 && info.dli_sname != nullptr &&
           std::strcmp(info.dli_sname, name) == 0;
}

template <typename Slot, Slot slot> struct Trapped;

template <typename Result, typename... Args, Result (*juce::X11Symbols::*slot)(Args...)>
struct Trapped<Result (*juce::X11Symbols::*)(Args...), slot>
{
    static inline Result (*original)(Args...) = nullptr;

    static Result call(Args... args)
    {
        const CallScope scope(std::get<0>(std::forward_as_tuple(args...)));
        return original(args...);
    }

    static bool route(juce::X11Symbols& symbols, const char* name)
    {
        auto& function = symbols.*slot;
        if (function == &call)
            return true;
        if (!holds(reinterpret_cast<void*>(function), name))
            return false;
        original = function;
        function = &call;
        return true;
    }
};

ErrorHandler setErrorHandlerForJuce(ErrorHandler handler)
{
    const std::lock_guard<std::mutex> lock(installMutex);
    ErrorHandler old = nullptr;
    if (activeCalls > 0)
    {
        // Another thread is inside a trapped call: ours stays in place until it returns, then
        // this handler.
        old = displaced.exchange(handler);
    }
    else
        old = realSetErrorHandler(handler);
    if (ownHandler.load() != nullptr && handler == ownHandlerDisplaced)
        ownHandler = nullptr;
    else
    {
        ownHandler = handler;
        ownHandlerDisplaced = old;
    }
    return old;
}

#define QUORIN_TRAP(function, name)                                                                          \
    Trapped<decltype(&juce::X11Symbols::function), &juce::X11Symbols::function>::route(symbols, name)

bool routeAll(juce::X11Symbols& symbols)
{
    // Every call that sends requests or reads from the display; the lock calls only lock.
    bool routed = QUORIN_TRAP(xSync, "XSync") && QUORIN_TRAP(xPending, "XPending") &&
                  QUORIN_TRAP(xNextEvent, "XNextEvent") && QUORIN_TRAP(xEventsQueued, "XEventsQueued") &&
                  QUORIN_TRAP(xQueryTree, "XQueryTree");
    QUORIN_TRAP(xBitmapBitOrder, "XBitmapBitOrder");
    QUORIN_TRAP(xBitmapUnit, "XBitmapUnit");
    QUORIN_TRAP(xChangeActivePointerGrab, "XChangeActivePointerGrab");
    QUORIN_TRAP(xChangeProperty, "XChangeProperty");
    QUORIN_TRAP(xCheckTypedWindowEvent, "XCheckTypedWindowEvent");
    QUORIN_TRAP(xCheckWindowEvent, "XCheckWindowEvent");
    QUORIN_TRAP(xClearArea, "XClearArea");
    QUORIN_TRAP(xCloseDisplay, "XCloseDisplay");
    QUORIN_TRAP(xConnectionNumber, "XConnectionNumber");
    QUORIN_TRAP(xConvertSelection, "XConvertSelection");
    QUORIN_TRAP(xCreateColormap, "XCreateColormap");
    QUORIN_TRAP(xCreateFontCursor, "XCreateFontCursor");
    QUORIN_TRAP(xCreateGC, "XCreateGC");
    QUORIN_TRAP(xCreateImage, "XCreateImage");
    QUORIN_TRAP(xCreatePixmap, "XCreatePixmap");
    QUORIN_TRAP(xCreatePixmapCursor, "XCreatePixmapCursor");
    QUORIN_TRAP(xCreatePixmapFromBitmapData, "XCreatePixmapFromBitmapData");
    QUORIN_TRAP(xCreateWindow, "XCreateWindow");
    QUORIN_TRAP(xDefaultRootWindow, "XDefaultRootWindow");
    QUORIN_TRAP(xDefaultScreen, "XDefaultScreen");
    QUORIN_TRAP(xDefaultScreenOfDisplay, "XDefaultScreenOfDisplay");
    QUORIN_TRAP(xDefaultVisual, "XDefaultVisual");
    QUORIN_TRAP(xDefineCursor, "XDefineCursor");
    QUORIN_TRAP(xDeleteContext, "XDeleteContext");
    QUORIN_TRAP(xDeleteProperty, "XDeleteProperty");
    QUORIN_TRAP(xDestroyWindow, "XDestroyWindow");
    QUORIN_TRAP(xDisplayHeight, "XDisplayHeight");
    QUORIN_TRAP(xDisplayHeightMM, "XDisplayHeightMM");
    QUORIN_TRAP(xDisplayWidth, "XDisplayWidth");
    QUORIN_TRAP(xDisplayWidthMM, "XDisplayWidthMM");
    QUORIN_TRAP(xFindContext, "XFindContext");
    QUORIN_TRAP(xFlush, "XFlush");
    QUORIN_TRAP(xFreeCursor, "XFreeCursor");
    QUORIN_TRAP(xFreeGC, "XFreeGC");
    QUORIN_TRAP(xFreePixmap, "XFreePixmap");
    QUORIN_TRAP(xGetAtomName, "XGetAtomName");
    QUORIN_TRAP(xGetErrorDatabaseText, "XGetErrorDatabaseText");
    QUORIN_TRAP(xGetErrorText, "XGetErrorText");
    QUORIN_TRAP(xGetGeometry, "XGetGeometry");
    QUORIN_TRAP(xGetImage, "XGetImage");
    QUORIN_TRAP(xGetInputFocus, "XGetInputFocus");
    QUORIN_TRAP(xGetModifierMapping, "XGetModifierMapping");
    QUORIN_TRAP(xGetPointerMapping, "XGetPointerMapping");
    QUORIN_TRAP(xGetSelectionOwner, "XGetSelectionOwner");
    QUORIN_TRAP(xGetVisualInfo, "XGetVisualInfo");
    QUORIN_TRAP(xGetWMHints, "XGetWMHints");
    QUORIN_TRAP(xGetWindowAttributes, "XGetWindowAttributes");
    QUORIN_TRAP(xGetWindowProperty, "XGetWindowProperty");
    QUORIN_TRAP(xGrabPointer, "XGrabPointer");
    QUORIN_TRAP(xGrabServer, "XGrabServer");
    QUORIN_TRAP(xImageByteOrder, "XImageByteOrder");
    QUORIN_TRAP(xInstallColormap, "XInstallColormap");
    QUORIN_TRAP(xInternAtom, "XInternAtom");
    QUORIN_TRAP(xkbKeycodeToKeysym, "XkbKeycodeToKeysym");
    QUORIN_TRAP(xKeysymToKeycode, "XKeysymToKeycode");
    QUORIN_TRAP(xListProperties, "XListProperties");
    QUORIN_TRAP(xMapRaised, "XMapRaised");
    QUORIN_TRAP(xMapWindow, "XMapWindow");
    QUORIN_TRAP(xMoveResizeWindow, "XMoveResizeWindow");
    QUORIN_TRAP(xPeekEvent, "XPeekEvent");
    QUORIN_TRAP(xPutImage, "XPutImage");
    QUORIN_TRAP(xQueryBestCursor, "XQueryBestCursor");
    QUORIN_TRAP(xQueryExtension, "XQueryExtension");
    QUORIN_TRAP(xQueryPointer, "XQueryPointer");
    QUORIN_TRAP(xReparentWindow, "XReparentWindow");
    QUORIN_TRAP(xResizeWindow, "XResizeWindow");
    QUORIN_TRAP(xRestackWindows, "XRestackWindows");
    QUORIN_TRAP(xRootWindow, "XRootWindow");
    QUORIN_TRAP(xSaveContext, "XSaveContext");
    QUORIN_TRAP(xScreenCount, "XScreenCount");
    QUORIN_TRAP(xSelectInput, "XSelectInput");
    QUORIN_TRAP(xSendEvent, "XSendEvent");
    QUORIN_TRAP(xSetClassHint, "XSetClassHint");
    QUORIN_TRAP(xSetInputFocus, "XSetInputFocus");
    QUORIN_TRAP(xSetSelectionOwner, "XSetSelectionOwner");
    QUORIN_TRAP(xSetWMHints, "XSetWMHints");
    QUORIN_TRAP(xSetWMIconName, "XSetWMIconName");
    QUORIN_TRAP(xSetWMName, "XSetWMName");
    QUORIN_TRAP(xSetWMNormalHints, "XSetWMNormalHints");
    QUORIN_TRAP(xutf8TextListToTextProperty, "Xutf8TextListToTextProperty");
    QUORIN_TRAP(xSynchronize, "XSynchronize");
    QUORIN_TRAP(xTranslateCoordinates, "XTranslateCoordinates");
    QUORIN_TRAP(xUngrabPointer, "XUngrabPointer");
    QUORIN_TRAP(xUngrabServer, "XUngrabServer");
    QUORIN_TRAP(xUnmapWindow, "XUnmapWindow");
    QUORIN_TRAP(xWarpPointer, "XWarpPointer");
#if JUCE_USE_XCURSOR
    QUORIN_TRAP(xcursorImageLoadCursor, "XcursorImageLoadCursor");
#endif
#if JUCE_USE_XINERAMA
    QUORIN_TRAP(xineramaIsActive, "XineramaIsActive");
    QUORIN_TRAP(xineramaQueryScreens, "XineramaQueryScreens");
#endif
#if JUCE_USE_XRENDER
    QUORIN_TRAP(xRenderQueryVersion, "XRenderQueryVersion");
    QUORIN_TRAP(xRenderFindStandardFormat, "XRenderFindStandardFormat");
    QUORIN_TRAP(xRenderFindFormat, "XRenderFindFormat");
    QUORIN_TRAP(xRenderFindVisualFormat, "XRenderFindVisualFormat");
#endif
#if JUCE_USE_XRANDR
    QUORIN_TRAP(xRRGetScreenResources, "XRRGetScreenResources");
    QUORIN_TRAP(xRRGetOutputInfo, "XRRGetOutputInfo");
    QUORIN_TRAP(xRRGetCrtcInfo, "XRRGetCrtcInfo");
    QUORIN_TRAP(xRRGetOutputPrimary, "XRRGetOutputPrimary");
#endif
#if JUCE_USE_XSHM
    QUORIN_TRAP(xShmAttach, "XShmAttach");
    QUORIN_TRAP(xShmCreateImage, "XShmCreateImage");
    QUORIN_TRAP(xShmDetach, "XShmDetach");
    QUORIN_TRAP(xShmGetEventBase, "XShmGetEventBase");
    QUORIN_TRAP(xShmPutImage, "XShmPutImage");
    QUORIN_TRAP(xShmQueryVersion, "XShmQueryVersion");
#endif
    return routed;
}
#undef QUORIN_TRAP
} // namespace

bool XErrorTrap::protect()
{
    // A VST3 host builds the editor on its own thread holding the message manager lock, before the
    // plug-in's JUCE takes that thread for its message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    // JUCE fills its table when it opens the display.
    auto* windows = juce::XWindowSystem::getInstance();
    if (windows == nullptr || windows->getDisplay() == nullptr)
        return false;
    auto* symbols = juce::X11Symbols::getInstance();
    if (symbols->xSetErrorHandler != &setErrorHandlerForJuce)
    {
        if (!holds(reinterpret_cast<void*>(symbols->xSetErrorHandler), "XSetErrorHandler"))
            return false;
        realSetErrorHandler = symbols->xSetErrorHandler;
        symbols->xSetErrorHandler = &setErrorHandlerForJuce;
    }
    if (!routeAll(*symbols))
        return false;
    // Copies take the clipboard through our owner, whose calls this trap covers.
    ClipboardOwner::install();
    return true;
}

int XErrorTrap::trappedErrors()
{
    return trapped.load();
}
} // namespace quorin
