/*
 * Loads a plug-in library with dlopen and fills the seven export pointers. open either ends with
 * every pointer found or closes everything again, and close returns the object to its empty state.
 */
#include "AaxLibrary.h"

#include <dlfcn.h>
#include <type_traits>

namespace quorin::aaxhost
{
AaxLibrary::~AaxLibrary()
{
    close();
}

bool AaxLibrary::open(const std::string& path)
{
    close();
    // RTLD_NOW resolves every undefined symbol at load time, so a library with an unresolvable
    // dependency fails here rather than on its first call.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
        return false;
    }

    auto find = [this](auto& function, const char* name)
    {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(findSymbol(name));

        if (function == nullptr && error.empty())
            error = std::string("missing export ") + name;
    };

    // Cleared only after loading succeeds, so the find lambda keeps just the first missing export
    // as the reason.
    error.clear();
    find(registerPlugin, "ACFRegisterPlugin");
    find(registerComponent, "ACFRegisterComponent");
    find(getClassFactory, "ACFGetClassFactory");
    find(canUnloadNow, "ACFCanUnloadNow");
    find(startup, "ACFStartup");
    find(shutdown, "ACFShutdown");
    find(getSDKVersion, "ACFGetSDKVersion");

    if (!error.empty())
    {
        close();
        return false;
    }

    return true;
}

void AaxLibrary::close()
{
    if (handle != nullptr)
        dlclose(handle);

    handle = nullptr;
    registerPlugin = nullptr;
    registerComponent = nullptr;
    getClassFactory = nullptr;
    canUnloadNow = nullptr;
    startup = nullptr;
    shutdown = nullptr;
    getSDKVersion = nullptr;
}

void* AaxLibrary::findSymbol(const char* name) const
{
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}
} // namespace quorin::aaxhost
