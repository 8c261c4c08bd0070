/*
 * Declares the effect descriptor fake. Its public fields let tests read back what the plug-in
 * described.
 */
#pragma once

#include "FakeObject.h"
#include "HostInterfaces.h"

#include <map>
#include <string>
#include <vector>

namespace quorin::aaxhost
{
class FakeComponentDescriptor;
class FakePropertyMap;

// A host effect descriptor of version 1 or 2 that keeps what the plug-in describes.
class FakeEffectDescriptor : public HostEffectDescriptorV2, public FakeObject
{
public:
    FakeEffectDescriptor(FakeHost& owner, int version);

    QUORIN_FAKE_UNKNOWN

    AAX_Result AddComponent(IACFUnknown* componentDescriptor) override;
    AAX_Result AddName(const char* name) override;
    AAX_Result AddCategory(uint32_t category) override;
    AAX_Result AddCategoryBypassParameter(uint32_t category, const char* paramID) override;
    AAX_Result AddProcPtr(void* procPtr, AAX_CTypeID procID) override;
    AAX_Result SetProperties(IACFUnknown* properties) override;
    AAX_Result AddResourceInfo(int32_t resourceType, const char* info) override;
    AAX_Result AddMeterDescription(AAX_CTypeID meterID, const char* name, IACFUnknown* properties) override;
    AAX_Result AddControlMIDINode(AAX_CTypeID nodeID, int32_t nodeType, const char* name,
                                  uint32_t channelMask) override;

    // Either 1 or 2; from version 2 up the object also offers the V2 interface.
    const int version;
    // Held in the order AddName received them.
    std::vector<std::string> names;
    // These pointers are neither owned nor reference counted.
    std::vector<FakeComponentDescriptor*> components;
    // Keyed by proc ID; the last pointer given for an ID wins.
    std::map<AAX_CTypeID, void*> procPtrs;
    // Stays null until SetProperties receives one of this host's property maps.
    FakePropertyMap* properties = nullptr;
    // An entry is null where the meter's map was not a FakePropertyMap.
    std::map<AAX_CTypeID, FakePropertyMap*> meters;
};
} // namespace quorin::aaxhost
