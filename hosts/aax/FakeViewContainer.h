#pragma once

#include "FakeObject.h"
#include "HostRuntimeInterfaces.h"

#include <string>
#include <vector>

namespace quorin::aaxhost
{
// The host window an editor is put into: a native window of a given type and pointer, the
// modifier keys held, and a record of size requests and parameter mouse hand-offs.
class FakeViewContainer : public HostViewContainerV2, public FakeObject
{
public:
    explicit FakeViewContainer(FakeHost& host, int version = 2);

    QUORIN_FAKE_UNKNOWN

    IACFUnknown* unknown() { return static_cast<HostViewContainerV2*>(this); }

    int32_t GetType() override { return type; }
    void* GetPtr() override { return pointer; }
    AAX_Result GetModifiers(uint32_t* held) override;
    AAX_Result SetViewSize(AAX_Point& size) override;
    AAX_Result HandleParameterMouseDown(AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseDrag(AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleParameterMouseUp(AAX_CParamID id, uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDown(const AAX_CParamID* ids, uint32_t count,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseDrag(const AAX_CParamID* ids, uint32_t count,
                                                 uint32_t modifiers) override;
    AAX_Result HandleMultipleParametersMouseUp(const AAX_CParamID* ids, uint32_t count,
                                               uint32_t modifiers) override;

    int32_t type = 0;
    void* pointer = nullptr;
    uint32_t modifiers = 0;
    AAX_Result sizeResult = AAX_SUCCESS;
    std::vector<AAX_Point> sizes;
    // "down id modifiers", "drag id modifiers", "up id modifiers", "down* n modifiers", ...
    std::vector<std::string> mouse;
};
} // namespace quorin::aaxhost
