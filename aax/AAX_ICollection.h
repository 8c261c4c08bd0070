/*
 * Declares the registration surface handed to GetEffectDescriptions. The plug-in gets descriptors
 * and property maps from the New methods, fills them, and passes them back through AddEffect and
 * SetProperties. AAX_VCollection keeps the objects it hands out and deletes them itself.
 * DescriptionHost has a const and a non-const overload.
 */
#pragma once

#include "AAX.h"

class AAX_IDescriptionHost;
class AAX_IEffectDescriptor;
class AAX_IPropertyMap;
class IACFDefinition;

// What a plug-in library describes while the host registers it.
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;
    virtual AAX_Result AddEffect(const char* inEffectID, AAX_IEffectDescriptor* inEffectDescriptor) = 0;
    virtual AAX_Result SetManufacturerName(const char* inPackageName) = 0;
    virtual AAX_Result AddPackageName(const char* inPackageName) = 0;
    virtual AAX_Result SetPackageVersion(uint32_t inVersion) = 0;
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;
    virtual AAX_Result SetProperties(AAX_IPropertyMap* inProperties) = 0;
    virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
    virtual AAX_IDescriptionHost* DescriptionHost() = 0;
    virtual IACFDefinition* HostDefinition() const = 0;
};

// The plug-in's description entry, called during registration.
extern "C" AAX_Result GetEffectDescriptions(AAX_ICollection* inCollection);
