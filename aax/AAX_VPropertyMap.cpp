/*
 * Wraps a property map that the host either creates or hands back, using up to three map versions
 * plus an optional description host. Plain properties go to the first version, and ID arrays need
 * the second. Pointer properties go to the third when present; otherwise they are stored locally,
 * but only for the properties listed below. Create builds a new host map through the factory, and
 * Acquire wraps an object the host returned. Whether a description host was found decides if
 * certain stem-format values are accepted.
 */
#include "AAX_VPropertyMap.h"

#include "AAX_HostInterface.h"
#include "AAX_UIDs.h"

#include <set>

namespace
{
// Pointer properties a map can keep itself when the host cannot: the process procedures.
const std::set<AAX_EProperty>& localPointerProperties()
{
    // Built once on first use; without the third version, any pointer property not listed here
    // fails with AAX_ERROR_UNIMPLEMENTED.
    static const std::set<AAX_EProperty> accepted{
        AAX_eProperty_NativeProcessProc,    AAX_eProperty_NativeInstanceInitProc,
        AAX_eProperty_NativeBackgroundProc, AAX_eProperty_TIDLLFileName,
        AAX_eProperty_TIProcessProc,        AAX_eProperty_TIInstanceInitProc,
        AAX_eProperty_TIBackgroundProc};
    return accepted;
}

// A stem format a host without a description host cannot know of.
bool isUndescribableStemFormat(AAX_EProperty inProperty, AAX_CPropertyValue inValue)
{
    if (inProperty != AAX_eProperty_InputStemFormat && inProperty != AAX_eProperty_OutputStemFormat)
        return false;

    const auto bits = static_cast<uint32_t>(inValue);
    // Trace: 0x000C0001 has 12 in its top 16 bits and passes; 0x000D0000 has 13 and is rejected;
    // 0xFFFF0000 and 0xFF9C0000 also exceed 12 but are exempted explicitly.
    return (bits >> 16) > 12u && bits != 0xFFFF0000u && bits != 0xFF9C0000u;
}
} // namespace

AAX_VPropertyMap* AAX_VPropertyMap::Create(IACFUnknown* inHostUnknown)
{
    ACFPtr<IACFComponentFactory> factory;

    if (!ACF::Query(inHostUnknown, IID_IACFComponentFactory, factory))
        return nullptr;

    auto* map = new AAX_VPropertyMap();

    try
    {
        // If the host cannot create the map, the wrapper is still returned with every map
        // interface null. Reads then give 0, AddProperty and RemoveProperty give
        // AAX_ERROR_NULL_OBJECT, and pointer properties fall back to the local store.
        if (ACF::Create(factory.Get(), CLSID_AAX_PropertyMap, IID_AAX_IACFPropertyMap, map->mIACFPropertyMap))
        {
            ACF::Query(map->mIACFPropertyMap.Get(), IID_AAX_IACFPropertyMap_V2, map->mIACFPropertyMapV2);
            ACF::Query(map->mIACFPropertyMap.Get(), IID_AAX_IACFPropertyMap_V3, map->mIACFPropertyMapV3);
        }

        // The description host is found on the host object, else on whatever host object is at hand.
        if (!ACF::Query(inHostUnknown, IID_AAX_IACFDescriptionHost, map->mIACFDescriptionHost))
        {
            // The factory is tried first, then the map interfaces from newest to oldest; the loop
            // stops at the first that answers.
            IACFUnknown* candidates[] = {factory.Get(), map->mIACFPropertyMapV2.Get(),
                                         map->mIACFPropertyMapV3.Get(), map->mIACFPropertyMap.Get()};

            for (auto* candidate : candidates)
                if (ACF::Query(candidate, IID_AAX_IACFDescriptionHost, map->mIACFDescriptionHost))
                    break;
        }
    }
    catch (...)
    {
        // The wrapper is deleted before the exception propagates, so a throwing query does not
        // leave it allocated.
        delete map;
        throw;
    }

    return map;
}

AAX_VPropertyMap* AAX_VPropertyMap::Acquire(IACFUnknown* inPropertyMapUnknown)
{
    auto* map = new AAX_VPropertyMap();

    try
    {
        // Each interface is queried on its own, so the object may offer any mix of versions;
        // nothing is created here.
        ACF::Query(inPropertyMapUnknown, IID_AAX_IACFPropertyMap, map->mIACFPropertyMap);
        ACF::Query(inPropertyMapUnknown, IID_AAX_IACFPropertyMap_V2, map->mIACFPropertyMapV2);
        ACF::Query(inPropertyMapUnknown, IID_AAX_IACFPropertyMap_V3, map->mIACFPropertyMapV3);
        ACF::Query(inPropertyMapUnknown, IID_AAX_IACFDescriptionHost, map->mIACFDescriptionHost);
    }
    catch (...)
    {
        delete map;
        throw;
    }

    return map;
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
    // The references go in this order: description host, V3, V2, then the first version.
    mLocalPointerProperties.clear();
    mIACFDescriptionHost.Reset();
    mIACFPropertyMapV3.Reset();
    mIACFPropertyMapV2.Reset();
    mIACFPropertyMap.Reset();
}

