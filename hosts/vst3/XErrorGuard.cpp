#include "hosts/vst3/XErrorGuard.h"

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

int onError(Display*, XErrorEvent* event)
{
    // Without a window manager the window-manager atoms do not exist, and property requests that
    // name them fail: not a fault of the plug-in or the host.
    if (event != nullptr && event->error_code == BadAtom &&
        (event->request_code == X_ChangeProperty || event->request_code == X_GetProperty))
        return 0;
    ++errors;
    if (event != nullptr)
        std::fprintf(stderr, "X error %d of request %d.%d\n", event->error_code, event->request_code,
                     event->minor_code);
    return 0;
}
} // namespace

void XErrorGuard::install()
{
    static const bool installed = []
    {
        // Xlib is looked up at run time, as JUCE itself loads it.
        auto* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr)
            library = dlopen("libX11.so.6", RTLD_LAZY);
        using SetHandler = XErrorHandler (*)(XErrorHandler);
        auto* set =
            library != nullptr ? reinterpret_cast<SetHandler>(dlsym(library, "XSetErrorHandler")) : nullptr;
        if (set != nullptr)
            set(onError);
        return set != nullptr;
    }();
    (void)installed;
}

int XErrorGuard::count()
{
    return errors.load();
}
} // namespace quorin::host
