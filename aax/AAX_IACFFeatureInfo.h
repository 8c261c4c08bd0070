/*
 * A host interface giving a feature's support level and its properties object.
 */
#pragma once

#include "AAX_UIDs.h"

class AAX_IACFFeatureInfo : public IACFUnknown
{
public:
    virtual AAX_Result SupportLevel(AAX_ESupportLevel& oSupportLevel) const = 0;
    virtual AAX_Result AcquireProperties(IACFUnknown** outProperties) = 0;
};
