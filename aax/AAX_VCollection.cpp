/*
 * Implements the collection given to GetEffectDescriptions as a wrapper over the host's collection
 * object. The constructor retains the host and asks its component factory for that object.
 * Descriptors and property maps are created and recorded here and deleted along with the
 * collection, while the host receives their host-side objects through GetIUnknown.
 */
#include "AAX_VCollection.h"

#include "AAX_HostInterface.h"
#include "AAX_UIDs.h"
#include "AAX_VEffectDescriptor.h"
#include "AAX_VPropertyMap.h"

AAX_VCollection::AAX_VCollection(IACFUnknown* inHostUnknown) : mDescriptionHost(inHostUnknown)
{
    mUnkHost.Retain(inHostUnknown);

    ACFPtr<IACFComponentFactory> factory;

    // Without a component factory, mIACFCollection stays empty. Forwarding calls then return
    // AAX_ERROR_NULL_OBJECT, and describe in AAX_Init.cpp finds no definition.
    if (ACF::Query(inHostUnknown, IID_IACFComponentFactory, factory))
        ACF::Create(factory.Get(), CLSID_AAX_Collection, IID_AAX_IACFCollection, mIACFCollection);
}

AAX_VCollection::~AAX_VCollection()
{
    // The collection owns every descriptor and map it handed out, so plug-in code must neither
    // delete them nor use them after the collection is gone.
    for (auto* descriptor : mEffectDescriptors)
        delete descriptor;

    for (auto* map : mPropertyMaps)
        delete map;

    // The embedded description host goes next (the definition, then the description host), then
    // the host's collection and last the host object.
}

AAX_IEffectDescriptor* AAX_VCollection::NewDescriptor()
{
    auto* descriptor = new AAX_VEffectDescriptor(mUnkHost.Get());
    mEffectDescriptors.insert(descriptor);
    return descriptor;
}

AAX_Result AAX_VCollection::AddEffect(const char* inEffectID, AAX_IEffectDescriptor* inEffectDescriptor)
{
    // The cast rejects descriptors of any other implementation, since only an
    // AAX_VEffectDescriptor provides the GetIUnknown used below.
    auto* descriptor = dynamic_cast<AAX_VEffectDescriptor*>(inEffectDescriptor);

    if (!mIACFCollection || descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    return mIACFCollection->AddEffect(inEffectID, descriptor->GetIUnknown());
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* inPackageName)
{
    AAX_HOST_FORWARD(mIACFCollection.Get(), AAX_ERROR_NULL_OBJECT, SetManufacturerName(inPackageName));
}

AAX_Result AAX_VCollection::AddPackageName(const char* inPackageName)
{
    AAX_HOST_FORWARD(mIACFCollection.Get(), AAX_ERROR_NULL_OBJECT, AddPackageName(inPackageName));
}

AAX_Result AAX_VCollection::SetPackageVersion(uint32_t inVersion)
{
    AAX_HOST_FORWARD(mIACFCollection.Get(), AAX_ERROR_NULL_OBJECT, SetPackageVersion(inVersion));
}

AAX_IPropertyMap* AAX_VCollection::NewPropertyMap()
{
    auto* map = AAX_VPropertyMap::Create(mUnkHost.Get());
    mPropertyMaps.insert(map);
    return map;
}

AAX_Result AAX_VCollection::SetProperties(AAX_IPropertyMap* inProperties)
{
    if (!mIACFCollection)
        return AAX_ERROR_NULL_OBJECT;

    // A null map is passed on to the host as a null object.
    return mIACFCollection->SetProperties(inProperties != nullptr ? inProperties->GetIUnknown() : nullptr);
}

const AAX_IDescriptionHost* AAX_VCollection::DescriptionHost() const
{
    // The result is null when the description host reports no support, so callers check it before
    // use.
    return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

AAX_IDescriptionHost* AAX_VCollection::DescriptionHost()
{
    return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

IACFDefinition* AAX_VCollection::HostDefinition() const
{
    return mDescriptionHost.HostDefinition();
}
