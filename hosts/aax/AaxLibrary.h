#pragma once

#include "IACFUnknown.h"

#include <string>

namespace quorin::aaxhost
{
// A plug-in library loaded with dlopen, its seven component-framework exports looked up by name.
class AaxLibrary
{
public:
    using RegisterPluginFn = ACFRESULT (*)(IACFUnknown* host, IACFUnknown** definition);
    using RegisterComponentFn = ACFRESULT (*)(IACFUnknown* host, acfUInt32 index, IACFUnknown** definition);
    using GetClassFactoryFn = ACFRESULT (*)(IACFUnknown* host, const acfCLSID& clsid, const acfIID& iid,
                                            void** out);
    using CanUnloadNowFn = ACFRESULT (*)(IACFUnknown* host);
    using StartupFn = ACFRESULT (*)(IACFUnknown* host);
    using ShutdownFn = ACFRESULT (*)(IACFUnknown* host);
    using GetSDKVersionFn = ACFRESULT (*)(uint64_t* version);

    AaxLibrary() = default;
    explicit AaxLibrary(const std::string& path) { open(path); }
    ~AaxLibrary();

    AaxLibrary(const AaxLibrary&) = delete;
    AaxLibrary& operator=(const AaxLibrary&) = delete;

    // Loads the library privately (its symbols stay out of the process's global scope) and
    // finds every export; false, with a reason in lastError, when any is missing.
    bool open(const std::string& path);
    void close();

    bool isOpen() const { return handle != nullptr; }
    const std::string& lastError() const { return error; }

    // Any further symbol the library exports, null when absent.
    void* findSymbol(const char* name) const;

    RegisterPluginFn registerPlugin = nullptr;
    RegisterComponentFn registerComponent = nullptr;
    GetClassFactoryFn getClassFactory = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
    StartupFn startup = nullptr;
    ShutdownFn shutdown = nullptr;
    GetSDKVersionFn getSDKVersion = nullptr;

private:
    void* handle = nullptr;
    std::string error;
};
} // namespace quorin::aaxhost
