#pragma once

#include "AAX_IACFHostServices.h"
#include "AAX_IHostServices.h"
#include "ACFPtr.h"

// Wraps the host's services objects; one lives between ACFStartup and ACFShutdown.
class AAX_VHostServices : public AAX_IHostServices
{
public:
    explicit AAX_VHostServices(IACFUnknown* pUnkHost);
    ~AAX_VHostServices() override;

    AAX_VHostServices(const AAX_VHostServices&) = delete;
    AAX_VHostServices& operator=(const AAX_VHostServices&) = delete;

    AAX_Result HandleAssertFailure(const char* iFile, int32_t iLine, const char* iNote,
                                   int32_t iFlags) const override;
    AAX_Result Trace(int32_t iPriority, const char* iMessage) const override;
    AAX_Result StackTrace(int32_t iTracePriority, int32_t iStackTracePriority,
                          const char* iMessage) const override;

private:
    // Released in reverse order: V3, V2, then the first version.
    ACFPtr<AAX_IACFHostServices> mIACFHostServices;
    ACFPtr<AAX_IACFHostServices_V2> mIACFHostServicesV2;
    ACFPtr<AAX_IACFHostServices_V3> mIACFHostServicesV3;
};

// Creates the process-wide services object on a host object, or deletes it when given null; any
// other combination (a second start, a shutdown without a start) does nothing.
void AAX_SetHostServices(IACFUnknown* pUnkHost);

// The process-wide services object, null while the library is not started.
AAX_IHostServices* AAX_GetHostServices();
