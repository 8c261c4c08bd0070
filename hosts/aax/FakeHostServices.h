#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

namespace quorin::aaxhost
{
// The host's services of a chosen version (1 to 3); what they receive lands in the host's records.
class FakeHostServices : public HostServicesV3, public FakeObject
{
public:
    FakeHostServices(FakeHost& owner, int version);

    QUORIN_FAKE_UNKNOWN

    AAX_Result Unused3() override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result Trace(int32_t priority, const char* message) override;
    AAX_Result StackTrace(int32_t tracePriority, int32_t stackTracePriority, const char* message) override;
    AAX_Result HandleAssertFailure(const char* file, int32_t line, const char* note, int32_t flags) override;
};
} // namespace quorin::aaxhost
