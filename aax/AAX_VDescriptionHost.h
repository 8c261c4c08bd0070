/*
 * Declares the description-host wrapper. Supported reports whether the host object offered the
 * description interface, and HostDefinition returns the stored definition pointer, which is null
 * when the host lacks it.
 */
#pragma once

#include "AAX_IACFDescriptionHost.h"
#include "AAX_IDescriptionHost.h"
#include "ACFPtr.h"
#include "IACFDefinition.h"

class AAX_VDescriptionHost : public AAX_IDescriptionHost
{
public:
    explicit AAX_VDescriptionHost(IACFUnknown* inHostUnknown);
    ~AAX_VDescriptionHost() override;

    const AAX_IFeatureInfo* AcquireFeatureProperties(const AAX_Feature_UID& inFeatureID) const override;

    bool Supported() const { return static_cast<bool>(mDescriptionHost); }
    IACFDefinition* HostDefinition() const { return mHostInformation.Get(); }

private:
    ACFPtr<AAX_IACFDescriptionHost> mDescriptionHost;
    ACFPtr<IACFDefinition> mHostInformation;
};
