/*
 * Receives the plug-in's trace, stack-trace and assertion calls and stores them in the owning
 * host's trace and assertion lists. The version chosen at construction decides how many service
 * interfaces the object offers.
 */
#include "FakeHostServices.h"

#include "AAX_UIDs.h"
#include "FakeHost.h"

namespace quorin::aaxhost
{
FakeHostServices::FakeHostServices(FakeHost& owner, int version) : FakeObject(owner)
{
    offer(IID_AAX_IACFHostServices, static_cast<HostServices*>(this));

    if (version >= 2)
        offer(IID_AAX_IACFHostServices_V2, static_cast<HostServicesV2*>(this));

    if (version >= 3)
        offer(IID_AAX_IACFHostServices_V3, static_cast<HostServicesV3*>(this));
}

AAX_Result FakeHostServices::Trace(int32_t priority, const char* message)
{
    owner().traces.push_back({priority, message});
    return AAX_SUCCESS;
}

AAX_Result FakeHostServices::StackTrace(int32_t tracePriority, int32_t, const char* message)
{
    // The stack-trace priority is dropped, and a "stack: " prefix sets these messages apart from
    // plain traces in the same list.
    owner().traces.push_back({tracePriority, std::string("stack: ") + message});
    return AAX_SUCCESS;
}

AAX_Result FakeHostServices::HandleAssertFailure(const char* file, int32_t line, const char* note,
                                                 int32_t flags)
{
    // The assertion is recorded and reported as success, so the plug-in carries on running.
    owner().assertions.push_back({file, line, note, flags});
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
