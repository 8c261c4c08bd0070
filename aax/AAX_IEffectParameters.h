#pragma once

#include "AAX_IACFEffectParameters.h"
#include "CACFUnknown.h"

/** The effect-parameters interface as a reference-counted object: its IACFUnknown operations
    answer through the object's outer unknown, so an aggregated object answers as its aggregate. */
class AAX_IEffectParameters : public AAX_IACFEffectParameters_V4, public CACFUnknown
{
public:
    AAX_IEffectParameters() = default;
    ~AAX_IEffectParameters() override = default;

    ACFRESULT QueryInterface(const acfIID& iid, void** out) override
    {
        return GetOuterUnknown()->QueryInterface(iid, out);
    }
    acfUInt32 AddRef() override { return GetOuterUnknown()->AddRef(); }
    acfUInt32 Release() override { return GetOuterUnknown()->Release(); }
};
