// The seven entry points the host's component framework looks up by name. This file is included
// by (or compiled into) the one shared library that exports them; no exception leaves it.

#include "AAX_Init.h"
#include "AAX_VHostServices.h"
#include "AAX_Version.h"
#include "CACFUnknown.h"

#define AAX_ACF_EXPORT extern "C" __attribute__((visibility("default")))

AAX_ACF_EXPORT ACFRESULT ACFRegisterPlugin(IACFUnknown* pUnkHost, IACFUnknown** ppPluginDefinition)
{
    try
    {
        return AAXRegisterPlugin(pUnkHost, ppPluginDefinition);
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

AAX_ACF_EXPORT ACFRESULT ACFRegisterComponent(IACFUnknown*, acfUInt32, IACFUnknown** ppComponentDefinition)
{
    if (ppComponentDefinition != nullptr)
        *ppComponentDefinition = nullptr;

    return ACF_OK;
}

AAX_ACF_EXPORT ACFRESULT ACFGetClassFactory(IACFUnknown*, const acfCLSID&, const acfIID&, void** ppOut)
{
    if (ppOut != nullptr)
        *ppOut = nullptr;

    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_ACF_EXPORT ACFRESULT ACFCanUnloadNow(IACFUnknown*)
{
    return CACFUnknown::GetActiveObjectCount();
}

AAX_ACF_EXPORT ACFRESULT ACFStartup(IACFUnknown* pUnkHost)
{
    try
    {
        // A host that gives nothing to start on keeps the library unstarted.
        if (pUnkHost != nullptr)
            AAX_SetHostServices(pUnkHost);

        return ACF_OK;
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

AAX_ACF_EXPORT ACFRESULT ACFShutdown(IACFUnknown*)
{
    try
    {
        AAX_SetHostServices(nullptr);
        return ACF_OK;
    }
    catch (...)
    {
        return ACF_E_UNEXPECTED;
    }
}

AAX_ACF_EXPORT ACFRESULT ACFGetSDKVersion(uint64_t* oSDKVersion)
{
    if (oSDKVersion == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *oSDKVersion = AAX_SDK_VERSION;
    return ACF_OK;
}
