#pragma once

#include "AAX.h"
#include "IACFUnknown.h"

// The host's collection of effect descriptions.
class AAX_IACFCollection : public IACFUnknown
{
public:
    // Entries 3 to 6 are operations of the host's that this binding never calls.
    virtual AAX_Result ReservedCollectionEntry3() = 0;
    virtual AAX_Result ReservedCollectionEntry4() = 0;
    virtual AAX_Result ReservedCollectionEntry5() = 0;
    virtual AAX_Result ReservedCollectionEntry6() = 0;

    virtual AAX_Result AddEffect(const char* inEffectID, IACFUnknown* inEffectDescriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* inPackageName) = 0;
    virtual AAX_Result AddPackageName(const char* inPackageName) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t inVersion) = 0;
    virtual AAX_Result SetProperties(IACFUnknown* inProperties) = 0;
};
