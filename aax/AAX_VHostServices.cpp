/*
 * Keeps one process-wide host services object in an atomic pointer and forwards assert handling,
 * tracing and stack tracing to the host. The constructor creates each of the three services
 * versions separately, so any of them may be missing. HandleAssertFailure then needs V3, Trace the
 * first version, and StackTrace V2, and each fails with its own code when its version is absent.
 */
#include "AAX_VHostServices.h"

#include "AAX_UIDs.h"
#include "IACFComponentFactory.h"

#include <atomic>

namespace
{
std::atomic<AAX_VHostServices*> hostServices{nullptr};
}

AAX_VHostServices::AAX_VHostServices(IACFUnknown* pUnkHost)
{
    ACFPtr<IACFComponentFactory> factory;

    // With no factory, all three interfaces stay null and every call returns its fallback code.
    if (!ACF::Query(pUnkHost, IID_IACFComponentFactory, factory))
        return;

    ACF::Create(factory.Get(), CLSID_AAX_HostServices, IID_AAX_IACFHostServices, mIACFHostServices);
    ACF::Create(factory.Get(), CLSID_AAX_HostServices, IID_AAX_IACFHostServices_V2, mIACFHostServicesV2);
    ACF::Create(factory.Get(), CLSID_AAX_HostServices, IID_AAX_IACFHostServices_V3, mIACFHostServicesV3);
}

AAX_VHostServices::~AAX_VHostServices() = default;

AAX_Result AAX_VHostServices::HandleAssertFailure(const char* iFile, int32_t iLine, const char* iNote,
                                                  int32_t iFlags) const
{
    if (!mIACFHostServicesV3)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFHostServicesV3->HandleAssertFailure(iFile, iLine, iNote, iFlags);
}

AAX_Result AAX_VHostServices::Trace(int32_t iPriority, const char* iMessage) const
{
    if (!mIACFHostServices)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFHostServices->Trace(iPriority, iMessage);
}

AAX_Result AAX_VHostServices::StackTrace(int32_t iTracePriority, int32_t iStackTracePriority,
                                         const char* iMessage) const
{
    if (!mIACFHostServicesV2)
        return AAX_ERROR_UNIMPLEMENTED;

    return mIACFHostServicesV2->StackTrace(iTracePriority, iStackTracePriority, iMessage);
}

void AAX_SetHostServices(IACFUnknown* pUnkHost)
{
    auto* current = hostServices.load();

    if (current == nullptr && pUnkHost != nullptr)
    {
        hostServices.store(new AAX_VHostServices(pUnkHost));
    }
    else if (current != nullptr && pUnkHost == nullptr)
    {
        // The pointer is cleared before the object is deleted, so a later AAX_GetHostServices
        // returns null rather than the deleted object.
        hostServices.store(nullptr);
        delete current;
    }
}

AAX_IHostServices* AAX_GetHostServices()
{
    return hostServices.load();
}
