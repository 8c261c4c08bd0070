/*
 * Builds a plug-in effect description on a descriptor created by the host's component factory,
 * with an optional second version of that descriptor. Each Add call forwards to one of the two
 * versions. AddControlMIDINode is the only call that uses the second. Component descriptors and
 * property maps are created through this object and kept by it, then deleted in its destructor.
 * Callers therefore must not delete them, and must not use them once the descriptor is gone.
 */
#include "AAX_VEffectDescriptor.h"

#include "AAX_HostInterface.h"
#include "AAX_UIDs.h"
#include "AAX_VComponentDescriptor.h"
#include "AAX_VPropertyMap.h"

namespace
{
// A null map reaches the host as null; otherwise SetProperties and AddMeterDescription pass the
// newest interface that the map's GetIUnknown picks.
IACFUnknown* hostObjectOf(AAX_IPropertyMap* map)
{
    return map != nullptr ? map->GetIUnknown() : nullptr;
}
} // namespace

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFUnknown* inHostUnknown)
{
    // Kept so that every later component descriptor and property map is built on this same host
    // object.
    mUnkHost.Retain(inHostUnknown);

    ACFPtr<IACFComponentFactory> factory;

    if (ACF::Query(inHostUnknown, IID_IACFComponentFactory, factory) &&
        ACF::Create(factory.Get(), CLSID_AAX_EffectDescriptor, IID_AAX_IACFEffectDescriptor,
                    mIACFEffectDescriptor))
    {
        // The second version is optional; if the query fails, only AddControlMIDINode is affected.
        ACF::Query(mIACFEffectDescriptor.Get(), IID_AAX_IACFEffectDescriptor_V2, mIACFEffectDescriptorV2);
    }
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
    // Children are deleted before the host interfaces are reset, and any pointer handed out by
    // NewComponentDescriptor or NewPropertyMap dangles after this.
    for (auto* component : mComponentDescriptors)
        delete component;

    for (auto* map : mPropertyMaps)
        delete map;

    mIACFEffectDescriptorV2.Reset();
    mIACFEffectDescriptor.Reset();
    mUnkHost.Reset();
}

AAX_IComponentDescriptor* AAX_VEffectDescriptor::NewComponentDescriptor()
{
    auto* component = new AAX_VComponentDescriptor(mUnkHost.Get());
    mComponentDescriptors.insert(component);
    return component;
}

AAX_Result AAX_VEffectDescriptor::AddComponent(AAX_IComponentDescriptor* inComponentDescriptor)
{
    if (!mIACFEffectDescriptor)
        return AAX_ERROR_NULL_OBJECT;

    // Only components made by NewComponentDescriptor carry a host object; any other
    // implementation, or null, reaches the host as a null component.
    auto* component = dynamic_cast<AAX_VComponentDescriptor*>(inComponentDescriptor);
    return mIACFEffectDescriptor->AddComponent(component != nullptr ? component->GetIUnknown() : nullptr);
}

AAX_Result AAX_VEffectDescriptor::AddName(const char* inPlugInName)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddName(inPlugInName));
}

AAX_Result AAX_VEffectDescriptor::AddCategory(uint32_t inCategory)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddCategory(inCategory));
}

AAX_Result AAX_VEffectDescriptor::AddCategoryBypassParameter(uint32_t inCategory, AAX_CParamID inParamID)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddCategoryBypassParameter(inCategory, inParamID));
}

AAX_Result AAX_VEffectDescriptor::AddProcPtr(void* inProcPtr, AAX_CProcPtrID inProcID)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT, AddProcPtr(inProcPtr, inProcID));
}

AAX_IPropertyMap* AAX_VEffectDescriptor::NewPropertyMap()
{
    // Create returns null without a host factory, so this set can hold null, which the
    // destructor's delete ignores.
    auto* map = AAX_VPropertyMap::Create(mUnkHost.Get());
    mPropertyMaps.insert(map);
    return map;
}

AAX_Result AAX_VEffectDescriptor::SetProperties(AAX_IPropertyMap* inProperties)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     SetProperties(hostObjectOf(inProperties)));
}

AAX_Result AAX_VEffectDescriptor::AddResourceInfo(AAX_EResourceType inResourceType, const char* inInfo)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddResourceInfo(inResourceType, inInfo));
}

AAX_Result AAX_VEffectDescriptor::AddMeterDescription(AAX_CTypeID inMeterID, const char* inMeterName,
                                                      AAX_IPropertyMap* inProperties)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptor.Get(), AAX_ERROR_NULL_OBJECT,
                     AddMeterDescription(inMeterID, inMeterName, hostObjectOf(inProperties)));
}

AAX_Result AAX_VEffectDescriptor::AddControlMIDINode(AAX_CTypeID inNodeID, AAX_EMIDINodeType inNodeType,
                                                     const char inNodeName[], uint32_t inChannelMask)
{
    AAX_HOST_FORWARD(mIACFEffectDescriptorV2.Get(), AAX_ERROR_UNIMPLEMENTED,
                     AddControlMIDINode(inNodeID, inNodeType, inNodeName, inChannelMask));
}
