/*
 * Declares the feature-info wrapper; the feature ID is copied in at construction and returned by
 * reference, so the reference stays valid as long as this object lives.
 */
#pragma once

#include "AAX_IACFFeatureInfo.h"
#include "AAX_IFeatureInfo.h"
#include "ACFPtr.h"

class AAX_VFeatureInfo : public AAX_IFeatureInfo
{
public:
    AAX_VFeatureInfo(IACFUnknown* inFeatureInfoUnknown, const AAX_Feature_UID& inFeatureID);

    AAX_Result SupportLevel(AAX_ESupportLevel& oSupportLevel) const override;
    const AAX_IPropertyMap* AcquireProperties() const override;
    const AAX_Feature_UID& ID() const override { return mFeatureID; }

private:
    AAX_Feature_UID mFeatureID;
    ACFPtr<AAX_IACFFeatureInfo> mIACFFeatureInfo;
};
