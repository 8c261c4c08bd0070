#pragma once

#include "AAX_UIDs.h"

class AAX_IPropertyMap;

// What the host says about one of its features.
class AAX_IFeatureInfo
{
public:
    virtual ~AAX_IFeatureInfo() = default;

    virtual AAX_Result SupportLevel(AAX_ESupportLevel& oSupportLevel) const = 0;
    // The feature's properties, or null; the caller owns the map.
    virtual const AAX_IPropertyMap* AcquireProperties() const = 0;
    virtual const AAX_Feature_UID& ID() const = 0;
};
