/*
 * Declares the host's collection object, which also serves as the plug-in definition; its public
 * members hold what the plug-in registered, for tests and the host to read.
 */
#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <string>
#include <utility>
#include <vector>

namespace quorin::aaxhost
{
class FakeEffectDescriptor;
class FakePropertyMap;

// The host's collection; it is also the plug-in definition the host keeps after registration.
class FakeCollection : public HostCollection, public HostDefinition, public FakeObject
{
public:
    explicit FakeCollection(FakeHost& owner);

    QUORIN_FAKE_UNKNOWN

    AAX_Result Unused3() override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result Unused4() override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result Unused5() override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result Unused6() override { return AAX_ERROR_UNIMPLEMENTED; }
    AAX_Result AddEffect(const char* effectID, IACFUnknown* effectDescriptor) override;
    AAX_Result SetManufacturerName(const char* name) override;
    AAX_Result AddPackageName(const char* name) override;
    AAX_Result SetPackageVersion(uint32_t version) override;
    AAX_Result SetProperties(IACFUnknown* properties) override;

    // Effect identifiers with their descriptors, in the order AddEffect accepted them; a repeated
    // identifier is kept again.
    std::vector<std::pair<std::string, FakeEffectDescriptor*>> effects;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    // Null until SetProperties receives a map this host made.
    FakePropertyMap* properties = nullptr;
};
} // namespace quorin::aaxhost
