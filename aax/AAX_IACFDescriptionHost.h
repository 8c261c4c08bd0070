#pragma once

#include "AAX_UIDs.h"

// The host's answers about itself while the plug-in describes itself.
class AAX_IACFDescriptionHost : public IACFUnknown
{
public:
    virtual AAX_Result AcquireFeatureProperties(const AAX_Feature_UID& inFeatureID,
                                                IACFUnknown** outFeatureProperties) = 0;
};