AAX_CBoolean AAX_VPropertyMap::GetProperty(AAX_EProperty inProperty, AAX_CPropertyValue* outValue) const
{
    return mIACFPropertyMap ? mIACFPropertyMap->GetProperty(inProperty, outValue) : 0;
}

AAX_CBoolean AAX_VPropertyMap::GetPointerProperty(AAX_EProperty inProperty, const void** outValue) const
{
    // Chooses between the third version and the local store exactly as AddPointerProperty does, so
    // a value is read back from where it was written.
    if (mIACFPropertyMapV3)
        return mIACFPropertyMapV3->GetPointerProperty(inProperty, outValue);

    const auto found = mLocalPointerProperties.find(inProperty);

    // A null out-pointer gives 0 even when the property is stored.
    if (found == mLocalPointerProperties.end() || outValue == nullptr)
        return 0;

    *outValue = found->second;
    return 1;
}

AAX_Result AAX_VPropertyMap::AddProperty(AAX_EProperty inProperty, AAX_CPropertyValue inValue)
{
    // Example: on a map with no description host, AddProperty(AAX_eProperty_InputStemFormat,
    // 0x000D0000) returns AAX_ERROR_PROPERTY_UNDEFINED without reaching the host; with a
    // description host, the same call is forwarded.
    if (!mIACFDescriptionHost && isUndescribableStemFormat(inProperty, inValue))
        return AAX_ERROR_PROPERTY_UNDEFINED;

    AAX_HOST_FORWARD(mIACFPropertyMap.Get(), AAX_ERROR_NULL_OBJECT, AddProperty(inProperty, inValue));
}

AAX_Result AAX_VPropertyMap::AddPointerProperty(AAX_EProperty inProperty, const char* inValue)
{
    // On the local path, only the pointer is kept, not a copy of the text.
    return AddPointerProperty(inProperty, static_cast<const void*>(inValue));
}

AAX_Result AAX_VPropertyMap::AddPointerProperty(AAX_EProperty inProperty, const void* inValue)
{
    if (mIACFPropertyMapV3)
        return mIACFPropertyMapV3->AddPointerProperty(inProperty, inValue);

    if (localPointerProperties().count(inProperty) == 0)
        return AAX_ERROR_UNIMPLEMENTED;

    // A second add for the same property overwrites the earlier value.
    mLocalPointerProperties[inProperty] = inValue;
    return AAX_SUCCESS;
}

AAX_Result AAX_VPropertyMap::RemoveProperty(AAX_EProperty inProperty)
{
    AAX_HOST_FORWARD(mIACFPropertyMap.Get(), AAX_ERROR_NULL_OBJECT, RemoveProperty(inProperty));
}

AAX_Result AAX_VPropertyMap::AddPropertyWithIDArray(AAX_EProperty inProperty,
                                                    const AAX_SPlugInIdentifierTriad* inPluginIDs,
                                                    uint32_t inNumPluginIDs)
{
    AAX_HOST_FORWARD(mIACFPropertyMapV2.Get(), AAX_ERROR_UNIMPLEMENTED,
                     AddPropertyWithIDArray(inProperty, inPluginIDs, inNumPluginIDs));
}

AAX_CBoolean AAX_VPropertyMap::GetPropertyWithIDArray(AAX_EProperty inProperty,
                                                      const AAX_SPlugInIdentifierTriad** outPluginIDs,
                                                      uint32_t* outNumPluginIDs) const
{
    return mIACFPropertyMapV2
               ? mIACFPropertyMapV2->GetPropertyWithIDArray(inProperty, outPluginIDs, outNumPluginIDs)
               : 0;
}

// Newest version first, so the host receives V3 whenever it exists; the result is null when no
// version was obtained.
IACFUnknown* AAX_VPropertyMap::GetIUnknown()
{
    if (mIACFPropertyMapV3)
        return mIACFPropertyMapV3.Get();

    if (mIACFPropertyMapV2)
        return mIACFPropertyMapV2.Get();

    return mIACFPropertyMap.Get();
}
