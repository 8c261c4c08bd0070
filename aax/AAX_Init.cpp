/*
 * Runs plug-in registration at the library boundary: a collection wrapper is built on the host
 * object and filled by GetEffectDescriptions, and the host's collection is then queried for the
 * definition. No exception leaves AAXRegisterPlugin; each one becomes a trace and a result code.
 */
#include "AAX_Init.h"

#include "AAX_Assert.h"
#include "AAX_Exception.h"
#include "AAX_VCollection.h"
#include "IACFDefinition.h"

#include <exception>

namespace
{
void describe(IACFUnknown* pUnkHost, IACFUnknown** ppPluginDefinition)
{
    AAX_VCollection collection(pUnkHost);
    // An AAX_CheckedResult holds the description result, so a failing code assigned to it, here or
    // below, surfaces as the ResultError that AAXRegisterPlugin catches.
    AAX_CheckedResult result = GetEffectDescriptions(&collection);

    *ppPluginDefinition = nullptr;

    // A host without a component factory made no collection object: there is no definition to give.
    auto* hostCollection = collection.GetIUnknown();

    if (hostCollection == nullptr ||
        hostCollection->QueryInterface(IID_IACFPluginDefinition,
                                       reinterpret_cast<void**>(ppPluginDefinition)) != ACF_OK)
        result = AAX_ERROR_NULL_OBJECT;
}

// This is a printf-style format shared by the handlers that have a message. The catch-all handler
// has no message and traces a fixed text instead.
constexpr auto caughtFormat = "AAXRegisterPlugin exception caught: %s";
} // namespace

AAX_Result AAXRegisterPlugin(IACFUnknown* pUnkHost, IACFUnknown** ppPluginDefinition)
{
    // Nowhere to put the definition: nothing to register it for.
    if (ppPluginDefinition == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    try
    {
        describe(pUnkHost, ppPluginDefinition);
        return AAX_SUCCESS;
    }
    catch (const AAX::Exception::ResultError& error)
    {
        // ResultError is caught first so that its own code reaches the host. The later handlers
        // only trace and return AAX_ERROR_UNKNOWN_EXCEPTION.
        AAX_HostTrace(AAX_eTracePriorityHost_High, caughtFormat, error.What().c_str());
        return error.Result();
    }
    catch (const AAX::Exception::Any& error)
    {
        AAX_HostTrace(AAX_eTracePriorityHost_High, caughtFormat, error.What().c_str());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (const std::exception& error)
    {
        AAX_HostTrace(AAX_eTracePriorityHost_High, caughtFormat, error.what());
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
    catch (...)
    {
        AAX_HostTrace(AAX_eTracePriorityHost_High, "AAXRegisterPlugin exception caught: unknown");
        return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
}
