#include "hosts/vst3/XErrorGuard.h"

#include "hosts/HarmlessXErrors.h"
#include "hosts/vst3/HostXWindows.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace quorin::host
{
namespace
{
std::atomic<int> errors{0};
std::atomic<int> strictErrors{0};
XErrorHandler beforeStrict = nullptr;

// The strict handler's probe: a connection of the guard's own, a window id it made and destroyed,
// and the errors of that connection the strict handler heard.
std::atomic<Display*> probeConnection{nullptr};
unsigned long probeWindow = 0;
std::atomic<int> probeErrorsHeard{0};

// Xlib is looked up at run time, as JUCE itself loads it.
template <typename Function> Function xlib(const char* name)
{
    auto* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        library = dlopen("libX11.so.6", RTLD_LAZY);
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

XErrorHandler setHandler(XErrorHandler handler)
{
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    static const auto set = xlib<SetHandler>("XSetErrorHandler");
    return set != nullptr ? set(handler) : nullptr;
}

const char* errorName(int code)
{
    static const char* const names[] = {
        "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    return code > 0 && code < (int)(sizeof(names) / sizeof(names[0])) ? names[code] : "";
}

const char* requestName(int code)
{
    static const std::pair<int, const char*> names[] = {
        {X_GetWindowAttributes, "GetWindowAttributes"},
        {X_DestroyWindow, "DestroyWindow"},
        {X_ReparentWindow, "ReparentWindow"},
        {X_MapWindow, "MapWindow"},
        {X_UnmapWindow, "UnmapWindow"},
        {X_ConfigureWindow, "ConfigureWindow"},
        {X_GetGeometry, "GetGeometry"},
        {X_QueryTree, "QueryTree"},
        {X_ChangeProperty, "ChangeProperty"},
        {X_GetProperty, "GetProperty"},
        {X_SendEvent, "SendEvent"},
        {X_SetInputFocus, "SetInputFocus"},
    };
    for (const auto& [number, name] : names)
        if (number == code)
            return name;
    return "";
}

/** Whether a resource id was handed out by the given connection: the server gives each connection
    a range of ids of its own (Xlib's resource base and mask, the third and fourth of its unnamed
    fields). */
bool madeBy(Display* display, unsigned long id)
{
    const auto* d = reinterpret_cast<_XPrivDisplay>(display);
    return d != nullptr && id != 0 && (id & ~d->private4) == d->private3;
}

bool isHostsOwn(Display* display)
{
    return display != nullptr && display == HostXWindows::display();
}

/** Which connection made the window an error names, as far as the guard can tell. */
const char* whoseWindow(Display* display, const XErrorEvent& event)
{
    if (event.error_code != BadWindow && event.error_code != BadDrawable)
        return "";
    if (madeBy(static_cast<Display*>(HostXWindows::display()), event.resourceid))
        return ", a window the host made";
    if (!isHostsOwn(display) && madeBy(display, event.resourceid))
        return ", a window the plug-in made";
    return ", a window of another connection";
}

void report(const char* kind, Display* display, const XErrorEvent& event)
{
    // Whose error it was: the host's own connection (its JUCE) or another one in the process (a
    // plug-in's), and whose window it named.
    std::fprintf(stderr, "%sX error %d %s of request %d.%d %s on the %s connection, resource 0x%lx%s\n", kind,
                 event.error_code, errorName(event.error_code), event.request_code, event.minor_code,
                 requestName(event.request_code), isHostsOwn(display) ? "host's" : "plug-in's",
                 event.resourceid, whoseWindow(display, event));
}

int onError(Display* display, XErrorEvent* event)
{
    // The probe's failures are made on purpose.
    if (display != nullptr && display == probeConnection.load())
        return 0;
    if (event != nullptr &&
        isHarmlessXError(event->error_code, event->request_code, isHostsOwn(display), event->resourceid))
        return 0;
    ++errors;
    if (event != nullptr)
        report("", display, *event);
    return 0;
}

int onStrictError(Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == probeConnection.load())
    {
        ++probeErrorsHeard;
        return 0;
    }
    const bool hosts = isHostsOwn(display);
    if (!hosts)
        ++strictErrors;
    if (event != nullptr)
        report(hosts ? "host's own " : "fatal ", display, *event);
    return 0;
}
} // namespace

void XErrorGuard::install()
{
    static const bool installed = [] { return setHandler(onError) != nullptr; }();
    (void)installed;
}

int XErrorGuard::count()
{
    return errors.load();
}

XErrorGuard::Strict::Strict()
{
    // The tolerant handler comes back afterwards, and its first install cannot replace this one.
    install();
    strictErrors = 0;
    beforeStrict = setHandler(onStrictError);
}

XErrorGuard::Strict::~Strict()
{
    if (auto* probe = probeConnection.exchange(nullptr))
    {
        using CloseDisplay = int (*)(Display*);
        static const auto closeDisplay = xlib<CloseDisplay>("XCloseDisplay");
        if (closeDisplay != nullptr)
            closeDisplay(probe);
    }
    setHandler(beforeStrict);
}

int XErrorGuard::Strict::errors()
{
    return strictErrors.load();
}

bool XErrorGuard::Strict::hearsErrorsOfOtherConnections()
{
    using OpenDisplay = Display* (*)(const char*);
    using DisplayString = char* (*)(Display*);
    using DefaultRootWindow = Window (*)(Display*);
    using CreateSimpleWindow = Window (*)(Display*, Window, int, int, unsigned int, unsigned int,
                                          unsigned int, unsigned long, unsigned long);
    using WindowCall = int (*)(Display*, Window);
    using Sync = int (*)(Display*, Bool);
    static const auto openDisplay = xlib<OpenDisplay>("XOpenDisplay");
    static const auto displayString = xlib<DisplayString>("XDisplayString");
    static const auto defaultRootWindow = xlib<DefaultRootWindow>("XDefaultRootWindow");
    static const auto createSimpleWindow = xlib<CreateSimpleWindow>("XCreateSimpleWindow");
    static const auto destroyWindow = xlib<WindowCall>("XDestroyWindow");
    static const auto mapWindow = xlib<WindowCall>("XMapWindow");
    static const auto sync = xlib<Sync>("XSync");
    if (openDisplay == nullptr || displayString == nullptr || defaultRootWindow == nullptr ||
        createSimpleWindow == nullptr || destroyWindow == nullptr || mapWindow == nullptr || sync == nullptr)
        return false;

    auto* probe = probeConnection.load();
    if (probe == nullptr)
    {
        // Asking the handler (swapping it and back) would read a stand-in as a replacement, and
        // could race the stand-in's own restore. A failing request of a connection of our own
        // asks the chain of handlers instead, as an error of the plug-in's connection travels it.
        auto* host = static_cast<Display*>(HostXWindows::display());
        probe = openDisplay(host != nullptr ? displayString(host) : nullptr);
        if (probe == nullptr)
            return false;
        // An id this connection made and destroyed names no window for the rest of its life.
        probeWindow = createSimpleWindow(probe, defaultRootWindow(probe), 0, 0, 1, 1, 0, 0, 0);
        destroyWindow(probe, probeWindow);
        sync(probe, False);
        probeConnection = probe;
    }
    // A stand-in installing itself passes other connections' errors, for a moment, to the handler
    // it displaced the time before: only a handler that keeps missing them stands in the strict
    // one's place. The bound only ends the asking when it does.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const int heard = probeErrorsHeard.load();
        mapWindow(probe, probeWindow);
        sync(probe, False);
        if (probeErrorsHeard.load() != heard)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace quorin::host
