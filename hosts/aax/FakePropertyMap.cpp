/*
 * Keeps whatever the plug-in stores in a property map, in three std::maps: plain int32_t values,
 * copied arrays of identifier triads, and raw pointers. Each Add and Remove call is first written
 * to the owning host's record, so the order of calls can be checked later. The lookups return the
 * AAX_CBoolean 1 or 0 as a found flag rather than an AAX_Result. The constructor decides, from the
 * version, which interface IDs this single object answers to.
 */
#include "FakePropertyMap.h"

#include "AAX_UIDs.h"
#include "FakeHost.h"

namespace quorin::aaxhost
{
FakePropertyMap::FakePropertyMap(FakeHost& owner, int mapVersion) : FakeObject(owner), version(mapVersion)
{
    // The version 1 interface is offered for every version, since the higher interfaces derive
    // from it.
    offer(IID_AAX_IACFPropertyMap, static_cast<HostPropertyMap*>(this));

    // Version 2 adds the ID-array slots. For example, a map built with version 2 is offered under
    // the first two IDs but not under the V3 ID.
    if (version >= 2)
        offer(IID_AAX_IACFPropertyMap_V2, static_cast<HostPropertyMapV2*>(this));

    // All three IDs resolve to the same object, cast to the matching base, so the vtable slots
    // line up for each version.
    if (version >= 3)
        offer(IID_AAX_IACFPropertyMap_V3, static_cast<HostPropertyMapV3*>(this));
}

AAX_CBoolean FakePropertyMap::GetProperty(int32_t id, int32_t* value)
{
    const auto found = properties.find(id);

    // When the id is absent, the function returns 0 and leaves *value untouched.
    if (found == properties.end())
        return 0;

    // A null value pointer is allowed, which turns the call into a presence test.
    if (value != nullptr)
        *value = found->second;

    return 1;
}

AAX_Result FakePropertyMap::AddProperty(int32_t id, int32_t value)
{
    owner().record("PropertyMap.AddProperty " + std::to_string(id) + " " + std::to_string(value));
    // operator[] overwrites any value already stored for the same id, so the last AddProperty
    // wins.
    properties[id] = value;
    return AAX_SUCCESS;
}

AAX_Result FakePropertyMap::RemoveProperty(int32_t id)
{
    owner().record("PropertyMap.RemoveProperty " + std::to_string(id));
    // std::map::erase returns the number of elements removed. Removing an absent id still records
    // the call, then reports AAX_ERROR_PROPERTY_UNDEFINED.
    return properties.erase(id) != 0 ? AAX_SUCCESS : AAX_ERROR_PROPERTY_UNDEFINED;
}

AAX_Result FakePropertyMap::AddPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad* ids,
                                                   uint32_t count)
{
    owner().record("PropertyMap.AddPropertyWithIDArray " + std::to_string(id) + " " + std::to_string(count));
    // Copies count triads into a vector the map owns, replacing any array stored earlier under
    // this id. A count of 0 stores an empty array.
    idArrays[id].assign(ids, ids + count);
    return AAX_SUCCESS;
}

AAX_CBoolean FakePropertyMap::GetPropertyWithIDArray(int32_t id, const AAX_SPlugInIdentifierTriad** ids,
                                                     uint32_t* count)
{
    // Both ids and count must be non-null, because they are written to without a check.
    const auto found = idArrays.find(id);

    if (found == idArrays.end())
        return 0;

    *ids = found->second.data();
    *count = static_cast<uint32_t>(found->second.size());
    return 1;
}

AAX_CBoolean FakePropertyMap::GetPointerProperty(int32_t id, const void** value)
{
    const auto found = pointers.find(id);

    if (found == pointers.end())
        return 0;

    *value = found->second;
    return 1;
}

AAX_Result FakePropertyMap::AddPointerProperty(int32_t id, const void* value)
{
    owner().record("PropertyMap.AddPointerProperty " + std::to_string(id));
    // A second add for the same id overwrites the earlier pointer.
    pointers[id] = value;
    return AAX_SUCCESS;
}
} // namespace quorin::aaxhost
