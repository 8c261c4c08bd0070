/*
 * Logs each description call the plug-in makes on an effect descriptor in the owning host's call
 * log. It also keeps what later checks read back: names, component descriptors, proc pointers by
 * ID, the property map and the meter property maps. Calls whose content is not kept, such as
 * categories, bypass parameters, resource info and MIDI nodes, are only logged and report success.
 */
#include "FakeEffectDescriptor.h"

#include "AAX_UIDs.h"
#include "FakeComponentDescriptor.h"
#include "FakeHost.h"
#include "FakePropertyMap.h"

namespace quorin::aaxhost
{
FakeEffectDescriptor::FakeEffectDescriptor(FakeHost& owner, int descriptorVersion)
    : FakeObject(owner), version(descriptorVersion)
{
    // The version-1 face is offered first, so every IACFUnknown query on this object resolves to
    // it.
    offer(IID_AAX_IACFEffectDescriptor, static_cast<HostEffectDescriptor*>(this));

    // Version 2 adds a second face. A version-1 descriptor answers the V2 query with no interface.
    if (version >= 2)
        offer(IID_AAX_IACFEffectDescriptor_V2, static_cast<HostEffectDescriptorV2*>(this));
}

AAX_Result FakeEffectDescriptor::AddComponent(IACFUnknown* componentDescriptor)
{
    // A null pointer gives null here, and so does an object that is not one of this host's
    // component descriptors.
    auto* component = dynamic_cast<FakeComponentDescriptor*>(componentDescriptor);
    // The call is logged before the null check, so a rejected component still appears in the call
    // log, marked " (null)".
    owner().record(std::string("EffectDescriptor.AddComponent") + (component != nullptr ? "" : " (null)"));

    if (component == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // A plain pointer is kept, and no reference is taken on the component.
    components.push_back(component);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddName(const char* name)
{
    owner().record(std::string("EffectDescriptor.AddName ") + name);
    names.emplace_back(name);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddCategory(uint32_t category)
{
    owner().record("EffectDescriptor.AddCategory " + std::to_string(category));
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddCategoryBypassParameter(uint32_t category, const char* paramID)
{
    owner().record("EffectDescriptor.AddCategoryBypassParameter " + std::to_string(category) + " " + paramID);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddProcPtr(void* procPtr, AAX_CTypeID procID)
{
    owner().record("EffectDescriptor.AddProcPtr " + std::to_string(procID));
    // A later proc pointer with the same ID replaces the earlier one.
    procPtrs[procID] = procPtr;
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::SetProperties(IACFUnknown* map)
{
    owner().record("EffectDescriptor.SetProperties");
    // A map of another kind is stored as null, and the call still reports success.
    properties = dynamic_cast<FakePropertyMap*>(map);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddResourceInfo(int32_t resourceType, const char* info)
{
    owner().record("EffectDescriptor.AddResourceInfo " + std::to_string(resourceType) + " " + info);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddMeterDescription(AAX_CTypeID meterID, const char* name, IACFUnknown* map)
{
    owner().record("EffectDescriptor.AddMeterDescription " + std::to_string(meterID) + " " + name);
    meters[meterID] = dynamic_cast<FakePropertyMap*>(map);
    return AAX_SUCCESS;
}

AAX_Result FakeEffectDescriptor::AddControlMIDINode(AAX_CTypeID nodeID, int32_t nodeType, const char* name,
                                                    uint32_t channelMask)
{
    owner().record("EffectDescriptor.AddControlMIDINode " + std::to_string(nodeID) + " " +
                   std::to_string(nodeType) + " " + name + " " + std::to_string(channelMask));
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
