#include "hosts/vst3/XErrorGuard.h"

#include "hosts/HarmlessXErrors.h"
#include "hosts/vst3/HostXWindows.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace quorin::host
{
namespace
{
std::atomic<int> errors{0};
std::atomic<int> strictErrors{0};
XErrorHandler beforeStrict = nullptr;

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
    setHandler(beforeStrict);
}

int XErrorGuard::Strict::errors()
{
    return strictErrors.load();
}

bool XErrorGuard::Strict::isInstalled()
{
    const auto current = setHandler(onStrictError);
    setHandler(current);
    return current == &onStrictError;
}

} // namespace quorin::host
