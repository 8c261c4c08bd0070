/*
 * Answers questions about one host feature. The support level and the property map come from the
 * feature-info interface queried once at construction, while the ID is the one the caller passed.
 * Without that interface, SupportLevel gives AAX_ERROR_NULL_OBJECT and AcquireProperties gives
 * null.
 */
#include "AAX_VFeatureInfo.h"

#include "AAX_VPropertyMap.h"

AAX_VFeatureInfo::AAX_VFeatureInfo(IACFUnknown* inFeatureInfoUnknown, const AAX_Feature_UID& inFeatureID)
    : mFeatureID(inFeatureID)
{
    ACF::Query(inFeatureInfoUnknown, IID_AAX_IACFFeatureInfo, mIACFFeatureInfo);
}

AAX_Result AAX_VFeatureInfo::SupportLevel(AAX_ESupportLevel& oSupportLevel) const
{
    return mIACFFeatureInfo ? mIACFFeatureInfo->SupportLevel(oSupportLevel) : AAX_ERROR_NULL_OBJECT;
}

const AAX_IPropertyMap* AAX_VFeatureInfo::AcquireProperties() const
{
    if (!mIACFFeatureInfo)
        return nullptr;

    ACFPtr<IACFUnknown> properties;
    IACFUnknown* acquired = nullptr;

    if (mIACFFeatureInfo->AcquireProperties(&acquired) != AAX_SUCCESS || acquired == nullptr)
        return nullptr;

    properties.Attach(acquired);
    // The returned map is newly allocated and belongs to the caller.
    return AAX_VPropertyMap::Acquire(properties.Get());
}
