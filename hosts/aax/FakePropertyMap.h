/*
 * Declares the property map that implements all three interface versions through the V3 chain. The
 * constructor offers interface IDs up to the requested version, and three public maps hold the
 * integer, pointer and identifier-array properties so their contents can be inspected directly.
 */
#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <map>
#include <vector>

namespace quorin::aaxhost
{
// A host property map of a chosen version (1 to 3) that keeps what it is given.
class FakePropertyMap : public HostPropertyMapV3, public FakeObject
{
public:
    FakePropertyMap(FakeHost& owner, int version);

    QUORIN_FAKE_UNKNOWN

    AAX_CBoolean GetProperty(int32_t id, int32_t* value) override;
    AAX_Result AddProperty(int32_t id, int32_t value) override;
    AAX_Result RemoveProperty(int32_t id) override;
    AAX_Result AddPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad* ids,
                                      uint32_t count) override;
    AAX_CBoolean GetPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad** ids,
                                        uint32_t* count) override;
    AAX_CBoolean GetPointerProperty(int32_t id, const void** value) override;
    AAX_Result AddPointerProperty(int32_t id, const void* value) override;

    // Fixed at construction. It decides only which interface IDs are offered, not which methods
    // exist.
    const int version;
    std::map<int32_t, int32_t> properties;
    std::map<int32_t, const void*> pointers;
    std::map<int32_t, std::vector<AAX_SPlugInIdentifierTriad>> idArrays;
};
} // namespace quorin::aaxhost
