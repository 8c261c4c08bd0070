/*
 * Wraps a host object's description-host and definition interfaces, and turns a feature query into
 * a new AAX_VFeatureInfo for the caller. Without the description-host interface, every query
 * answers null.
 */
#include "AAX_VDescriptionHost.h"

#include "AAX_VFeatureInfo.h"

AAX_VDescriptionHost::AAX_VDescriptionHost(IACFUnknown* inHostUnknown)
{
    ACF::Query(inHostUnknown, IID_AAX_IACFDescriptionHost, mDescriptionHost);
    ACF::Query(inHostUnknown, IID_IACFDefinition, mHostInformation);
}

AAX_VDescriptionHost::~AAX_VDescriptionHost()
{
    mHostInformation.Reset();
    mDescriptionHost.Reset();
}

const AAX_IFeatureInfo*
AAX_VDescriptionHost::AcquireFeatureProperties(const AAX_Feature_UID& inFeatureID) const
{
    if (!mDescriptionHost)
        return nullptr;

    IACFUnknown* acquired = nullptr;

    if (mDescriptionHost->AcquireFeatureProperties(inFeatureID, &acquired) != AAX_SUCCESS ||
        acquired == nullptr)
        return nullptr;

    ACFPtr<IACFUnknown> featureInfo;
    // The acquired reference is held only until return; the returned AAX_VFeatureInfo queries its
    // own interface from it, and the caller owns the new object.
    featureInfo.Attach(acquired);
    return new AAX_VFeatureInfo(featureInfo.Get(), inFeatureID);
}
