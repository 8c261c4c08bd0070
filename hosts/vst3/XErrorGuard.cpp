#include "hosts/vst3/XErrorGuard.h"

#include "hosts/vst3/HostXWindows.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>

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

void report(const char* kind, const XErrorEvent& event)
{
    std::fprintf(stderr, "%sX error %d of request %d.%d\n", kind, event.error_code, event.request_code,
                 event.minor_code);
}

int onError(Display*, XErrorEvent* event)
{
    // Without a window manager the window-manager atoms do not exist, and property requests that
    // name them fail: not a fault of the plug-in or the host.
    if (event != nullptr && event->error_code == BadAtom &&
        (event->request_code == X_ChangeProperty || event->request_code == X_GetProperty))
        return 0;
    ++errors;
    if (event != nullptr)
        report("", *event);
    return 0;
}

int onStrictError(Display* display, XErrorEvent* event)
{
    const bool hosts = display == HostXWindows::display();
    if (!hosts)
        ++strictErrors;
    if (event != nullptr)
        report(hosts ? "host's own " : "fatal ", *event);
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
